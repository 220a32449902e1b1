#include "console/edit_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_codes.h"
#include "console/term_exception.h"

namespace line_editor::detail {
namespace {

using Lines = std::vector<std::string>;
using Keys = std::vector<std::int32_t>;

// Keys for typing a whole ASCII text.
Keys type(const std::string& text) { return Keys(text.begin(), text.end()); }

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct EditCase {
  const char* name;
  Lines history;
  std::string clipboard;
  Keys keys;
  Lines lines;
  std::size_t row;
  std::size_t col;
};

struct Result {
  Session session;
  Outcome outcome = Outcome::editing;
};

Result run(const Lines& history, const std::string& clipboard, const Keys& keys,
           const CtrlCHook& hook = nullptr) {
  Result r{start_session("> ", history)};
  const std::function<std::string()> clipboard_text = [&] { return clipboard; };
  const KeyContext context{hook, clipboard_text};
  for (std::int32_t k : keys) {
    r.outcome = apply_key(r.session, k, context);
    if (r.outcome != Outcome::editing) break;
  }
  return r;
}

// Runs each case: the input goes on, with the lines and the cursor as the case says.
template <std::size_t N>
void expect_edits(const EditCase (&cases)[N]) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = run(c.history, c.clipboard, c.keys);
    EXPECT_EQ(r.outcome, Outcome::editing);
    EXPECT_EQ(r.session.model.lines, c.lines);
    EXPECT_EQ(r.session.model.cursor_row, c.row);
    EXPECT_EQ(r.session.model.cursor_col, c.col);
  }
}

