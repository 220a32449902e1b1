/*
 * Drives the "c" command of the menu from the typed answers to the converted file. A test puts a
 * source into the finetune folder, answers the questions for name, type and layout, and compares
 * the whole screen text. It then reads the file with "_converted" in its name, or checks that none
 * was written. The failure cases follow the order of the command: folder, source, type and
 * content, output.
 */
#include "fth/convert.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "menu_session.h"

namespace fth_test {
namespace {

using Convert = MenuSession;

// Each text is the end of a prompt and is paired with the answer to type. "): " also ends the
// layout prompt, so the pairs are given in the order in which the program asks.
const char* const kNameQuestion = "you want to load: ";
const char* const kTypeQuestion = "): ";
const char* const kLayoutQuestion = "(y/n): ";

// Vavure says Hello, then A says Hi and B says Yo.
const std::string kScene =
    R"({"scenes":[{"texts":[[1,"t",[0,["Vavure","「%fArial;Hello」"]]],[2,"t",[0,["A","Hi"]]],)"
    R"([3,"t",[0,["B","Yo"]]]]}]})";

// The screen from the echoed command up to the conversion. The name appears as typed, but the path
// is fixed, so this fits only answers that lead to scene.json, such as "scene" and "scene.json".
std::string dialogue(const std::string& name, const std::string& type, const std::string& layout) {
  return "c\nPlease enter the source's filename you want to load: " + name +
         "\nLoading source from file: \"finetune/scene.json\"\nPlease enter the source type.\n(NKPR_SCN): " +
         type + "\nDo you want to use the chat format(Me: and You:)? (y/n): " + layout +
         "\nConverting source...\n";
}

TEST_F(Convert, WritesTheChatLayoutBesideTheSource) {
  write_file(finetune("scene.json"), kScene);
  EXPECT_EQ(
      command("c", {{kNameQuestion, "scene.json"}, {kTypeQuestion, "NKPR_SCN"}, {kLayoutQuestion, ""}}),
      dialogue("scene.json", "NKPR_SCN", "") +
          "Writing converted source to file: \"finetune/scene_converted.json\"\nConversion completed.\n");
  // Both records carry the prompt Hello: Yo is paired with Vavure's line, not with A's Hi just
  // before it. The corner brackets and the "%fArial;" part are gone from the text. The empty
  // layout answer gave the chat layout.
  EXPECT_EQ(read_file(finetune("scene_converted.json")),
            "[\n  {\n    \"completion\": \" Hi\",\n    \"prompt\": \"Me: Hello\\nYou:\"\n  },\n  {\n    "
            "\"completion\": \" Yo\",\n    \"prompt\": \"Me: Hello\\nYou:\"\n  }\n]");
}

TEST_F(Convert, LayoutAnswers) {
  // The prompts are written as they stand in the JSON file, so "\\n" is a backslash and an n, not
  // a line end.
  const struct {
    const char* answer;
    const char* prompt;
  } cases[] = {
      {"N", "Hello"},              // upper-case n gives the plain layout
      {"n", "Hello"},              // so does n
      {"no", "Me: Hello\\nYou:"},  // anything else is the chat layout
      {"y", "Me: Hello\\nYou:"},   // and so is y
  };
  write_file(finetune("scene.json"), kScene);
  // Each round writes the same output file. The step from "n" to "no" changes the expected prompt,
  // so it also shows that the earlier file is replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Typed without the suffix, the same file is read.
    EXPECT_EQ(
        command("c", {{kNameQuestion, "scene"}, {kTypeQuestion, "NKPR_SCN"}, {kLayoutQuestion, c.answer}}),
        dialogue("scene", "NKPR_SCN", c.answer) +
            "Writing converted source to file: \"finetune/scene_converted.json\"\nConversion completed.\n");
    EXPECT_EQ(read_file(finetune("scene_converted.json")),
              std::string("[\n  {\n    \"completion\": \" Hi\",\n    \"prompt\": \"") + c.prompt +
                  "\"\n  },\n  {\n    \"completion\": \" Yo\",\n    \"prompt\": \"" + c.prompt +
                  "\"\n  }\n]");
  }
}

TEST_F(Convert, SourceWithoutUsableLinesGivesAnEmptyArray) {
  // The only text has null in place of a speaker and gives no record. The command still writes its
  // file and reports completion.
  write_file(finetune("scene.json"), R"({"scenes":[{"texts":[[1,"t",[0,[null,"x"]]]]}]})");
  EXPECT_EQ(
      command("c", {{kNameQuestion, "scene"}, {kTypeQuestion, "NKPR_SCN"}, {kLayoutQuestion, "n"}}),
      dialogue("scene", "NKPR_SCN", "n") +
          "Writing converted source to file: \"finetune/scene_converted.json\"\nConversion completed.\n");
  EXPECT_EQ(read_file(finetune("scene_converted.json")), "[]");
}

TEST_F(Convert, FailuresWriteNothing) {
  write_file(finetune("scene.json"), kScene);
  // This text is 12 characters long, so the parser reports column 13, one past its end.
  write_file(finetune("broken.json"), R"({"scenes": [)");
  write_file(finetune("flat.json"), R"({"texts": []})");
  const struct {
    const char* what;
    const char* name;
    const char* type;
    const char* error;
  } cases[] = {
      // The type is checked only after both questions, and case matters.
      {"lower-case type", "scene", "nkpr_scn", "Error converting source: Unknown source type: UNKNOWN\n"},
      // A cut-off source: the parser's message follows.
      {"not JSON", "broken", "NKPR_SCN",
       "Error converting source: Invalid source format: [json.exception.parse_error.101] parse error at line "
       "1, column 13: syntax error while parsing value - unexpected end of input; expected '[', '{', or a "
       "literal\n"},
      // JSON without the "scenes" array.
      {"no scenes", "flat", "NKPR_SCN",
       "Error converting source: Invalid source format: missing scenes array.\n"},
  };
  // The source is parsed only after all the answers, so even the broken file gets the full
  // dialogue before its error. Each case has its own source name or fails before writing, so an
  // output file found here could only come from a failed conversion.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string screen =
        command("c", {{kNameQuestion, c.name}, {kTypeQuestion, c.type}, {kLayoutQuestion, "y"}});
    const std::string path = std::string("finetune/") + c.name + ".json";
    EXPECT_EQ(screen,
              "c\nPlease enter the source's filename you want to load: " + std::string(c.name) +
                  "\nLoading source from file: \"" + path +
                  "\"\nPlease enter the source type.\n(NKPR_SCN): " + c.type +
                  "\nDo you want to use the chat format(Me: and You:)? (y/n): y\nConverting source...\n" +
                  c.error);
    EXPECT_FALSE(std::filesystem::exists(finetune(std::string(c.name) + "_converted.json")));
  }
}

