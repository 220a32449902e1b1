/*
 * Drives Config::load against real files in a temporary folder and checks the messages sent, the
 * text left on disk and, in some tests, the file's permissions. The table-driven tests take the
 * default JSON, change one key, write it, load it and compare the outcome with the message list
 * for a quiet load or for one that ends in a repair. A repaired file is loaded again there and
 * must raise nothing. The API keys live in a list outside Config, so one load can affect the next
 * unless the list is reset. Further tests cover input that stops the load with an exception.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "config_fixture.h"
#include "file/file.h"
#include "records/completion.h"

namespace {

using nlohmann::json;
using Messages = std::vector<std::string>;

// Builds the expected message lists, so that a test names only the rejections it causes. The
// entries have the form the recorder produces: a level digit, the text, and the path where one is
// attached.
class ConfigLoad : public test::ConfigFile {
 protected:
  // Wraps the rejections in the fixed frame of a load that ends in a rewrite. The lists are
  // compared element by element, so order counts: loading, each rejection at level 2, the notice,
  // then the two messages of the save. One rejection gives five entries, of which the loading and
  // saving ones carry the path.
  Messages repaired(const Messages& rejections) const {
    Messages expected = {at("0 Loading config file...")};
    for (const auto& message : rejections) expected.push_back("2 " + message);
    // From here on the list differs from silent(): a repaired load closes with the messages of the
    // save and does not report "Config loaded."
    expected.push_back("0 Error detected, creating new config file...");
    expected.push_back(at("0 Saving config to file..."));
    expected.push_back("0 Config saved.");
    return expected;
  }
  // Silent means without complaint: the two level 0 messages of an ordinary load are still sent,
  // with nothing between them.
  Messages silent() const { return {at("0 Loading config file..."), "0 Config loaded."}; }

  // The mask drops the set-user-ID, set-group-ID and sticky bits, so the result compares directly
  // with plain read, write and execute flags.
  std::filesystem::perms mode() const {
    return std::filesystem::status(path()).permissions() & std::filesystem::perms::all;
  }
};

// Mode 0600. The file can hold API keys, so a load that is able to change the permissions must end
// with these.
constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

TEST_F(ConfigLoad, FirstStartCreatesTheDefaultsSilently) {
  // Unlike the save after a repair, the one that creates the file sends no messages of its own.
  // The second load further down reads the file just created and must find nothing to object to.
  EXPECT_EQ(load(), (Messages{at("0 Loading config file..."),
                              "2 Config file does not exist, creating new config file..."}));
  EXPECT_EQ(read(), test::kDefaultConfig);
  EXPECT_EQ(mode(), kOwnerOnly);
  EXPECT_FALSE(api::has_key());
  EXPECT_EQ(load(), silent());
}

// Each case spoils a single key of an otherwise valid file, so messages and rewritten text can be
// put down to that key. For the plain numbers, a value of the wrong type falls back to the
// default, while one of the right type but too small is raised to the lowest allowed: max_tokens
// 5.0 becomes 500, but -3 becomes 1. Lists and objects instead lose their bad elements and keep
// the good ones.
TEST_F(ConfigLoad, RejectedValuesAreReportedAndRepaired) {
  const struct {
    const char* key;
    const char* value;  // nullptr: the key is left out
    // Given without the level, which repaired() puts in front as "2 ".
    Messages messages;
    // Parsed before the comparison, so spacing is free, but the form of a number counts: 1.0 is
    // dumped as 1.0 and 1 as 1, which tells a floating-point field from an integer one.
    const char* written;  // the key's value in the rewritten file
  } kCases[] = {
      {"api_base_url", "5", {"Argument api_base_url is not a string."}, R"("https://api.openai.com")"},
      {"api_base_url", nullptr, {"Argument api_base_url is not a string."}, R"("https://api.openai.com")"},
      {"api_key", nullptr, {"Argument api_key is not found."}, "null"},
      {"api_key", "5", {"Argument api_key is not a string, array or null."}, "null"},
      {"api_key", "{}", {"Argument api_key is not a string, array or null."}, "null"},
      // The strings of an array are kept in order, the rest reported one by one.
      {"api_key",
       R"(["k1", 5, "k2"])",
       {"Argument api_key has non-string element. Element: 5"},
       R"(["k1","k2"])"},
      {"api_key",
       R"(["k1", {"a": [1]}, null])",
       {"Argument api_key has non-string element. Element: {\n  \"a\": [\n    1\n  ]\n}",
        "Argument api_key has non-string element. Element: null"},
       R"("k1")"},
      // No string left: the list is emptied and written as null.
      {"api_key", R"([7])", {"Argument api_key has non-string element. Element: 7"}, "null"},
      {"model", "true", {"Argument model is not a string."}, R"("gpt-3.5-turbo")"},
      {"temperature", R"("hot")", {"Argument temperature is not a number."}, "1.0"},
      {"max_tokens", "0", {"Argument max_tokens is less or equal to 0."}, "1"},
      {"max_tokens", "-3", {"Argument max_tokens is less or equal to 0."}, "1"},
      {"max_tokens", "5.0", {"Argument max_tokens is not an integer number."}, "500"},
      {"max_tokens", R"("500")", {"Argument max_tokens is not an integer number."}, "500"},
      // Too large for 32 bits: refused rather than wrapped.
      {"max_tokens", "4294967297", {"Argument max_tokens is not an integer number."}, "500"},
      {"top_p", "null", {"Argument top_p is not a number."}, "1.0"},
      {"frequency_penalty", "[]", {"Argument frequency_penalty is not a number."}, "0.0"},
      {"presence_penalty", nullptr, {"Argument presence_penalty is not a number."}, "0.6000000238418579"},
      {"logit_bias", "[]", {"Argument logit_bias is not an object."}, "{}"},
      {"logit_bias", R"({"50256": "x"})", {"Argument logit_bias has non-number bias. Value: \"x\""}, "{}"},
      // The range is inclusive; the bias is printed with six decimals.
      {"logit_bias",
       R"({"1": -100, "2": 100, "3": 100.5})",
       {"Argument logit_bias's bias is out of range, it must be between -100 and 100. Bias: 100.500000"},
       R"({"1": -100.0, "2": 100.0})"},
      {"logit_bias",
       R"({"1": -1e3, "2": 0.25})",
       {"Argument logit_bias's bias is out of range, it must be between -100 and 100. Bias: -1000.000000"},
       R"({"2": 0.25})"},
      {"max_display_length", "-1", {"Argument max_display_length is not an unsigned integer."}, "100"},
      {"max_display_length", "0", {"Argument max_display_length cannot be 0."}, "1"},
      {"max_display_length", "2.5", {"Argument max_display_length is not an unsigned integer."}, "100"},
      {"max_display_length",
       "4294967296",
       {"Argument max_display_length is not an unsigned integer."},
       "100"},
      {"max_short_memory_length", "0", {"Argument max_short_memory_length cannot be 0."}, "1"},
      {"max_short_memory_length",
       "false",
       {"Argument max_short_memory_length is not an unsigned integer."},
       "4"},
      {"max_reference_length", "-1", {"Argument max_reference_length is not an unsigned integer."}, "4"},
      {"search_response", "1", {"Argument search_response is not a boolean."}, "true"},
      {"space_between_exchanges",
       R"("yes")",
       {"Argument space_between_exchanges is not a boolean."},
       "false"},
      {"debug_reference", nullptr, {"Argument debug_reference is not a boolean."}, "false"},
  };
  for (const auto& c : kCases) {
    // The conditional keeps a null value out of the string concatenation, where it would be
    // undefined behaviour.
    SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value : "(absent)"));
    // The key list outlives each Config, so without this the keys accepted in one case, such as k1
    // and k2, could still be there in the next.
    api::set_keys({});
    // Parsed afresh for each case, so the changes do not add up.
    json file = json::parse(test::kDefaultConfig);
    if (c.value)
      file[c.key] = json::parse(c.value);
    else
      file.erase(c.key);
    write(file.dump(2));

    EXPECT_EQ(load(), repaired(c.messages));
    // Starts from the defaults and replaces just the one key, so a side effect on any other key
    // shows up as a difference. The json type keeps object keys sorted, which makes the dumped
    // text independent of the order of insertion.
    json expected = json::parse(test::kDefaultConfig);
    // In the case with the bias 100.5, entry 3 is gone while -100 and 100 come back as -100.0 and
    // 100.0, because biases are held as floats and written as such.
    expected[c.key] = json::parse(c.written);
    EXPECT_EQ(read(), expected.dump(2));
    // The repaired file loads without a message.
    EXPECT_EQ(load(), silent());
  }
}

// These values sit right at a limit or use the less common of two allowed forms. A needless
// rewrite would show in the messages and in the text, since it would change the indentation and,
// for some cases, the value too: an empty key array would turn into null.
TEST_F(ConfigLoad, AcceptedEdgesLeaveTheFileAlone) {
  const struct {
    const char* key;
    const char* value;
  } kCases[] = {
      {"max_reference_length", "0"},               // zero references are allowed
      {"logit_bias", R"({"1": -100, "2": 100})"},  // both ends of the range
      {"temperature", "2"},                        // an integer is a number
      {"api_key", "[]"},                           // an empty array
      {"api_key", R"("sk-one")"},                  // one key as a string
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    json file = json::parse(test::kDefaultConfig);
    file[c.key] = json::parse(c.value);
    const std::string text = file.dump(4);  // not the form save writes
    write(text);
    EXPECT_EQ(load(), silent());
    EXPECT_EQ(read(), text);
  }
}

// Gives every key a value other than its default, so a field that the loader forgot to set would
// be caught.
TEST_F(ConfigLoad, StoresEveryAcceptedValue) {
  write(R"({"api_base_url": "http://127.0.0.1:9", "api_key": ["sk-a", "sk-b"], "model": "text-davinci-003",
    "temperature": 0.7, "max_tokens": 77, "top_p": 0.25, "frequency_penalty": -0.1, "presence_penalty": 2,
    "logit_bias": {"9": 5, "8": -0.1}, "max_display_length": 12, "max_short_memory_length": 3,
    "max_reference_length": 0, "search_response": false, "space_between_exchanges": true,
    "debug_reference": true})");
  config::Config config(path());
  EXPECT_EQ(load(config), silent());

  EXPECT_EQ(config.api_base_url, "http://127.0.0.1:9");
  // The keys are not a member of the configuration: loading puts them into the shared list, in
  // file order.
  EXPECT_EQ(api::get_keys(), (std::vector<std::string>{"sk-a", "sk-b"}));
  EXPECT_EQ(config.get_model(), "text-davinci-003");
  EXPECT_FALSE(config.is_chat());
  // Compared with a float literal on purpose: 0.7 as a double differs from the stored 32-bit
  // value, and the comparison would fail.
  EXPECT_EQ(config.temperature, 0.7f);
  EXPECT_EQ(config.max_tokens, 77);
  EXPECT_EQ(config.top_p, 0.25f);
  EXPECT_EQ(config.frequency_penalty, -0.1f);
  EXPECT_EQ(config.presence_penalty, 2.0f);
  // Sorted in a copy, so the check does not depend on the order in which the loader stored the
  // pairs.
  auto biases = config.logit_bias;
  std::sort(biases.begin(), biases.end());
  EXPECT_EQ(biases, (std::vector<std::pair<std::string, float>>{{"8", -0.1f}, {"9", 5.0f}}));
  EXPECT_EQ(config.max_display_length, 12u);
  EXPECT_EQ(config.max_short_memory_length, 3u);
  EXPECT_EQ(config.max_reference_length, 0u);
  EXPECT_FALSE(config.search_response);
  EXPECT_TRUE(config.space_between_exchanges);
  EXPECT_TRUE(config.debug_reference);

  // Saved again, the floats are written as the exact values of the 32-bit numbers.
  config.save();
  // Widening 0.7f to a double gives about 0.699999988079071, and that is what gets written; 0.25,
  // 2 and 5 are exact in binary and stay short. Keys come out sorted, so bias "8" precedes "9"
  // although the input had them the other way round.
  EXPECT_EQ(read(), R"({
  "api_base_url": "http://127.0.0.1:9",
  "api_key": [
    "sk-a",
    "sk-b"
  ],
  "debug_reference": true,
  "frequency_penalty": -0.10000000149011612,
  "logit_bias": {
    "8": -0.10000000149011612,
    "9": 5.0
  },
  "max_display_length": 12,
  "max_reference_length": 0,
  "max_short_memory_length": 3,
  "max_tokens": 77,
  "model": "text-davinci-003",
  "presence_penalty": 2.0,
  "search_response": false,
  "space_between_exchanges": true,
  "temperature": 0.699999988079071,
  "top_p": 0.25
})");
}

// Guards against a repair of one key losing the optional ones, which the default file does not
// contain.
TEST_F(ConfigLoad, OptionalKeysAreReadWhenPresentAndKeptWhenTheFileIsRewritten) {
  // A rejected max_tokens makes the loader rewrite the file.
  json file = json::parse(test::kDefaultConfig);
  file["max_tokens"] = 0;
  file["model"] = "llama3.1:8b";
  file["embedding_model"] = "nomic-embed-text";
  // Nested braces become a JSON object when each element is a pair starting with a string, so this
  // is an object with the rows llama and qwq.
  file["models"] = {{"llama", {{"context", 8192}, {"encoding", "cl100k_base"}}},
                    {"qwq", {{"reasoning", true}, {"max_output", 32768}, {"endpoint", "chat"}}}};
  write(file.dump(2));
  config::Config config(path());
  EXPECT_EQ(load(config), repaired({"Argument max_tokens is less or equal to 0."}));
  EXPECT_EQ(config.embedding_model_name(), "nomic-embed-text");
  // The row is named "llama" but the model "llama3.1:8b": a row applies to a model whose name
  // begins with the row's name.
  const api::ModelInfo llama = config.model_info();
  EXPECT_EQ(llama.context, 8192u);
  EXPECT_EQ(llama.encoding, CL100K_BASE);
  EXPECT_TRUE(config.is_chat());

  json expected = json::parse(test::kDefaultConfig);
  expected["max_tokens"] = 1;
  expected["model"] = "llama3.1:8b";
  expected["embedding_model"] = "nomic-embed-text";
  // Rows are written back with all five members, the omitted ones filled in: 0 for the two sizes,
  // o200k_base, chat and false. The text therefore grows, but the next load accepts it unchanged.
  expected["models"] = {{"llama",
                         {{"context", 8192},
                          {"encoding", "cl100k_base"},
                          {"endpoint", "chat"},
                          {"max_output", 0},
                          {"reasoning", false}}},
                        {"qwq",
                         {{"context", 0},
                          {"encoding", "o200k_base"},
                          {"endpoint", "chat"},
                          {"max_output", 32768},
                          {"reasoning", true}}}};
  EXPECT_EQ(read(), expected.dump(2));
  EXPECT_EQ(load(), silent());

  // Absent, they are neither asked for nor written.
  write(test::kDefaultConfig);
  // A second configuration is needed, since the first still holds the optional values. The
  // embedding model then has a built-in name that is used but not saved.
  config::Config plain(path());
  EXPECT_EQ(load(plain), silent());
  EXPECT_EQ(plain.embedding_model_name(), "text-embedding-ada-002");
  plain.save();
  EXPECT_EQ(read(), test::kDefaultConfig);
}

// The name my-base-model has no known chat prefix to go by, so the row my-base has to supply the
// endpoint. The choice must reach both the chat flag and the completion made from the
// configuration.
TEST_F(ConfigLoad, OwnModelRowsDecideTheEndpoint) {
  json file = json::parse(test::kDefaultConfig);
  file["model"] = "my-base-model";
  file["models"] = {{"my-base", {{"endpoint", "completions"}}}};
  write(file.dump(2));
  config::Config config(path());
  EXPECT_EQ(load(config), silent());
  EXPECT_FALSE(config.is_chat());
  EXPECT_EQ(config.to_completion().model_info()->endpoint, api::Endpoint::completions);
}

// A bad row is dropped alone and does not take its neighbours with it: of the rows a to h and ok,
// only ok is written back. The messages follow the sorted row names. In row h, 4294967296 is one
// more than 32 bits can hold.
TEST_F(ConfigLoad, RejectedOptionalKeysAreReportedAndDropped) {
  const struct {
    const char* key;
    const char* value;
    Messages messages;
    const char* written;  // nullptr: the key is not written back
  } kCases[] = {
      {"embedding_model", "7", {"Argument embedding_model is not a string."}, nullptr},
      {"models", "[]", {"Argument models is not an object."}, nullptr},
      {"models",
       R"({"a": 5, "b": {"context": -1}, "c": {"context": 1.5}, "d": {"encoding": "o100k"},
           "e": {"endpoint": "responses"}, "f": {"reasoning": "yes"}, "g": {"contxt": 1},
           "h": {"max_output": 4294967296}, "ok": {"context": 4096}})",
       {"Argument models has non-object entry \"a\".",
        "Argument models's entry \"b\" is dropped: its context is not an unsigned integer.",
        "Argument models's entry \"c\" is dropped: its context is not an unsigned integer.",
        "Argument models's entry \"d\" is dropped: its encoding is none of cl100k_base, o200k_base, "
        "p50k_base, p50k_edit and r50k_base.",
        "Argument models's entry \"e\" is dropped: its endpoint is neither \"chat\" nor \"completions\".",
        "Argument models's entry \"f\" is dropped: its reasoning is not a boolean.",
        "Argument models's entry \"g\" is dropped: it has the unknown member \"contxt\".",
        "Argument models's entry \"h\" is dropped: its max_output is not an unsigned integer."},
       R"({"ok": {"context": 4096, "encoding": "o200k_base", "endpoint": "chat", "max_output": 0,
           "reasoning": false}})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    json file = json::parse(test::kDefaultConfig);
    file[c.key] = json::parse(c.value);
    write(file.dump(2));
    EXPECT_EQ(load(), repaired(c.messages));
    json expected = json::parse(test::kDefaultConfig);
    // A null entry leaves the key out altogether, as distinct from writing it with an empty value.
    if (c.written) expected[c.key] = json::parse(c.written);
    EXPECT_EQ(read(), expected.dump(2));
    EXPECT_EQ(load(), silent());
  }
}

// Valid JSON without any keys is repaired like a file that lacks all fifteen of them, not treated
// as malformed. The messages come in the order the loader asks for the keys, which is not the
// sorted order of the file. The optional keys raise none.
TEST_F(ConfigLoad, TopLevelArrayMakesEveryKeyAbsent) {
  write("[1, 2]");
  EXPECT_EQ(load(), repaired({
                        "Argument api_base_url is not a string.",
                        "Argument api_key is not found.",
                        "Argument model is not a string.",
                        "Argument temperature is not a number.",
                        "Argument max_tokens is not an integer number.",
                        "Argument top_p is not a number.",
                        "Argument frequency_penalty is not a number.",
                        "Argument presence_penalty is not a number.",
                        "Argument logit_bias is not an object.",
                        "Argument max_display_length is not an unsigned integer.",
                        "Argument max_short_memory_length is not an unsigned integer.",
                        "Argument max_reference_length is not an unsigned integer.",
                        "Argument search_response is not a boolean.",
                        "Argument space_between_exchanges is not a boolean.",
                        "Argument debug_reference is not a boolean.",
                    }));
  EXPECT_EQ(read(), test::kDefaultConfig);
}

// Text that cannot be parsed may still hold settings worth keeping, so the load must throw before
// it writes anything.
TEST_F(ConfigLoad, MalformedJsonIsNeverRewritten) {
  const char* kCases[] = {
      "{x",                        // broken syntax
      "{} // a comment",           // comments are not JSON
      "",                          // empty file
      "{\"model\": \"caf\xE9\"}",  // invalid UTF-8 inside a string
  };
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    write(text);
    EXPECT_THROW(load(), json::parse_error);
    // Since load() throws, its return value is lost; the messages sent up to then are read from
    // the fixture's member.
    EXPECT_EQ(messages_, Messages{at("0 Loading config file...")});
    EXPECT_EQ(read(), text);
  }
}

TEST_F(ConfigLoad, UnreadableFileFailsWithoutWriting) {
  // A directory under the file's name exists but cannot be read as a file, even by root, so the
  // load must fail instead of taking the path of a first start.
  std::filesystem::create_directory(path());
  try {
    load();
    ADD_FAILURE() << "no exception";
  } catch (const file::file_error& e) {
    EXPECT_STREQ(e.what(), "File does not exist or is not a regular file.");
  }
  EXPECT_TRUE(std::filesystem::is_directory(path()));
}

TEST_F(ConfigLoad, RewriteNarrowsWiderPermissions) {
  json file = json::parse(test::kDefaultConfig);
  file["api_key"] = "sk-secret";
  file["max_tokens"] = 0;
  write(file.dump(2));
  // Mode 0744. It must be set after the write, because the file has to exist; the rewrite then has
  // to take away the owner's execute bit as well as the read bits of the others.
  std::filesystem::permissions(path(), std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  load();
  EXPECT_EQ(mode(), kOwnerOnly);
  // The rewrite caused by max_tokens must not cost the user the key.
  EXPECT_NE(read().find("\"sk-secret\""), std::string::npos);
}

// A file that is loaded without being rewritten is narrowed all the same.
TEST_F(ConfigLoad, LoadingNarrowsWiderPermissions) {
  write(test::kDefaultConfig);
  std::filesystem::permissions(path(), std::filesystem::perms(0644));
  EXPECT_EQ(load(), silent());
  EXPECT_EQ(mode(), kOwnerOnly);
  EXPECT_EQ(read(), test::kDefaultConfig);
}

// Only the owner may change the permissions: another user that can read the
// file is told, and the loading goes on.
TEST_F(ConfigLoad, PermissionsThatCannotBeNarrowedAreReported) {
  // Only root can hand a child process another user's identity while keeping ownership of the file
  // itself.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file owned by another user";
  write(test::kDefaultConfig);
  std::filesystem::permissions(path(), std::filesystem::perms(0644));
  // The child needs search permission on the folder, the execute bit for others, or it could not
  // reach the file at all.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0755));
  const pid_t child = ::fork();
  if (child == 0) {
    // The group has to change first: once the user ID is given up, the process has no right to
    // change its group any more. Status 2 keeps a failed switch apart from wrong messages, which
    // give 1.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::vector<std::string> expected = {
        at("0 Loading config file..."),
        at("2 Config file is readable by others and its permissions cannot be changed."), "0 Config loaded."};
    ::_exit(load() == expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Seen from the parent, the mode is untouched, which confirms that the child really was refused.
  EXPECT_EQ(mode(), std::filesystem::perms(0644));
}

TEST_F(ConfigLoad, FirstStartWriteFailurePassesThrough) {
  // The parent folder does not exist, so the load takes the path of a first start and fails only
  // when it writes. The folder must not be created on the way.
  config::Config config(dir_ / "missing" / "config.json");
  try {
    config.load(recorder());
    ADD_FAILURE() << "no exception";
  } catch (const file::file_error& e) {
    EXPECT_STREQ(e.what(), "File cannot be opened.");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

}  // namespace
