#include "fth/nkpr_scn.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace {

const std::string kChatPrefix = "Me: ";
const std::string kChatSuffix = "\nYou:";

// One scene whose text entries carry the given lines in the format's shape:
// [id, kind, [meta, [speaker, text]]].
std::string one_scene(const std::string& lines) { return R"({"scenes":[{"texts":[)" + lines + "]}]}"; }

std::string line(const std::string& speaker, const std::string& text) {
  return R"([1,"t",[0,[")" + speaker + R"(",")" + text + R"("]]])";
}

struct Case {
  const char* what;
  std::string source;
  std::string prefix;
  std::string suffix;
  const char* expected;
};

TEST(ConvertNkprScn, ConvertsScenesToPairs) {
  const Case cases[] = {
      // Two answers in a row share the latest prompt line, chat layout.
      {"chat layout", one_scene(line("Vavure", "Hello") + "," + line("A", "Hi") + "," + line("B", "Yo")),
       kChatPrefix, kChatSuffix,
       R"([{"completion":" Hi","prompt":"Me: Hello\nYou:"},{"completion":" Yo","prompt":"Me: Hello\nYou:"}])"},
      // Plain layout: the prompt is the line alone.
      {"plain layout", one_scene(line("Vavure", "Hello") + "," + line("A", "Hi") + "," + line("B", "Yo")), "",
       "", R"([{"completion":" Hi","prompt":"Hello"},{"completion":" Yo","prompt":"Hello"}])"},
      // Answers before the first prompt line get prefix and suffix alone.
      {"answer first, chat", one_scene(line("A", "Hi")), kChatPrefix, kChatSuffix,
       R"([{"completion":" Hi","prompt":"Me: \nYou:"}])"},
      {"answer first, plain", one_scene(line("A", "Hi")), "", "", R"([{"completion":" Hi","prompt":""}])"},
      // A font tag inside corner brackets is removed entirely.
      {"font tag and brackets",
       one_scene(line("Vavure", "「%fArial;Hi」") + "," + line("A", "「%fMS Gothic;Yo」")), "", "",
       R"([{"completion":" Yo","prompt":"Hi"}])"},
      // "%f" without a ";" after it is kept; two tags are both removed.
      {"unterminated tag", one_scene(line("A", "%fHi") + "," + line("B", "%fa;x%fb;y")), "", "",
       R"([{"completion":" %fHi","prompt":""},{"completion":" xy","prompt":""}])"},
      // The tag runs to the next ";" even across a line feed.
      {"tag over line feed", one_scene(line("A", "%fa\\nb;c")), "", "",
       R"([{"completion":" c","prompt":""}])"},
      // Speakers are compared as they are: brackets around a name make another speaker.
      {"speaker not cleaned", one_scene(line("「Vavure」", "Hi")), "", "",
       R"([{"completion":" Hi","prompt":""}])"},
      // The prompt line lives across scenes.
      {"prompt across scenes",
       R"({"scenes":[{"texts":[)" + line("Vavure", "P") + R"(]},{"texts":[)" + line("A", "Q") + "]}]}", "",
       "", R"([{"completion":" Q","prompt":"P"}])"},
      // Non-ASCII text passes unchanged.
      {"non-ASCII", one_scene(line("Vavure", "こんにちは") + "," + line("A", "やあ")), "", "",
       R"([{"completion":" やあ","prompt":"こんにちは"}])"},
      // A null speaker or a numeric text is skipped; the next line still counts.
      {"non-string speaker or text",
       one_scene(R"([1,"t",[0,[null,"x"]]],[1,"t",[0,["A",5]]],)" + line("B", "Yo")), "", "",
       R"([{"completion":" Yo","prompt":""}])"},
      // Entries of the wrong shape are skipped without a message; extra members are ignored.
      {"shapes skipped",
       R"({"other":1,"scenes":[5,{"texts":{}},{"name":"s"},{"texts":[)"
       R"([1,"t"],)"                            // text entry of 2 elements
       R"([1,"t",{"a":1}],)"                    // inner block not an array
       R"([1,"t",[0]],)"                        // inner block of 1 element
       R"([1,"t",[0,"Vavure"]],)"               // line not an array
       R"([1,"t",[0,["Vavure"]]],)"             // line of 1 element
       R"([1,"t",[0,["A","Hi","extra"],9],7])"  // usable, with extra elements
       "]}]}",
       "", "", R"([{"completion":" Hi","prompt":""}])"},
      // A scenes array without a usable line gives an empty array.
      {"no usable line", R"({"scenes":[{"texts":[]},{}]})", kChatPrefix, kChatSuffix, "[]"},
      {"empty scenes", R"({"scenes":[]})", "", "", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = fth::convert_nkpr_scn(c.source, c.prefix, c.suffix);
    EXPECT_EQ(result.dump(), c.expected);
  }
}

TEST(ConvertNkprScn, RejectsMalformedSources) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      // Not JSON: the parser's message follows.
      {"{\"scenes\":",
       "Invalid source format: [json.exception.parse_error.101] parse error at line 1, column 11: syntax "
       "error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"",
       "Invalid source format: [json.exception.parse_error.101] parse error at line 1, column 1: syntax "
       "error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"{}", "Invalid source format: missing scenes array."},                // no member
      {R"({"scenes":{}})", "Invalid source format: missing scenes array."},  // not an array
      {"[]", "Invalid source format: missing scenes array."},                // root not an object
      {"5", "Invalid source format: missing scenes array."},                 // root a number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      fth::convert_nkpr_scn(c.source, "", "");
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