TEST(ApplyKey, EditsLinesAndMovesTheCursor) {
  using namespace key;
  const std::string e_acute = "\xc3\xa9";
  // clang-format off
  const EditCase cases[] = {
      // Insert before the last character.
      {"InsertInMiddle", {}, "", type("ab") + Keys{arrow_left, 'X'}, {"aXb"}, 1, 3},
      // Home then Delete removes the first character.
      {"HomeDelete", {}, "", type("ab") + Keys{arrow_left, 'X', home, del}, {"Xb"}, 1, 1},
      // Delete at the end of a line does not join the next line.
      {"DeleteAtLineEnd", {}, "", type("he") + Keys{alt_enter, 'x', arrow_up, end, del}, {"he", "x"}, 1, 3},
      // Alt+Enter splits at the cursor; the cursor goes to the start of the new line.
      {"SplitLine", {}, "", type("hello") + Keys{arrow_left, arrow_left, arrow_left, alt_enter},
       {"he", "llo"}, 2, 1},
      // Ctrl+N splits as Alt+Enter does.
      {"CtrlNSplits", {}, "", type("ab") + Keys{arrow_left, ctrl_n}, {"a", "b"}, 2, 1},
      // Backspace at column 1 joins the line to the one above, cursor at the joint.
      {"BackspaceJoins", {}, "",
       type("hello") + Keys{arrow_left, arrow_left, arrow_left, alt_enter, backspace}, {"hello"}, 1, 3},
      // Backspace at the very start changes nothing.
      {"BackspaceAtStart", {}, "", type("ab") + Keys{home, backspace}, {"ab"}, 1, 1},
      // Backspace removes a whole multi-byte character.
      {"BackspaceMultiByte", {}, "", Keys{'a', 0xE9, backspace}, {"a"}, 1, 2},
      // Left and Right step over whole multi-byte characters.
      {"MovesOverMultiByte", {}, "", Keys{0xE9, 0x20AC, arrow_left, arrow_left, arrow_right, 'x'},
       {e_acute + "x\xe2\x82\xac"}, 1, 4},
      // Delete removes a whole four-byte character.
      {"DeleteFourBytes", {}, "", Keys{0x1F600, 'z', home, del}, {"z"}, 1, 1},
      // Left from column 1 goes to the end of the line above.
      {"LeftAcrossLines", {}, "", type("ab") + Keys{alt_enter, 'c', home, arrow_left}, {"ab", "c"}, 1, 3},
      // Right from the end of a line goes to the start of the next one.
      {"RightAcrossLines", {}, "", type("ab") + Keys{alt_enter, 'c', arrow_up, end, arrow_right},
       {"ab", "c"}, 2, 1},
      // Right at the end of the last line stays.
      {"RightAtEnd", {}, "", type("ab") + Keys{arrow_right}, {"ab"}, 1, 3},
      // Up keeps the column but limits it to the shorter line.
      {"UpLimitsColumn", {}, "", type("ab") + Keys{alt_enter} + type("cdef") + Keys{arrow_up},
       {"ab", "cdef"}, 1, 3},
      // Down lands inside a multi-byte character and moves back to its start.
      {"DownToCharacterStart", {}, "", Keys{'a', alt_enter, 0xE9, 'x', arrow_up, end, arrow_down},
       {"a", e_acute + "x"}, 2, 1},
      // Home and End.
      {"HomeEnd", {}, "", type("abc") + Keys{home, 'x', end, 'y'}, {"xabcy"}, 1, 6},
      // Paste into the middle of a line: CR LF and CR both end lines.
      {"PasteMiddle", {}, "one\r\ntwo\rthree", type("AB") + Keys{arrow_left, ctrl_v},
       {"Aone", "two", "threeB"}, 3, 6},
      // A trailing line end gives an empty last line.
      {"PasteTrailingNewline", {}, "x\n", Keys{ctrl_v}, {"x", ""}, 2, 1},
      // Invalid UTF-8 is pasted as U+FFFD, so the cursor can move over it.
      {"PasteInvalidUtf8", {}, "a\xff", Keys{ctrl_v, arrow_left, arrow_left}, {"a\xef\xbf\xbd"}, 1, 1},
      // An empty clipboard changes nothing.
      {"PasteEmpty", {}, "", type("ab") + Keys{ctrl_v}, {"ab"}, 1, 3},
      // Keys that must change nothing.
      {"IgnoredKeys", {}, "",
       type("ab") + Keys{tab, esc, f1, f1 + 5, f12, page_up, page_down, insert, alt_letter + 'q', ctrl_up,
                         numeric_5, unknown, none, 0x7, 0x85, 0x200000 + 'z', 0x110000 + 0x40},
       {"ab"}, 1, 3},
      // Ctrl+D on non-empty input does nothing.
      {"CtrlDNonEmpty", {}, "", type("a") + Keys{ctrl_d}, {"a"}, 1, 2},
      // Ctrl+C without a hook does nothing.
      {"CtrlCWithoutHook", {}, "", type("a") + Keys{ctrl_c}, {"a"}, 1, 2},
  };
  // clang-format on
  expect_edits(cases);
}

