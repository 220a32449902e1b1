#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/log.h"
#include "console/term_escape.h"
#include "pty/pty.h"

namespace {

using Term::RGB;

std::string rgb_text(const std::vector<RGB>& colors) {
  std::string out;
  for (const RGB& c : colors)
    out += std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + " ";
  return out;
}

TEST(MakeGradient, RunsFromKeyColourToKeyColour) {
  struct Case {
    const char* name;
    std::vector<RGB> keys;
    std::size_t n;
    std::vector<RGB> expected;
  };
  const Case cases[] = {
      // The banner's colours: c = 8, one segment, channel = (to - from) * e / 7 + from, truncated.
      {"two colours, n = 8",
       {{255, 15, 125}, {125, 40, 255}},
       8,
       {{255, 15, 125},
        {236, 18, 143},
        {217, 22, 162},
        {199, 25, 180},
        {180, 29, 199},
        {162, 32, 217},
        {143, 36, 236},
        {125, 40, 255}}},
      // c = 4: entries 0-3 and 4-7 are the two segments, entry 8 restarts the last one.
      {"three colours, n = 9",
       {{0, 0, 0}, {90, 180, 30}, {255, 255, 255}},
       9,
       {{0, 0, 0},
        {30, 60, 10},
        {60, 120, 20},
        {90, 180, 30},
        {90, 180, 30},
        {145, 205, 105},
        {200, 230, 180},
        {255, 255, 255},
        {90, 180, 30}}},
      // c = 2: both ends of each segment only, and entry 4 restarts the last segment.
      {"three colours, n = 5",
       {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
       5,
       {{10, 20, 30}, {40, 50, 60}, {40, 50, 60}, {70, 80, 90}, {40, 50, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rgb_text(Log::make_gradient(c.keys, c.n)), rgb_text(c.expected));
  }
}

TEST(MakeGradient, RefusesSegmentsShorterThanTwoEntries) {
  // One entry per segment would divide by zero.
  EXPECT_THROW(Log::make_gradient({{0, 0, 0}, {9, 9, 9}}, 1), std::invalid_argument);
  EXPECT_THROW(Log::make_gradient({{0, 0, 0}, {9, 9, 9}, {1, 1, 1}}, 3), std::invalid_argument);
  EXPECT_THROW(Log::make_gradient({{0, 0, 0}}, 5), std::invalid_argument);
}

const std::string kReset = "\033[39m\033[49m\033[K\033[0m";

std::string fg(int r, int g, int b) {
  return "\033[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m";
}

std::string printed(const std::function<void()>& body) {
  test::PtyOptions options;
  options.env["COLORTERM"] = "truecolor";
  test::Pty pty = test::Pty::run(body, options);
  EXPECT_EQ(pty.wait_exit(), 0);
  return pty.output();
}

TEST(PrintGradient, PiecesAndTheirColours) {
  const RGB red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  struct Case {
    const char* name;
    std::string text;
    std::vector<RGB> colors;
    bool by_line;
    std::string expected;
  };
  const Case cases[] = {
      {"no colours: the text as it is", "plain", {}, false, "plain"},
      {"empty text", "", {red, green}, false, ""},
      {"one colour: the whole text in it", "ab\ncd", {green}, true, fg(0, 255, 0) + "ab\r\ncd" + kReset},
      {"one byte over two colours: the last colour", "x", {red, green}, false, fg(0, 255, 0) + "x" + kReset},
      {"as many bytes as colours: byte by byte, the last in the last colour",
       "abc",
       {red, green, blue},
       false,
       fg(255, 0, 0) + "a" + kReset + fg(0, 255, 0) + "b" + kReset + fg(0, 0, 255) + "c" + kReset},
      {"by character over a gradient of four",
       "abcd",
       {red, blue},
       false,
       fg(255, 0, 0) + "a" + kReset + fg(170, 0, 85) + "b" + kReset + fg(85, 0, 170) + "c" + kReset +
           fg(0, 0, 255) + "d" + kReset},
      {"by line, three lines over two colours: a gradient of three",
       "aa\nbb\ncc",
       {red, blue},
       true,
       fg(255, 0, 0) + "aa" + kReset + "\r\n" + fg(127, 0, 127) + "bb" + kReset + "\r\n" + fg(0, 0, 255) +
           "cc" + kReset},
      {"by line, one line: the first colour", "abcdef", {red, blue}, true, fg(255, 0, 0) + "abcdef" + kReset},
      {"by line, fewer lines than steps: key colours, the last line in the last",
       "ab\ncd",
       {red, green, blue},
       true,
       fg(255, 0, 0) + "ab" + kReset + "\r\n" + fg(0, 0, 255) + "cd" + kReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(printed([&] { Log::print_gradient(c.text, c.colors, c.by_line); }), c.expected);
  }
}

TEST(PrintStopLine, RedSignThenRedToYellowText) {
  const std::string sign = fg(255, 50, 50) + "\xE2\x82\xAA " + kReset;
  const std::string text = fg(255, 50, 50) + "a" + kReset + fg(255, 255, 50) + "b" + kReset;
  EXPECT_EQ(printed([] { Log::print_stop_line("ab"); }), sign + text + "\r\n");
  EXPECT_EQ(printed([] { Log::print_stop_line("ab", false); }), sign + text);
}

}  // namespace
