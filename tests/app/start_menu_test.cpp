/*
 * Drives the whole program through its start menu on a pseudo-terminal, with a local API server in
 * place of the real service. The StartMenu fixture gives a test its own program folder and server;
 * the test fills the folder, starts the program, and takes turns waiting for a prompt and typing
 * the answer. The waiting keeps keys from arriving before the question they belong to. Results are
 * read from the screen text, the exit status, the files left in the folder and the requests the
 * server recorded.
 */
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/files.h"
#include "common/temp_dir.h"
#include "pty/pty.h"
#include "server/api_server.h"

namespace {

using namespace std::chrono_literals;
using test::keys::enter;

// menu_end and stop_prompt are the last words of their prompts, so a match means that the question
// has been printed to its end before a test answers it.
const char* const menu_end = "directly to use initial): ";
const char* const stop_prompt = "to skip): ";
const char* const key_question = "Please enter your OpenAI API key: ";
const char* const fine_tune_menu = "or delete a fine tuned model.";

// Stop lines are drawn letter by letter in a gradient.
bool stopped(const test::Pty& pty) {
  // Colour codes stand between the letters in the raw output, so the message can only be found in
  // the plain text.
  return test::plain_text(pty.output()).find("Corvala Stopped.") != std::string::npos;
}

// A program folder of its own: a copy of the executable (the program folder is
// where the executable lies) with the build's rank files beside it, and a
// local API server.
class StartMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(test::build_program("corvala"), dir / "corvala");
    std::filesystem::create_directory_symlink(test::build_program("tokenizers"), dir / "tokenizers");
    // The key dialogue can be tested with a wrong key as well, since the server accepts this one
    // alone.
    server.set_valid_keys({"sk-good"});
  }

  // An empty key leaves the api_key entry out altogether, which makes the program ask for one at
  // the start. The base URL points at the fixture's own server in either case.
  void write_config(const std::string& key = "sk-good") {
    nlohmann::json config = {{"api_base_url", server.base_url()}};
    if (!key.empty()) config["api_key"] = key;
    test::write_file(dir / "config.json", config.dump());
  }

  test::Pty start() {
    test::PtyOptions options;
    options.cwd = std::filesystem::temp_directory_path();  // the folder must not matter
    return test::Pty::exec(dir / "corvala", {}, options);
  }

  // Starts the program and waits for the menu, past the set-up lines.
  test::Pty start_at_menu() {
    // Writes config.json again on each call, so a test that starts the program several times
    // begins each run with the sk-good configuration, whatever the run before saved.
    write_config();
    test::Pty pty = start();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
    // used in a function that returns a Pty.
    EXPECT_TRUE(pty.wait_for(menu_end));
    return pty;
  }

  // Leaves the chat through the stop command without saving.
  void stop_chat(test::Pty& pty) {
    ASSERT_TRUE(pty.wait_for("1,1"));  // the line editor is ready
    pty.write("/stop\r");
    // Enter alone gives an empty name, which skips the saving. A failed ASSERT in this helper
    // leaves only the helper; the calling test goes on.
    ASSERT_TRUE(pty.answer(stop_prompt, enter));
    EXPECT_EQ(pty.wait_exit(), 0);
    EXPECT_TRUE(stopped(pty));
  }

  // The terminals are locals of the test bodies, so they are destroyed before the server and the
  // folder, which go last.
  test::TempDir dir;
  test::ApiServer server;
};