TEST(ApplyKey, TakesTheLineAndWordKeysOfReadline) {
  using namespace key;
  const std::string e_acute = "\xc3\xa9";
  const std::string c_cedilla = "\xc3\xa7";
  const Keys left5{arrow_left, arrow_left, arrow_left, arrow_left, arrow_left};
  // clang-format off
  const EditCase cases[] = {
      // Ctrl+A and Ctrl+E go to the start and the end of the line.
      {"CtrlACtrlE", {}, "", type("abc") + Keys{ctrl_a, 'x', ctrl_e, 'y'}, {"xabcy"}, 1, 6},
      // Ctrl+U deletes from the start of the line to the cursor.
      {"CtrlU", {}, "", type("hello world") + left5 + Keys{ctrl_u}, {"world"}, 1, 1},
      // Ctrl+K deletes from the cursor to the end of the line.
      {"CtrlK", {}, "", type("hello world") + left5 + Keys{ctrl_k}, {"hello "}, 1, 7},
      // Ctrl+U and Ctrl+K stay within the current line.
      {"KillsInOneLine", {}, "", type("ab") + Keys{alt_enter} + type("cd") + Keys{arrow_left, ctrl_u, ctrl_k},
       {"ab", ""}, 2, 1},
      // Ctrl+W deletes back to a blank, a path as one word.
      {"CtrlWToBlank", {}, "", type("cp a/b.txt") + Keys{ctrl_w}, {"cp "}, 1, 4},
      // Alt+Backspace deletes letters and digits only.
      {"AltBackspaceWord", {}, "", type("cp a/b.txt") + Keys{alt_backspace}, {"cp a/b."}, 1, 8},
      // Blanks before the cursor go with the word before them.
      {"CtrlWTrailingBlanks", {}, "", type("one two  ") + Keys{ctrl_w}, {"one "}, 1, 5},
      // At column 1 a word deletion joins the line to the one above, as Backspace does.
      {"CtrlWJoins", {}, "", type("ab") + Keys{alt_enter, 'c', home, ctrl_w}, {"abc"}, 1, 3},
      {"AltBackspaceJoins", {}, "", type("ab") + Keys{alt_enter, 'c', home, alt_backspace}, {"abc"}, 1, 3},
      // Alt+B and Ctrl+Left go to the start of the word before the cursor.
      {"AltB", {}, "", type("one two-three") + Keys{alt_b}, {"one two-three"}, 1, 9},
      {"CtrlLeftTwice", {}, "", type("one two-three") + Keys{alt_b, ctrl_left}, {"one two-three"}, 1, 5},
      // At the very start word motion stays.
      {"WordLeftAtStart", {}, "", type("one") + Keys{home, alt_b}, {"one"}, 1, 1},
      // Alt+F and Ctrl+Right go past the end of the next word.
      {"AltFCtrlRight", {}, "", type("one two-three") + Keys{home, alt_f, ctrl_right}, {"one two-three"}, 1, 8},
      // Word motion crosses line ends as Left and Right do.
      {"WordLeftAcrossLines", {}, "", type("ab") + Keys{alt_enter} + type("cd") + Keys{home, alt_b},
       {"ab", "cd"}, 1, 3},
      {"WordRightAcrossLines", {}, "", type("ab") + Keys{alt_enter} + type("cd") + Keys{arrow_up, ctrl_right},
       {"ab", "cd"}, 2, 1},
      // Non-ASCII letters belong to words; the cursor stays on a character start.
      {"MultiByteWords", {}, "", Keys{0xE9, ' ', 0xE7, 'a', alt_b}, {e_acute + " " + c_cedilla + "a"}, 1, 4},
      {"MultiByteDelete", {}, "", Keys{0xE9, ' ', 0xE7, 'a', alt_backspace}, {e_acute + " "}, 1, 4},
  };
  // clang-format on
  expect_edits(cases);
}

TEST(ApplyKey, WalksTheHistoryAndKeepsEdits) {
  using namespace key;
  const Lines history = {"x", "y\nz"};
  // clang-format off
  const EditCase cases[] = {
      // Up with an empty history does nothing.
      {"UpEmptyHistory", {}, "", type("a") + Keys{arrow_up}, {"a"}, 1, 2},
      // The first Up shows the newest entry, cursor after its end.
      {"FirstUp", history, "", Keys{arrow_up}, {"y", "z"}, 2, 2},
      // The second Up moves within the entry.
      {"SecondUp", history, "", Keys{arrow_up, arrow_up}, {"y", "z"}, 1, 2},
      // The third Up shows the oldest entry.
      {"ThirdUp", history, "", Keys{arrow_up, arrow_up, arrow_up}, {"x"}, 1, 2},
      // Up at the oldest entry stays there.
      {"UpAtOldest", history, "", Keys{arrow_up, arrow_up, arrow_up, arrow_up}, {"x"}, 1, 2},
      // Down shows the newer entry, cursor at the end of its first line.
      {"DownAfterOldest", history, "", Keys{arrow_up, arrow_up, arrow_up, arrow_down}, {"y", "z"}, 1, 2},
      // Down then moves within the entry.
      {"DownWithin", history, "", Keys{arrow_up, arrow_up, arrow_up, arrow_down, arrow_down},
       {"y", "z"}, 2, 2},
      // One more Down returns to the text being typed.
      {"BackToTyped", history, "", type("new") + Keys{arrow_up, arrow_down}, {"new"}, 1, 4},
      // Down on the text being typed does nothing.
      {"DownAtNewest", history, "", type("new") + Keys{arrow_down}, {"new"}, 1, 4},
      // An edited entry keeps its edit when the walk comes back to it.
      {"EditsKept", history, "", Keys{arrow_up, arrow_up, arrow_up, '!', arrow_down, arrow_up}, {"x!"}, 1, 3},
  };
  // clang-format on
  expect_edits(cases);
  // The walk works on a copy: the caller's entries stay as they were.
  const Result r = run(history, "", Keys{arrow_up, arrow_up, arrow_up, '!'});
  EXPECT_EQ(r.session.entries[0], "x");
  EXPECT_EQ(r.session.entries.size(), 3u);
}

