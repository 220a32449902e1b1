#pragma once

#include <cstdint>
#include <string>

namespace Term {

struct RGB {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend constexpr bool operator==(const RGB&, const RGB&) = default;
};

/// An RGB triple or a 4-bit colour code (0-7 normal, 9 default, 60-67 bright).
class Color {
 public:
  enum class Name : std::uint8_t {
    Black = 0,
    Red = 1,
    Green = 2,
    Yellow = 3,
    Blue = 4,
    Magenta = 5,
    Cyan = 6,
    White = 7,
    Default = 9,
    Gray = 60,
    BrightRed = 61,
    BrightGreen = 62,
    BrightYellow = 63,
    BrightBlue = 64,
    BrightMagenta = 65,
    BrightCyan = 66,
    BrightWhite = 67,
  };

  constexpr Color(Name name) : is_rgb_(false), name_(name) {}
  constexpr Color(RGB rgb) : is_rgb_(true), rgb_(rgb) {}
  constexpr Color(std::uint8_t r, std::uint8_t g, std::uint8_t b) : is_rgb_(true), rgb_{r, g, b} {}

  constexpr bool is_rgb() const { return is_rgb_; }
  /// Meaningful only when is_rgb().
  constexpr RGB rgb() const { return rgb_; }
  /// Meaningful only when !is_rgb().
  constexpr Name name() const { return name_; }

  friend constexpr bool operator==(const Color&, const Color&) = default;

 private:
  bool is_rgb_;
  Name name_ = Name::Default;
  RGB rgb_{};
};

/// True when COLORTERM is "truecolor" or "24bit": RGB is then sent as 24-bit colour,
/// otherwise as the nearest entry of the 256-colour palette. Read at every call.
bool truecolor();

/// The index (16-255) of the palette entry nearest to `rgb`: the 6x6x6 cube and the grey ramp.
/// Entries 0-15 are left out, since terminals give them different colours.
std::uint8_t palette_index(RGB rgb);

/// The escape string that sets the foreground colour: ESC[30+c m for a 4-bit code,
/// ESC[38;2;r;g;b m or ESC[38;5;n m for RGB.
std::string fg_color(const Color& color);

/// Like fg_color with 40+c and 48; the string ends with erase-to-end-of-line, ESC[K.
std::string bg_color(const Color& color);

/// ESC[0m: every attribute back to the default.
std::string reset_style();

}  // namespace Term
