/*
 * Runs the merge command from the typed file names to the written file. Each test enters names in
 * the multi-line editor, answers the question for the output name where the command gets that far,
 * and compares the screen and the finetune folder. The editor's own drawing is cut off by
 * after_editor(), except in the test of the opening prompt.
 */
#include "fth/merge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "menu_session.h"

namespace fth_test {
namespace {

using Merge = MenuSession;

const char* const kNameQuestion = "save as: ";

// The names go to the line editor, one per line (Ctrl+N starts a new line).
std::string names(const std::vector<std::string>& lines) {
  std::string keys;
  // The key goes between names only, so {"a", "", "b.json"} is typed as a, Ctrl+N, Ctrl+N, b.json,
  // which leaves a blank line in the middle.
  for (std::size_t i = 0; i < lines.size(); ++i) keys += (i > 0 ? test::keys::ctrl_n : "") + lines[i];
  return keys;
}

// What the command prints after the names were entered.
std::string after_editor(const std::string& screen) {
  // The first loading line marks the end of the editor's drawing. Without one the whole screen is
  // returned, so a failed comparison shows what happened instead.
  const auto at = screen.find("Loading converted source");
  return at == std::string::npos ? screen : screen.substr(at);
}

// Provides two sources that differ on purpose: a.json holds two proper pairs, the second with its
// keys out of byte order, and b.json adds an object without a prompt and a bare string.
class MergeFiles : public Merge {
 protected:
  void SetUp() override {
    // Must run first, since it starts the child and the server. The files may follow it because
    // the menu reads them only when a merge is run.
    Merge::SetUp();
    write_file(finetune("a.json"),
               R"([{"prompt": "1", "completion": "a"}, {"completion": "b", "prompt": "2"}])");
    write_file(finetune("b.json"), R"([{"prompt": "3", "completion": "c"}, {"x": 1}, "odd"])");
  }
};

TEST_F(MergeFiles, JoinsFilesInOrder) {
  // The names cover both spellings, without and with ".json", and the blank line between them must
  // not count as a name.
  const std::string screen =
      after_editor(command("m", {{"> ", names({"a", "", "b.json"})}, {kNameQuestion, "all.json"}}));
  EXPECT_EQ(screen,
            "Loading converted source from file: \"finetune/a.json\"\nLoading converted source from file: "
            "\"finetune/b.json\"\nPlease enter the filename you want to save as: all.json\nWriting merged "
            "converted source to file: \"finetune/all.json.json\"\nMerging completed.\n");
  // Typed with ".json", the output gets a second one; elements are copied unchecked.
  EXPECT_EQ(read_file(finetune("all.json.json")),
            "[\n  {\n    \"completion\": \"a\",\n    \"prompt\": \"1\"\n  },\n  {\n    \"completion\": "
            "\"b\",\n    \"prompt\": \"2\"\n  },\n  {\n    \"completion\": \"c\",\n    \"prompt\": \"3\"\n  "
            "},\n  {\n    \"x\": 1\n  },\n  \"odd\"\n]");
  // The file must exist under the doubled name alone.
  EXPECT_FALSE(std::filesystem::exists(finetune("all.json")));
}

TEST_F(MergeFiles, BadInputEndsTheCommandBeforeTheNameQuestion) {
  write_file(finetune("object.json"), R"({"prompt": "1", "completion": "a"})");
  write_file(finetune("broken.json"), "[1,");
  const struct {
    const char* what;
    std::vector<std::string> typed;
    const char* lines;
  } cases[] = {
      // The first file is read, the second is missing.
      {"missing second file",
       {"a", "nope"},
       "Loading converted source from file: \"finetune/a.json\"\nLoading converted source from file: "
       "\"finetune/nope.json\"\nError reading file: \"finetune/nope.json\"\nReason: File does not exist or "
       "is not a regular file.\n"},
      // An object instead of an array ends the command at once.
      {"object",
       {"object", "a"},
       "Loading converted source from file: \"finetune/object.json\"\nError parsing converted source: "
       "Converted source is not an array.\n"},
      // A cut-off file: the parser's message follows.
      {"not JSON",
       {"broken"},
       "Loading converted source from file: \"finetune/broken.json\"\nError parsing converted source: "
       "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal\n"},
      // An empty text is one empty name.
      {"empty text",
       {""},
       "Loading converted source from file: \"finetune/.json\"\nError reading file: "
       "\"finetune/.json\"\nReason: File does not exist or is not a regular file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No answer is given for the output name: each row has to return to the menu prompt straight
    // after its error.
    EXPECT_EQ(after_editor(command("m", {{"> ", names(c.typed)}})), c.lines);
  }
  // Counts a.json, b.json, object.json and broken.json; a fifth entry would mean that a failed
  // merge left an output file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "finetune"), {}), 4);
}

TEST_F(MergeFiles, EmptyOutputNameWritesNothing) {
  EXPECT_EQ(after_editor(command("m", {{"> ", names({"a"})}, {kNameQuestion, ""}})),
            "Loading converted source from file: \"finetune/a.json\"\nPlease enter the filename you want to "
            "save as: \nError: Filename cannot be empty.\n");
  // An empty name with the extension added would give ".json", so that is the file to look for.
  EXPECT_FALSE(std::filesystem::exists(finetune(".json")));
}

TEST_F(MergeFiles, OutputThatCannotBeWrittenIsReported) {
  // A folder already standing at the output path makes opening the file for writing fail.
  std::filesystem::create_directories(finetune("out.json"));
  EXPECT_EQ(after_editor(command("m", {{"> ", names({"a"})}, {kNameQuestion, "out"}})),
            "Loading converted source from file: \"finetune/a.json\"\nPlease enter the filename you want to "
            "save as: out\nWriting merged converted source to file: \"finetune/out.json\"\nError writing "
            "merged converted source file: \"finetune/out.json\"\nReason: File cannot be opened.\n");
}

TEST_F(MergeFiles, AsksWithItsOwnPrompt) {
  const std::string screen = command("m", {{"> ", names({"a"})}, {kNameQuestion, "x"}});
  EXPECT_TRUE(screen.starts_with(
      "m\nPlease enter the filenames you want to merge(Note: Separate each filename with newline).\n"))
      << screen;
}

TEST_F(MergeFiles, UpRecallsTheNamesOfTheLastMerge) {
  // Fills the editor's history within the same child; the names entered here are what the next
  // merge recalls.
  command("m", {{"> ", names({"a", "b"})}, {kNameQuestion, "first"}});
  // A single Up key brings back both names as one entry, as the two loading lines show.
  EXPECT_EQ(after_editor(command("m", {{"> ", test::keys::up}, {kNameQuestion, "second"}})),
            "Loading converted source from file: \"finetune/a.json\"\nLoading converted source from file: "
            "\"finetune/b.json\"\nPlease enter the filename you want to save as: second\nWriting merged "
            "converted source to file: \"finetune/second.json\"\nMerging completed.\n");
  // Equal contents show that the recalled names kept their order and the line break between them.
  EXPECT_EQ(read_file(finetune("second.json")), read_file(finetune("first.json")));
}

}  // namespace
}  // namespace fth_test
