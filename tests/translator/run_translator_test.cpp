/*
 * Drives the translator's whole dialogue through a pseudo-terminal and checks the file it saves. A
 * test writes its source under documentQA in a temporary folder, calls start(), then waits for a
 * prompt before it types the answer to it, so the waits must follow the order in which the
 * dialogue prints. By default the local server answers with the last message in upper case, which
 * lets a test work out the expected file from the source alone. The two answer_up_to helpers cover
 * the questions that a test does not examine itself.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "config/api_keys.h"
#include "config/config.h"
#include "file/program_folder_testing.h"
#include "pty/pty.h"
#include "served/served_pty.h"
#include "server/api_server.h"
#include "translator/run_translator.h"

namespace {

using namespace std::chrono_literals;
using test::keys::enter;

// The line editor has drawn its empty input (and so is in raw mode) once its
// cursor indicator shows.
const char* const editor_ready = "1,1";

// The translator's dialogue on a pseudo-terminal, with a program folder in a
// temporary folder and a local server that "translates" by upper-casing.
class RunTranslator : public ::testing::Test {
 protected:
  // An empty valid_keys leaves the server's key check as it is. more_setup runs last, so a handler
  // it installs is added after the upper-casing answer is in place.
  test::Pty start(const std::vector<std::string>& valid_keys = {},
                  const std::function<void(test::ApiServer&)>& more_setup = {}) {
    return test::run_served(
        [this](const std::string& base_url) {
          // The folder, the base URL and the key are settings of the whole process, so they are
          // set before run_translator starts. The only key is sk-good, which a test makes unusable
          // by passing other valid_keys.
          file::testing::set_program_folder(dir.path());
          config::global_config.api_base_url = base_url;
          api::set_keys({"sk-good"});
          translator::run_translator(config::global_config);
          return 0;
        },
        server,
        [valid_keys, more_setup](test::ApiServer& server) {
          server.set_answer_function([](const test::RecordedRequest& r) {
            std::string text = r.json()["messages"].back()["content"];
            // The cast to unsigned char is needed because std::toupper is undefined for negative
            // values, which the bytes of non-ASCII text can have where char is signed.
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return text;
          });
          if (!valid_keys.empty()) server.set_valid_keys(valid_keys);
          if (more_setup) more_setup(server);
        });
  }

  // Answers the questions up to the translation.
  void answer_up_to_translation(test::Pty& pty, const std::string& name, const std::string& language,
                                const std::string& chunk_size = "1500", const std::string& connections = "500") {
    // A failed ASSERT_TRUE returns from this helper only, and the calling test goes on with its
    // next line.
    ASSERT_TRUE(
        pty.answer("Please enter the filename of the text file you want to translate: ", name + enter));
    ASSERT_TRUE(pty.answer("Please enter the target language: ", language + enter));
    ASSERT_TRUE(pty.wait_for("Please enter the additional instructions(Leave empty if there's none)."));
    // Enter on the empty line editor means no additional instructions. The wait comes first
    // because the prompt text appears before the editor is ready for keys.
    ASSERT_TRUE(pty.answer(editor_ready, enter));
    ASSERT_TRUE(pty.answer("(It's recommended to be around 1500): ", chunk_size + enter));
    ASSERT_TRUE(pty.answer("(It's recommended to be around 500): ", connections + enter));
    ASSERT_TRUE(pty.wait_for("Translating..."));
  }

  // Answers the questions up to the save name.
  void answer_up_to_save(test::Pty& pty, const std::string& name, const std::string& language) {
    answer_up_to_translation(pty, name, language);
    ASSERT_TRUE(pty.wait_for("to use original_name_target_language.txt): "));
  }

  test::TempDir dir;
  std::unique_ptr<test::ApiServer> server;
};

TEST_F(RunTranslator, RefusesBadAnswersAndSavesUnderTheDefaultName) {
  // The name is typed with its ending in this test; the later tests type "book" and reach the same
  // book.txt.
  test::write_file(dir / "documentQA" / "book.txt", "Hello world. Good night.");
  test::Pty pty = start();
  ASSERT_TRUE(pty.answer("you want to translate: ", enter));
  ASSERT_TRUE(pty.answer("The filename cannot be empty, please try again.", "book.txt\r"));
  ASSERT_TRUE(pty.answer("Please enter the target language: ", enter));
  ASSERT_TRUE(pty.answer("The target language cannot be empty, please try again.", "French\r"));
  ASSERT_TRUE(pty.wait_for("(Leave empty if there's none)."));
  ASSERT_TRUE(pty.answer(editor_ready, "Keep names.\r"));

  ASSERT_TRUE(pty.wait_for("(It's recommended to be around 1500): "));
  // Each bad answer must bring its own message and then the same question again. The last row is
  // one more than 2147483647, the largest 32-bit int, so it checks the range and not the syntax.
  ASSERT_TRUE(test::refuses_each(
      pty, "(It's recommended to be around 1500): ",
      {
          {"", "The input cannot be empty, please try again."},
          {"0", "The maximum number of tokens per chunk must be greater than 0, please try again."},
          {"words", "The input is not a valid number or it's too large, please try again."},
          {"   ", "The input is not a valid number or it's too large, please try again."},
          {"2147483648", "The input is not a valid number or it's too large, please try again."},
      }));
  // A number followed by other text is accepted, unlike the answer "words" above, which has no
  // number at its start.
  pty.write("1500 tokens\r");
  // Splitting follows the chunk size at once, before the number of connections is asked for.
  ASSERT_TRUE(pty.wait_for("Splitting file into chunks..."));
  ASSERT_TRUE(pty.answer("(It's recommended to be around 500): ", "-3\r"));
  ASSERT_TRUE(
      pty.answer("The maximum number of connections must be greater than 0, please try again.", "500\r"));
  ASSERT_TRUE(pty.wait_for("All chunks translated, translation completed."));
  // An empty answer takes the default name, which is built from the source name and the language:
  // book and French give book_French.txt.
  ASSERT_TRUE(pty.answer("to use original_name_target_language.txt): ", enter));
  ASSERT_TRUE(pty.wait_for("Translated text saved successfully: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/book_French.txt\""));
  ASSERT_TRUE(pty.wait_for("Translator finished."));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::read_file(dir / "documentQA" / "book_French.txt"), "HELLO WORLD. GOOD NIGHT.");
  // The instructions reached the request.
  const std::string instruction = server->requests().at(0).json()["messages"][0]["content"];
  EXPECT_NE(instruction.find("Additional instructions:\n\"\"\"\nKeep names.\n\"\"\"\n"), std::string::npos);
}

TEST_F(RunTranslator, KeepsACapitalEndingAndAsksAgainAfterAFailedSave) {
  test::write_file(dir / "documentQA" / "book.txt", "Hello.");
  test::Pty pty = start();
  answer_up_to_save(pty, "book", "German");
  // The ending .txt is added to the typed name, and the folder "missing" does not exist, so the
  // file cannot be opened. The question must then come again, with the translation still at hand.
  pty.write("missing/out\r");
  ASSERT_TRUE(pty.wait_for("Error saving translated text: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/missing/out.txt\""));
  ASSERT_TRUE(pty.wait_for("Reason: File cannot be opened."));
  ASSERT_TRUE(pty.wait_for("An error occurred when saving the translated text, please try again."));
  // Only the lower-case ending counts as present, so out.TXT becomes out.TXT.txt.
  ASSERT_TRUE(pty.answer("to use original_name_target_language.txt): ", "out.TXT\r"));
  ASSERT_TRUE(pty.wait_for("\"documentQA/out.TXT.txt\""));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::read_file(dir / "documentQA" / "out.TXT.txt"), "HELLO.");
}

TEST_F(RunTranslator, KeepsTheLinesOfAMultiLineFile) {
  const std::string source =
      "# Notes\n\nThe first line is short.\nThe second line is a little longer than the first.\n\n"
      "  An indented line follows an empty one.\n- a list item\n- another item\n\nThe end.\n";
  test::write_file(dir / "documentQA" / "notes.txt", source);
  test::Pty pty = start();
  // The small chunk size forces the text into several chunks, and three connections are too few to
  // send them all in one round.
  answer_up_to_translation(pty, "notes", "French", "8", "3");
  ASSERT_TRUE(pty.wait_for("All chunks translated, translation completed."));
  ASSERT_TRUE(pty.answer("to use original_name_target_language.txt): ", enter));
  ASSERT_TRUE(pty.wait_for("Translator finished."));
  EXPECT_EQ(pty.wait_exit(), 0);
  // The expected text is the source put through the server's own conversion, so a lost or doubled
  // blank, indent or line feed makes the comparison fail.
  std::string upper = source;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(test::read_file(dir / "documentQA" / "notes_French.txt"), upper);
  // Guards the test itself: had the file gone out in one piece, its lines would have survived
  // without any joining.
  EXPECT_GT(server->request_count(), 4u);
}

// Both cases end the translation while one chunk is finished and the other is not. The partial
// result must still be offered for saving, with the reason and the count of untranslated chunks
// printed first.
TEST_F(RunTranslator, AnEndedTranslationSavesWhatWasTranslated) {
  const std::string source = "Translated first.\nNever translated.\n";
  const struct {
    const char* name;
    std::function<void(test::ApiServer&)> setup;
    bool press_ctrl_c;
    const char* reason;
  } cases[] = {
      {"Ctrl+C",
       [](test::ApiServer& server) {
         server.set_handler("/v1/chat/completions", [](const test::RecordedRequest& r) {
           const std::string chunk = r.json()["messages"].back()["content"];
           if (chunk.starts_with("Translated")) return test::Reply::stream({"TRANSLATED FIRST."}, true);
           // A hundred words 100 ms apart take about ten seconds, so this answer is still arriving
           // when Ctrl+C is pressed.
           return std::move(test::Reply::stream(std::vector<std::string>(100, "slow "), true).paced(100ms));
         });
       },
       true, "Reason: Translation cancelled manually."},
      {"the last key refused",
       [](test::ApiServer& server) {
         server.set_handler("/v1/chat/completions", [](const test::RecordedRequest& r) {
           const std::string chunk = r.json()["messages"].back()["content"];
           if (chunk.starts_with("Translated")) return test::Reply::stream({"TRANSLATED FIRST."}, true);
           return test::Reply::error(test::ApiError::InvalidKey);
         });
       },
       false, "Reason: The API key is invalid or out of quota, and no other key is left."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file(dir / "documentQA" / "two.txt", source);
    test::Pty pty = start({}, c.setup);
    // Four tokens per chunk split the source into its two lines, and two connections send both in
    // the same round.
    answer_up_to_translation(pty, "two", "French", "4", "2");
    if (c.press_ctrl_c) {
      // Both requests must have arrived before the key is pressed. The pause after that gives the
      // short first answer time to be complete.
      ASSERT_TRUE(server->wait_for_requests(2, 10s));
      std::this_thread::sleep_for(300ms);
      pty.write("\x03");
    }
    ASSERT_TRUE(pty.wait_for("Error translating text file: "));
    ASSERT_TRUE(pty.wait_for(c.reason));
    ASSERT_TRUE(pty.wait_for("1 of 2 chunks are not translated and keep their original text."));
    ASSERT_TRUE(pty.answer("to use original_name_target_language.txt): ", enter));
    ASSERT_TRUE(pty.wait_for("Translator finished."));
    EXPECT_EQ(pty.wait_exit(), 0);
    // The server's answer has no line feed, so the one after the first sentence comes from the
    // source. The second line keeps its original case because it was never translated.
    EXPECT_EQ(test::read_file(dir / "documentQA" / "two_French.txt"), "TRANSLATED FIRST.\nNever translated.\n");
  }
}

TEST_F(RunTranslator, AnEmptyFileGivesAnEmptyTranslationWithoutARequest) {
  test::write_file(dir / "documentQA" / "empty.txt", "");
  test::Pty pty = start();
  // The dialogue asks all its questions even though there is no chunk to send, and still saves a
  // file.
  answer_up_to_save(pty, "empty", "French");
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.wait_for("Translator finished."));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(test::read_file(dir / "documentQA" / "empty_French.txt"), "");
  EXPECT_EQ(server->request_count(), 0u);
}

TEST_F(RunTranslator, ReportsAMissingFileAndAFailedTranslation) {
  {
    test::Pty pty = start();
    ASSERT_TRUE(pty.answer("you want to translate: ", "absent\r"));
    ASSERT_TRUE(pty.wait_for("Error reading text file: "));
    ASSERT_TRUE(pty.wait_for("\"documentQA/absent.txt\""));
    ASSERT_TRUE(pty.wait_for("Reason: File does not exist or is not a regular file."));
    // A file that cannot be read ends the dialogue without a further question, and the exit code
    // is still 0.
    EXPECT_EQ(pty.wait_exit(), 0);
  }
  test::write_file(dir / "documentQA" / "book.txt", "Hello.");
  // The server accepts only sk-other while the program holds sk-good, so its single key is refused
  // and no chunk gets translated.
  test::Pty pty = start({"sk-other"});
  ASSERT_TRUE(pty.answer("you want to translate: ", "book\r"));
  ASSERT_TRUE(pty.answer("target language: ", "French\r"));
  ASSERT_TRUE(pty.wait_for("(Leave empty if there's none)."));
  ASSERT_TRUE(pty.answer(editor_ready, enter));
  ASSERT_TRUE(pty.answer("around 1500): ", "1500\r"));
  ASSERT_TRUE(pty.answer("around 500): ", "5\r"));
  ASSERT_TRUE(pty.wait_for("Error translating text file: "));
  ASSERT_TRUE(pty.wait_for("\"documentQA/book.txt\""));
  ASSERT_TRUE(pty.wait_for("Reason: The API key is invalid or out of quota, and no other key is left."));
  // The program exits without more input: with nothing translated there is no question for a save
  // name, unlike after a partly finished translation.
  EXPECT_EQ(pty.wait_exit(), 0);
}

}  // namespace