// Only the name is scripted, since the command ends before it asks for type and layout.
TEST_F(Convert, MissingSourceIsReportedBeforeAnyOtherQuestion) {
  // The first conversion also creates the folder.
  EXPECT_EQ(command("c", {{kNameQuestion, "nothing.json"}}),
            "c\nCreated folder: \"finetune\"\nPlease enter the source's filename you want to load: "
            "nothing.json\nLoading source from file: \"finetune/nothing.json\"\nError reading source file: "
            "\"finetune/nothing.json\"\nReason: File does not exist or is not a regular file.\n");
}

TEST_F(Convert, OutputThatCannotBeWrittenIsReported) {
  write_file(finetune("scene.json"), kScene);
  // A folder in the place of the output file makes the open fail even for root, which permission
  // bits would not do. The conversion itself has succeeded by then.
  std::filesystem::create_directories(finetune("scene_converted.json"));
  const std::string screen =
      command("c", {{kNameQuestion, "scene"}, {kTypeQuestion, "NKPR_SCN"}, {kLayoutQuestion, "y"}});
  EXPECT_EQ(screen,
            dialogue("scene", "NKPR_SCN", "y") +
                "Writing converted source to file: \"finetune/scene_converted.json\"\nError writing "
                "converted source file: \"finetune/scene_converted.json\"\nReason: File cannot be opened.\n");
}

TEST_F(Convert, FolderThatCannotBeCreatedEndsTheCommand) {
  // A regular file takes the name of the folder, so create_directories cannot make it.
  write_file(dir_ / "finetune", "a file where the folder should be");
  // Nothing is asked; the reason names the resolved folder.
  EXPECT_EQ(command("c"),
            "c\nError creating folder: \"finetune\"\nReason: filesystem error: create_directories: Not a "
            "directory [" +
                (dir_ / "finetune").string() + "]\n");
}

}  // namespace
}  // namespace fth_test
