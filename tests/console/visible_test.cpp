/*
 * Feeds Log::visible a table of texts and compares the results exactly: control characters,
 * direction overrides and invalid UTF-8 must become printable marks, while ordinary text passes
 * unchanged.
 */
#include <string>

#include <gtest/gtest.h>

#include "console/visible.h"

namespace {

TEST(Visible, ShowsWhatTheTerminalWouldActOn) {
  struct Case {
    const char* name;
    // A std::string and not a C string, because one case has a NUL inside and gives its length
    // explicitly.
    std::string text;
    std::string shown;
  };
  // A caret mark is the control code with bit 0x40 flipped: 0x07 gives 0x47, "G", and 0x7f gives
  // 0x3f, "?". Some literals are split because a hex escape would swallow a following hex digit.
  const Case cases[] = {
      {"plain text with line feed and tab", "Hello\n\tworld", "Hello\n\tworld"},
      {"other scripts and emoji unchanged", "Grüße, 日本語, שלום, 😀", "Grüße, 日本語, שלום, 😀"},
      // The clipboard (OSC 52) and the title (OSC 0), ended by BEL and by ST.
      {"OSC 52", "\x1b]52;c;aGk=\x07", "^[]52;c;aGk=^G"},
      {"title ended by ST", "\x1b]0;pwned\x1b\\", "^[]0;pwned^[\\"},
      {"hidden text", "\x1b[8msecret\x1b[0m", "^[[8msecret^[[0m"},
      {"carriage return and backspace", "ok\rYou: \b", "ok^MYou: ^H"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a^@b^?"},
      {"C1 CSI and OSC", "\xc2\x9b" "2J\xc2\x9d" "0;x", "<U+009B>2J<U+009D>0;x"},
      {"right-to-left override and isolate", "a\xe2\x80\xae" "b\xe2\x81\xa7" "c", "a<U+202E>b<U+2067>c"},
      // Marks that only steer right-to-left text keep working.
      {"right-to-left mark kept", "\xe2\x80\x8f", "\xe2\x80\x8f"},
      {"Latin-1 byte", "caf\xe9!", "caf<E9>!"},
      {"sequence cut short", "x\xe6\x97", "x<E6><97>"},
      {"overlong slash", "\xc0\xaf", "<C0><AF>"},
      {"surrogate", "\xed\xa0\x80", "<ED><A0><80>"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "<F4><90><80><80>"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shown = Log::visible(c.text);
    EXPECT_EQ(shown, c.shown);
    // The marks are themselves plain text, so a second pass must change nothing.
    EXPECT_EQ(Log::visible(shown), shown);
  }
}

}  // namespace