TEST_F(StartMenu, FirstStartPreparesTheFolderAndAsksForTheKey) {
  test::Pty pty = start();
  // In the order of printing: "Created folder: " stands three times, once ahead of each folder's
  // name.
  const char* const lines[] = {
      "Loading config file...",
      "Config file: ",
      "Error loading config file: Config file does not exist, creating new config file...",
      "Creating folders...",
      "Created folder: ",
      "\"initial\"",
      "Created folder: ",
      "\"saved\"",
      "Created folder: ",
      "\"documentQA\"",
      "Creating folders completed.",
      "Creating default prompt file: ",
      "Default prompt file processing completed.",
  };
  for (const char* line : lines) ASSERT_TRUE(pty.wait_for(line)) << line;
  ASSERT_TRUE(pty.wait_for(key_question));
  // The next thing is the key question; no request went out to find it.
  const std::string rest = pty.read_for(500ms);
  EXPECT_EQ(rest.find("Please choose"), std::string::npos);
  EXPECT_EQ(server.request_count(), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "config.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "initial" / "Default.txt"));
  pty.write(test::keys::ctrl_c);
  pty.wait_exit();
}

TEST_F(StartMenu, AsksForAKeyUntilOneIsValidAndStoresItOwnerOnly) {
  write_config("");
  test::Pty pty = start();
  ASSERT_TRUE(pty.answer(key_question, "sk-wrong\r"));
  ASSERT_TRUE(pty.wait_for("API key is invalid, please try again."));
  ASSERT_TRUE(pty.answer(key_question, "sk-good\r"));
  ASSERT_TRUE(pty.wait_for(menu_end));
  EXPECT_EQ(pty.output().find("sk-wrong"), std::string::npos) << "the key was echoed";
  EXPECT_EQ(pty.output().find("sk-good"), std::string::npos) << "the key was echoed";
  const nlohmann::json config = nlohmann::json::parse(test::read_file(dir / "config.json"));
  EXPECT_EQ(config["api_key"], "sk-good");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "config.json").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions; 0600 is read and
  // write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  pty.write(test::keys::ctrl_c);
  pty.wait_exit();

  // With a key stored nothing is asked and nothing is sent before the menu.
  server.clear_requests();
  // Uses start() because start_at_menu() would write its own config.json first and hide whether
  // the typed key had been stored.
  test::Pty again = start();
  ASSERT_TRUE(again.wait_for(menu_end));
  EXPECT_EQ(server.request_count(), 0u);
  again.write(test::keys::ctrl_c);
  again.wait_exit();
}

TEST_F(StartMenu, RefusesUnknownAnswersAndStartsAChatWithTheDefaultPrompt) {
  test::Pty pty = start_at_menu();
  // "ii" and " i" show that the answer is compared as a whole: neither a matching first letter nor
  // a letter after a space is enough.
  for (const char* answer : {"ii", " i", "x"}) {
    SCOPED_TRACE(answer);
    pty.write(std::string(answer) + enter);
    ASSERT_TRUE(pty.wait_for("Invalid input, please try again."));
    ASSERT_TRUE(pty.wait_for(menu_end));
  }
  // Enter alone takes the initial prompt branch, as the menu's last words offer, and a second
  // Enter there takes the default prompt.
  pty.write(std::string(enter));
  ASSERT_TRUE(pty.answer("to use default): ", enter));
  stop_chat(pty);
}

TEST_F(StartMenu, UpperCaseLettersChooseLikeLowerCaseOnes) {
  const struct {
    const char* answer;
    const char* next;
  } cases[] = {
      {"I", "Please enter the initial prompt's filename you want to load."},
      {"S", "Please enter the saved chat history's filename you want to load: "},
      {"D", "Please enter the document Q&A's filename you want to load: "},
      {"C", "Please enter the filename of the document .txt file you want to convert: "},
      {"F", fine_tune_menu},
      {"T", "Please enter the filename of the text file you want to translate: "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.answer);
    test::Pty pty = start_at_menu();
    pty.write(std::string(row.answer) + enter);
    ASSERT_TRUE(pty.wait_for(row.next));
    pty.write(test::keys::ctrl_c);  // no handler yet: Ctrl+C ends the program
    // A death by signal is expected as 128 plus the signal's number; SIGINT is 2, which makes 130.
    EXPECT_EQ(pty.wait_exit(), 128 + SIGINT);
  }
}

TEST_F(StartMenu, LoadsTheDefaultPromptByNameWithItsEnding) {
  // Written before the start, so seeing this text in the chat also shows that the program keeps an
  // existing Default.txt instead of writing its own over it.
  test::write_file(dir / "initial" / "Default.txt", "You are a pirate.");
  test::Pty pty = start_at_menu();
  pty.write("i\r");
  ASSERT_TRUE(pty.answer("to use default): ", "Default.txt\r"));
  ASSERT_TRUE(pty.wait_for("You are a pirate."));
  stop_chat(pty);
}

TEST_F(StartMenu, ResumesASavedChatTypedWithAndWithoutItsEnding) {
  for (const char* name : {"talk", "talk.json"}) {
    SCOPED_TRACE(name);
    // Both spellings have to open this one file. Its embeddings are empty arrays, and resuming
    // still shows both sides of the exchange.
    test::write_file(
        dir / "saved" / "talk.json",
        R"({"initial": "Saved prompt.", "histories": [{"input": "Hi there", "response": "Ahoy", "time_stamp": 1,)"
        R"( "input_embeddings": [], "response_embeddings": []}]})");
    test::Pty pty = start_at_menu();
    pty.write("s\r");
    ASSERT_TRUE(pty.answer("you want to load: ", std::string(name) + enter));
    ASSERT_TRUE(pty.wait_for("Hi there"));
    ASSERT_TRUE(pty.wait_for("Ahoy"));
    stop_chat(pty);
  }
}

