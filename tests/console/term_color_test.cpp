#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "console/term_color.h"

namespace {

// Sets COLORTERM (or removes it) for one test and puts the old value back.
class ColorTermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = ::getenv("COLORTERM")) saved_ = old;
  }
  void TearDown() override {
    if (saved_)
      ::setenv("COLORTERM", saved_->c_str(), 1);
    else
      ::unsetenv("COLORTERM");
  }
  static void set(const char* value) {
    if (value)
      ::setenv("COLORTERM", value, 1);
    else
      ::unsetenv("COLORTERM");
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(ColorTermTest, TrueColourOnlyForTheTwoKnownValues) {
  struct Case {
    const char* value;
    bool truecolor;
  };
  const Case cases[] = {
      {"truecolor", true},   // the common spelling
      {"24bit", true},       // the other one in use
      {nullptr, false},      // unset
      {"", false},           // empty
      {"TRUECOLOR", false},  // the comparison is exact
      {"256color", false},   // not true colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    set(c.value);
    EXPECT_EQ(Term::truecolor(), c.truecolor);
    EXPECT_EQ(Term::fg_color(Term::Color(125, 225, 255)),
              c.truecolor ? "\033[38;2;125;225;255m" : "\033[38;5;117m");
  }
}

TEST_F(ColorTermTest, EscapeStringsOfCodesAndRgb) {
  set("truecolor");
  struct Case {
    Term::Color color;
    const char* fg;
    const char* bg;
  };
  const Case cases[] = {
      {Term::Color::Name::Red, "\033[31m", "\033[41m\033[K"},                // normal colour
      {Term::Color::Name::Yellow, "\033[33m", "\033[43m\033[K"},             // normal colour
      {Term::Color::Name::Default, "\033[39m", "\033[49m\033[K"},            // the terminal's default
      {Term::Color::Name::Gray, "\033[90m", "\033[100m\033[K"},              // bright black
      {Term::Color::Name::BrightWhite, "\033[97m", "\033[107m\033[K"},       // last bright code
      {Term::Color(0, 0, 0), "\033[38;2;0;0;0m", "\033[48;2;0;0;0m\033[K"},  // RGB lower bound
      {Term::Color(255, 200, 0), "\033[38;2;255;200;0m", "\033[48;2;255;200;0m\033[K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fg + 1);
    EXPECT_EQ(Term::fg_color(c.color), c.fg);
    EXPECT_EQ(Term::bg_color(c.color), c.bg);
  }
  EXPECT_EQ(Term::reset_style(), "\033[0m");
}

TEST_F(ColorTermTest, WithoutTrueColourRgbUsesThePalette) {
  set(nullptr);
  EXPECT_EQ(Term::fg_color(Term::Color(255, 0, 0)), "\033[38;5;196m");
  EXPECT_EQ(Term::bg_color(Term::Color(255, 0, 0)), "\033[48;5;196m\033[K");
}

TEST(PaletteIndex, NearestCubeOrGreyEntry) {
  struct Case {
    Term::RGB rgb;
    int index;
  };
  const Case cases[] = {
      {{0, 0, 0}, 16},         // cube corner, black
      {{255, 255, 255}, 231},  // cube corner, white
      {{255, 0, 0}, 196},      // pure red
      {{128, 128, 128}, 244},  // mid grey: the grey ramp (128) beats the cube (135)
      {{8, 8, 8}, 232},        // first grey
      {{238, 238, 238}, 255},  // last grey
      {{255, 200, 0}, 220},    // the choice colour: #ffd700
      {{125, 225, 255}, 117},  // the path colour: #87d7ff
      {{70, 200, 255}, 81},    // the key colour: #5fd7ff
      {{95, 135, 175}, 67},    // exactly on cube levels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rgb.r) + "," + std::to_string(c.rgb.g) + "," + std::to_string(c.rgb.b));
    EXPECT_EQ(Term::palette_index(c.rgb), c.index);
  }
}

}  // namespace
