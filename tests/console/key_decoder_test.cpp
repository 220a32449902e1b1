#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "console/key_codes.h"

namespace line_editor::detail {
namespace {

struct KeyCase {
  std::string bytes;
  bool more_may_follow;
  std::int32_t key;
  std::size_t used;
};

TEST(DecodeKey, MapsTerminalSequencesToKeyCodes) {
  const KeyCase cases[] = {
      {"", true, key::none, 0},                   // Nothing waiting.
      {"a", true, 'a', 1},                        // A letter is its code point.
      {"\x03", true, key::ctrl_c, 1},             // Ctrl+C arrives as a byte.
      {"\x16", true, key::ctrl_v, 1},             // Ctrl+V.
      {"\x0e", true, key::ctrl_n, 1},             // Ctrl+N.
      {"\r", true, key::enter, 1},                // Enter with ICRNL off.
      {"\n", true, key::enter, 1},                // Ctrl+J.
      {"\x7f", true, key::backspace, 1},          // Backspace of most terminals.
      {"\x08", true, key::backspace, 1},          // Backspace as Ctrl+H.
      {"\t", true, key::tab, 1},                  // Tab.
      {"\xc3\xa9", true, 0xE9, 2},                // A two-byte character.
      {"\xe2\x82\xac", true, 0x20AC, 3},          // A three-byte character.
      {"\xf0\x9f\x98\x80", true, 0x1F600, 4},     // A four-byte character.
      {"\xc2\x8d", true, key::alt_enter, 2},      // Alt+Enter with the eighth bit set.
      {"ab", true, 'a', 1},                       // Only the first key is taken.
      {"\x1b", false, key::esc, 1},               // Esc alone, nothing followed in time.
      {"\x1b\r", true, key::alt_enter, 2},        // Alt+Enter as ESC CR.
      {"\x1b\x7f", true, key::alt_backspace, 2},  // Alt+Backspace as ESC DEL ...
      {"\x1b\x08", true, key::alt_backspace, 2},  // ... and as ESC Ctrl+H.
      {"\x01", true, key::ctrl_a, 1},             // Ctrl+letters come as their bytes.
      {"\x17", true, key::ctrl_w, 1},
      {"\x1bx", true, key::alt_letter + 'x', 2},  // Alt+letter.
      {"\x1bX", true, key::none, 2},              // Alt+upper-case letter is not a key.
      {"\x1b\xc3\xa9", true, key::none, 3},       // Alt+é takes the whole character.
      {"\x1b[A", true, key::arrow_up, 3},         // Arrows.
      {"\x1b[B", true, key::arrow_down, 3},
      {"\x1b[C", true, key::arrow_right, 3},
      {"\x1b[D", true, key::arrow_left, 3},
      {"\x1bOA", true, key::arrow_up, 3},  // Arrows in application cursor mode.
      {"\x1bOD", true, key::arrow_left, 3},
      {"\x1b[E", true, key::numeric_5, 3},  // Keypad 5.
      {"\x1b[H", true, key::home, 3},       // Home and End of xterm.
      {"\x1b[F", true, key::end, 3},
      {"\x1bOH", true, key::home, 3},  // Home and End in application mode.
      {"\x1bOF", true, key::end, 3},
      {"\x1b[1~", true, key::home, 4},  // Home and End of the Linux console and tmux.
      {"\x1b[4~", true, key::end, 4},
      {"\x1b[7~", true, key::home, 4},  // Home and End of rxvt.
      {"\x1b[8~", true, key::end, 4},
      {"\x1b[2~", true, key::insert, 4},   // Insert.
      {"\x1b[3~", true, key::del, 4},      // Delete.
      {"\x1b[5~", true, key::page_up, 4},  // Page keys.
      {"\x1b[6~", true, key::page_down, 4},
      {"\x1bOP", true, key::f1, 3},  // F1-F4 of xterm.
      {"\x1bOS", true, key::f1 + 3, 3},
      {"\x1b[[A", true, key::f1, 4},         // F1 of the Linux console.
      {"\x1b[15~", true, key::f1 + 4, 5},    // F5.
      {"\x1b[24~", true, key::f12, 5},       // F12.
      {"\x1b[1;5A", true, key::ctrl_up, 6},  // Ctrl+arrows.
      {"\x1b[1;5D", true, key::ctrl_left, 6},
      {"\x1b[1;5C", true, key::ctrl_right, 6},
      {"\x1b[200~", true, key::paste_start, 6},  // Start of a bracketed paste.
      {"\x1b[1;2A", true, key::unknown, 6},      // Shift+Up is not a key here.
      {"\x1b[99~x", true, key::unknown, 5},      // Unknown sequence; the next key is left.
      {"\x1b[A\x1b[B", true, key::arrow_up, 3},  // Two keys: only the first is taken.
      {"\x1b\x1b[A", true, key::unknown, 4},     // Alt+Up, taken whole.
      {"\x1b[1\x1b", true, key::unknown, 3},     // A sequence broken by ESC stops before it.
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const Decoded<std::int32_t> d = decode_key(c.bytes, c.more_may_follow);
    EXPECT_EQ(d.value, c.key);
    EXPECT_EQ(d.used, c.used);
  }
}

TEST(DecodeKey, WaitsForTheRestOfASplitSequence) {
  // Each row is the start of a key; with more to come it asks for more, and once nothing more
  // came it decides on what is there.
  const KeyCase cases[] = {
      {"\x1b", true, key::esc, 1},          // Esc, or the start of a sequence.
      {"\x1b[", true, key::none, 2},        // Alt+[ when nothing follows.
      {"\x1bO", true, key::none, 2},        // Alt+O when nothing follows.
      {"\x1b[1", true, key::unknown, 3},    // A cut-off Home.
      {"\x1b[1;5", true, key::unknown, 5},  // A cut-off Ctrl+arrow.
      {"\x1b[200", true, key::unknown, 5},  // A cut-off paste start.
      {"\x1b[[", true, key::unknown, 3},    // A cut-off Linux console F-key.
      {"\x1b\x1b", true, key::unknown, 2},  // Esc twice.
      {"\xe2\x82", true, 0xE2, 1},          // A cut-off character: its first byte alone.
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const Decoded<std::int32_t> waiting = decode_key(c.bytes, true);
    EXPECT_EQ(waiting.used, 0u);
    EXPECT_EQ(waiting.value, key::none);
    const Decoded<std::int32_t> d = decode_key(c.bytes, false);
    EXPECT_EQ(d.value, c.key);
    EXPECT_EQ(d.used, c.used);
  }
}

TEST(DecodeKey, TakesALongRunOfEscapesAsOneKey) {
  // Ten million ESCs before a key: one unknown key covering all of them, decided without a
  // call per byte (a call per byte overflowed the stack).
  const std::string run(10'000'000, '\x1b');
  const Decoded<std::int32_t> alt_a = decode_key(run + "a", false);
  EXPECT_EQ(alt_a.value, key::unknown);
  EXPECT_EQ(alt_a.used, run.size() + 1);
  const Decoded<std::int32_t> escapes = decode_key(run, false);
  EXPECT_EQ(escapes.value, key::unknown);
  EXPECT_EQ(escapes.used, run.size());
  EXPECT_EQ(decode_key(run, true).used, 0u);
}

TEST(DecodeChar, GivesInvalidBytesAsThemselves) {
  struct CharCase {
    std::string bytes;
    char32_t value;
    std::size_t used;
  };
  const CharCase cases[] = {
      {"\x80", 0x80, 1},              // A stray continuation byte.
      {"\xc0\xaf", 0xC0, 1},          // An overlong '/'.
      {"\xe0\x80\xaf", 0xE0, 1},      // An overlong three-byte form.
      {"\xed\xa0\x80", 0xED, 1},      // A surrogate.
      {"\xf4\x90\x80\x80", 0xF4, 1},  // Past U+10FFFF.
      {"\xc3"
       "a",
       0xC3, 1},                          // A lead byte without its continuation.
      {"\xff", 0xFF, 1},                  // Never valid in UTF-8.
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},  // The last code point is valid.
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const Decoded<char32_t> d = decode_char(c.bytes, false);
    EXPECT_EQ(d.value, c.value);
    EXPECT_EQ(d.used, c.used);
  }
}

}  // namespace
}  // namespace line_editor::detail