TEST(ApplyKey, EndsTheInput) {
  using namespace key;
  // Enter ends the input with the lines as they are.
  Result r = run({}, "", type("ab") + Keys{alt_enter, 'c', enter, 'd'});
  EXPECT_EQ(r.outcome, Outcome::submitted);
  EXPECT_EQ(text_of(r.session.model), "ab\nc");

  // Ctrl+D on empty input gives the single character 4.
  r = run({}, "", Keys{ctrl_d});
  EXPECT_EQ(r.outcome, Outcome::end_of_input);
  EXPECT_EQ(text_of(r.session.model), "\x04");

  // A hook that gives true ends the input with what it left in the model.
  const CtrlCHook stop = [](Term::Model& m) {
    m.lines = {"/stop"};
    m.cursor_col = 1;
    m.cursor_row = 1;
    return true;
  };
  r = run({}, "", type("ab") + Keys{alt_enter, 'c', ctrl_c}, stop);
  EXPECT_EQ(r.outcome, Outcome::submitted);
  EXPECT_EQ(text_of(r.session.model), "/stop");

  // A hook that gives false leaves the editor running; a model it broke is put right.
  const CtrlCHook breaks = [](Term::Model& m) {
    m.lines.clear();
    m.cursor_row = 7;
    m.cursor_col = 9;
    return false;
  };
  r = run({}, "", type("ab") + Keys{ctrl_c, 'x'}, breaks);
  EXPECT_EQ(r.outcome, Outcome::editing);
  EXPECT_EQ(r.session.model.lines, Lines{"x"});
  EXPECT_EQ(r.session.model.cursor_col, 2u);
}

TEST(ApplyKey, RaisesTheDecodingErrorForAnInvalidLine) {
  // Lines that outside code filled with invalid UTF-8 make cursor moves fail with the kit's error.
  Session s = start_session("> ", {});
  s.model.lines = {"a\xff"};
  s.model.cursor_col = 3;
  const CtrlCHook none;
  const std::function<std::string()> clipboard;
  try {
    apply_key(s, key::arrow_left, KeyContext{none, clipboard});
    FAIL() << "no exception";
  } catch (const Term::Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid byte in UTF8 encoded string.");
  }
}

TEST(Remember, SkipsARepeatOfTheLastEntry) {
  const struct {
    const char* name;
    Lines before;
    std::string text;
    Lines after;
  } cases[] = {
      {"Appends", {"a"}, "b", {"a", "b"}},                // A new text is appended.
      {"SkipsRepeat", {"a", "b"}, "b", {"a", "b"}},       // The same text twice is stored once.
      {"OlderRepeat", {"a", "b"}, "a", {"a", "b", "a"}},  // Only the last entry counts.
      {"EmptyOnce", {}, "", {""}},                        // An empty input is stored.
      {"EmptyTwice", {""}, "", {""}},                     // ... but only once in a row.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines history = c.before;
    remember(history, c.text);
    EXPECT_EQ(history, c.after);
  }
}

}  // namespace
}  // namespace line_editor::detail