TEST_F(StartMenu, AsksAgainForANameWithAControlCharacter) {
  test::write_file(
      dir / "saved" / "talk.json",
      R"({"initial": "Saved prompt.", "histories": [{"input": "Hi there", "response": "Ahoy", "time_stamp": 1,)"
      R"( "input_embeddings": [], "response_embeddings": []}]})");
  const struct {
    const char* mode;
    const char* question;
    // A std::string built with an explicit length, since a plain char pointer would end at the
    // NUL: "Default" and the NUL are 7 + 1 = 8 bytes, "talk" and the NUL are 5.
    std::string typed;
    const char* then;  // a good answer
    const char* shows;
  } cases[] = {
      // Ctrl+@ gives a NUL, which would end the path there.
      {"i", "to use default): ", std::string("Default\0", 8), "", "Me: "},
      {"s", "you want to load: ", std::string("talk\0", 5), "talk", "Ahoy"},
      {"s", "you want to load: ", "talk\x1b[2J", "talk", "Ahoy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    test::Pty pty = start_at_menu();
    pty.write(std::string(c.mode) + "\r");
    ASSERT_TRUE(pty.answer(c.question, c.typed + enter));
    ASSERT_TRUE(pty.wait_for("The filename cannot contain control characters, please try again."));
    // The same question has to come back after the refusal. Where the good answer is empty, only
    // Enter is sent, which picks the default prompt.
    ASSERT_TRUE(pty.answer(c.question, std::string(c.then) + enter));
    ASSERT_TRUE(pty.wait_for(c.shows));
    stop_chat(pty);
  }
}

TEST_F(StartMenu, EndsOnAMissingSavedChatOrABadDocumentQA) {
  {
    // The inner block destroys this terminal before the second run starts in the same folder.
    test::Pty pty = start_at_menu();
    pty.write("s\r");
    ASSERT_TRUE(pty.answer("you want to load: ", "absent\r"));
    ASSERT_TRUE(pty.wait_for("Saved chat file does not exist: "));
    ASSERT_TRUE(pty.wait_for("\"saved/absent.json\""));
    EXPECT_EQ(pty.wait_exit(), 0);
    // Searches only the unread part, because the menu shown at the start would match by itself; a
    // hit here would mean that the menu came back.
    EXPECT_EQ(test::plain_text(pty.unread_output()).find("Please choose"), std::string::npos);
  }
  // Here documents is an object where the loader wants an array, so the file parses as JSON and
  // fails on its structure.
  test::write_file(dir / "documentQA" / "bad.json", R"({"documents": {}})");
  test::Pty pty = start_at_menu();
  pty.write("d\r");
  ASSERT_TRUE(pty.answer("you want to load: ", "bad.json\r"));
  ASSERT_TRUE(pty.wait_for("Error loading document Q&A file: Argument documents is not an array."));
  EXPECT_EQ(pty.wait_exit(), 0);
}

// A mistyped name ends the program after its error line, as before, but
// first lists the names that can be typed instead.
TEST_F(StartMenu, AMistypedNameListsTheNamesThatExist) {
  std::vector<std::string> many;
  // Gives c00 to c24, padded with a zero so that the names sort in number order. With 20 names
  // listed, c19 is the last one shown and 25 - 20 = 5 are only counted.
  for (int i = 0; i < 25; ++i) many.push_back("saved/c" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json");
  const struct {
    const char* what;
    const char* mode;
    const char* typed;
    std::vector<std::string> files;  // besides initial/Default.txt
    std::vector<std::string> lines;  // shown after the answer, in this order
    // Names that must not be listed: files with another ending, or those beyond the listing's
    // limit.
    std::vector<std::string> absent;
  } cases[] = {
      {"prompt files", "i", "Defualt.txt", {"initial/pirate.txt", "initial/notes.md"},
       {"Error reading prompt file: ", "\"initial/Defualt.txt\"", "Prompt files in \"initial\":\n",
        "  Default\n", "  pirate\n"},
       {"notes"}},
      {"saved chats, the one saved as b.json among them", "s", "tlak",
       {"saved/talk.json", "saved/b.json.json", "saved/notes.txt"},
       {"Saved chat file does not exist: ", "\"saved/tlak.json\"", "Saved chats in \"saved\":\n", "  b.json\n",
        "  talk\n"},
       {"notes"}},
      {"document Q&A files", "d", "pest", {"documentQA/pets.json", "documentQA/pets.txt"},
       {"Error loading document Q&A file: File does not exist or is not a regular file.",
        "Document Q&A files in \"documentQA\":\n", "  pets\n"},
       {"pets.txt"}},
      {"an empty folder", "s", "talk", {}, {"There are no saved chats in \"saved\"."}, {}},
      {"more than a screenful", "s", "c", many, {"  c00\n", "  c19\n", "  ... and 5 more\n"}, {"c20"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Clears what earlier rows left, which would otherwise show up in the listing. The program
    // makes the folders again when it starts and puts Default.txt back into initial, which the
    // first row relies on.
    for (const char* folder : {"initial", "saved", "documentQA"}) std::filesystem::remove_all(dir / folder);
    // The content is the same for the three kinds of file, as this test looks at their names and
    // opens none of them.
    for (const std::string& file : row.files) test::write_file(dir / file, R"({"initial": "", "histories": []})");
    test::Pty pty = start_at_menu();
    pty.write(std::string(row.mode) + enter);
    // These words occur in the questions of all three modes, so one wait serves every row.
    ASSERT_TRUE(pty.answer("you want to load", std::string(row.typed) + enter));
    EXPECT_EQ(pty.wait_exit(), 0);
    const std::string shown = test::plain_text(pty.unread_output());
    std::size_t at = 0;
    for (const std::string& line : row.lines) {
      // Each search begins where the line before was found, so the loop checks the order as well
      // as the presence.
      at = shown.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << shown;
    }
    // The two spaces and the line end make this a whole entry of the listing, so other text that
    // contains the name does not count.
    for (const std::string& name : row.absent) EXPECT_EQ(shown.find("  " + name + "\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Please choose"), std::string::npos);
  }
}

// Saving under a name typed with ".json" makes "<name>.json.json"; typing the
// same name at the resume question opens it, unless "<name>.json" exists.
TEST_F(StartMenu, ResumesAChatSavedUnderANameWithItsEnding) {
  {
    test::Pty pty = start_at_menu();
    pty.write(enter);
    ASSERT_TRUE(pty.answer("to use default): ", enter));
    ASSERT_TRUE(pty.answer("1,1", "Remember the parrot\r"));
    ASSERT_TRUE(pty.wait_for("fake OpenAI server."));
    ASSERT_TRUE(pty.answer("1,1", "/stop\r"));
    ASSERT_TRUE(pty.answer(stop_prompt, "mychat.json\r"));
    ASSERT_TRUE(pty.wait_for("Chat saved to file: "));
    ASSERT_TRUE(pty.wait_for("\"saved/mychat.json.json\""));
    EXPECT_EQ(pty.wait_exit(), 0);
  }
  {
    test::Pty pty = start_at_menu();
    pty.write("s\r");
    ASSERT_TRUE(pty.answer("you want to load: ", "mychat.json\r"));
    ASSERT_TRUE(pty.wait_for("Reading saved chat file: "));
    ASSERT_TRUE(pty.wait_for("\"saved/mychat.json.json\""));
    ASSERT_TRUE(pty.wait_for("Remember the parrot"));
    stop_chat(pty);
  }
  // Now both files exist and the exact name has to win. This chat has no exchanges, so the parrot
  // line can only appear if mychat.json.json was opened instead.
  test::write_file(dir / "saved" / "mychat.json", R"({"initial": "", "histories": null})");
  test::Pty pty = start_at_menu();
  pty.write("s\r");
  ASSERT_TRUE(pty.answer("you want to load: ", "mychat.json\r"));
  ASSERT_TRUE(pty.wait_for("Reading saved chat file: "));
  ASSERT_TRUE(pty.wait_for("\"saved/mychat.json\""));
  stop_chat(pty);
  EXPECT_EQ(test::plain_text(pty.output()).find("Remember the parrot"), std::string::npos);
}

// Arguments other than a lone --help or --version are ignored as before.
TEST_F(StartMenu, OtherArgumentsStartTheProgramAsUsual) {
  write_config();
  // The second row holds both known options: two arguments are not a lone one, so the program
  // starts instead of printing the help.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--helpme"}, {"--help", "--version"}, {"chat"}}) {
    SCOPED_TRACE(args.front());
    test::PtyOptions options;
    options.cwd = dir.path();
    test::Pty pty = test::Pty::exec(dir / "corvala", args, options);
    ASSERT_TRUE(pty.wait_for("Loading config file..."));
    ASSERT_TRUE(pty.wait_for(menu_end));
    pty.write(test::keys::ctrl_c);
    pty.wait_exit();
  }
}

TEST_F(StartMenu, EndsAfterTheFineTuneHelperAndTheTranslator) {
  {
    test::Pty pty = start_at_menu();
    pty.write("f\r");
    ASSERT_TRUE(pty.answer(fine_tune_menu, "q\r"));
    EXPECT_EQ(pty.wait_exit(), 0);
    // The shell's prompt that follows starts on a line of its own.
    const std::string shown = test::plain_text(pty.output());
    EXPECT_TRUE(shown.ends_with("Fine tune helper stopped.\n")) << shown;
  }
  // The document is empty, so this run is about the questions and the closing line, not about
  // translated text.
  test::write_file(dir / "documentQA" / "book.txt", "");
  test::Pty pty = start_at_menu();
  pty.write("t\r");
  ASSERT_TRUE(pty.answer("you want to translate: ", "book\r"));
  ASSERT_TRUE(pty.answer("target language: ", "French\r"));
  ASSERT_TRUE(pty.answer("1,1", enter));
  ASSERT_TRUE(pty.answer("around 1500): ", "1500\r"));
  ASSERT_TRUE(pty.answer("around 500): ", "10\r"));
  ASSERT_TRUE(pty.answer("_target_language.txt): ", enter));
  ASSERT_TRUE(pty.wait_for("Translator finished."));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_TRUE(test::plain_text(pty.output()).ends_with("Translator finished.\n"));
}

TEST_F(StartMenu, CtrlCInTheChatReachesTheChatLoop) {
  // The delay between events keeps the ten-word answer running long enough for Ctrl+C to land in
  // the middle of it.
  server.set_event_delay(300ms);
  server.set_answer("one two three four five six seven eight nine ten");
  test::Pty pty = start_at_menu();
  pty.write("\r");
  ASSERT_TRUE(pty.answer("to use default): ", "\r"));
  ASSERT_TRUE(pty.answer("1,1", "Hello\r"));
  ASSERT_TRUE(pty.wait_for(" two"));  // the answer is streaming
  pty.write(test::keys::ctrl_c);
  ASSERT_TRUE(pty.wait_for("Request cancelled manually."));
  // After a cancelled request the program waits for Enter, and only then does the line editor come
  // back.
  ASSERT_TRUE(pty.answer("Enter", "\r"));
  ASSERT_TRUE(pty.wait_for("1,1"));
  pty.write(test::keys::ctrl_c);  // while typing: the stop dialogue
  ASSERT_TRUE(pty.answer(stop_prompt, "\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_TRUE(stopped(pty));
}

TEST_F(StartMenu, CreatesADocumentQAAndAnswersWithItsMostSimilarSnippet) {
  test::write_file(dir / "documentQA" / "pets.txt",
                   "Cats purr when content. Dogs wag their tails. Fish swim in water.");
  // Ties the question to the dog sentence, so the search has a definite winner. The second text is
  // the snippet as it is cut from the file.
  server.embeddings().set_similarity("Why do dogs wag?", "Dogs wag their tails.", 0.95);
  test::Pty pty = start_at_menu();
  pty.write("c\r");
  ASSERT_TRUE(pty.answer("you want to convert: ", "pets\r"));
  // A size of 8 instead of the suggested 300 or so cuts this short text into its sentences; with a
  // large size the cat sentence would share a snippet with the dog one and reach the prompt.
  ASSERT_TRUE(pty.answer("around 300): ", "8\r"));
  ASSERT_TRUE(pty.answer("to use default): ", "\r"));
  // An empty name takes that of the source, so pets.txt becomes pets.json, which is checked at the
  // end.
  ASSERT_TRUE(pty.answer("to use the same name as the original file): ", "\r"));
  ASSERT_TRUE(pty.wait_for("Document Q&A loaded."));
  ASSERT_TRUE(pty.answer("1,1", "Why do dogs wag?\r"));
  ASSERT_TRUE(pty.wait_for("fake OpenAI server."));
  ASSERT_TRUE(pty.answer("1,1", "/stop\r"));
  ASSERT_TRUE(pty.wait_for("The chat history cannot be saved in document Q&A mode."));
  ASSERT_TRUE(pty.answer("to stop): ", "\r"));
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_TRUE(stopped(pty));

  std::string prompt;
  // Passes over the embeddings requests and keeps the first message of the last chat request,
  // where the snippets are expected.
  for (const test::RecordedRequest& request : server.requests())
    if (request.path == "/v1/chat/completions") prompt = request.json()["messages"][0]["content"];
  EXPECT_NE(prompt.find("Document snippet 1: \"Dogs wag their tails.\""), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find("Cats purr"), std::string::npos) << prompt;
  EXPECT_TRUE(std::filesystem::exists(dir / "documentQA" / "pets.json"));
}

}  // namespace
