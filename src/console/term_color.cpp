/*
 * Turns a Color into the escape string that selects it. Both public colour functions go through
 * sgr, which writes a 4-bit code directly and sends RGB either as 24-bit values or as a palette
 * index, depending on the environment at the time of the call. The index is found by comparing the
 * nearest cube colour with the nearest grey.
 */
#include "console/term_color.h"

#include <cstdlib>
#include <cstring>

namespace Term {
namespace {

// The levels of the 6x6x6 cube of the xterm palette (entries 16-231).
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The strict comparison keeps the lower level on a tie: 115 is 20 away from both 95 and 135 and
// gives index 1, level 95.
int nearest_cube_level(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  return best;
}

// Squared distance, which orders colours like the real one without a root. The largest value, 3 *
// 255 * 255 = 195075, fits an int.
int distance(int r, int g, int b, RGB rgb) {
  return (r - rgb.r) * (r - rgb.r) + (g - rgb.g) * (g - rgb.g) + (b - rgb.b) * (b - rgb.b);
}

std::string sgr(int first, const Color& color) {
  // The code is added to the base: Gray (60) gives 30 + 60 = 90 as foreground and 40 + 60 = 100 as
  // background.
  if (!color.is_rgb()) return "\033[" + std::to_string(first + static_cast<int>(color.name())) + "m";
  const RGB rgb = color.rgb();
  // 38 / 48 select an extended foreground / background colour.
  const std::string extended = "\033[" + std::to_string(first + 8);
  if (truecolor())
    return extended + ";2;" + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) + ";" +
           std::to_string(rgb.b) + "m";
  return extended + ";5;" + std::to_string(palette_index(rgb)) + "m";
}

}  // namespace

bool truecolor() {
  const char* value = std::getenv("COLORTERM");
  return value != nullptr && (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0);
}

// For 128,128,128 each channel is nearest to cube level 135 (index 2), so the cube entry is 16 +
// 72 + 12 + 2 = 102 at distance 147. The grey step is 12, level 128 at distance 0, so the result
// is 244.
std::uint8_t palette_index(RGB rgb) {
  const int ri = nearest_cube_level(rgb.r), gi = nearest_cube_level(rgb.g), bi = nearest_cube_level(rgb.b);
  const int cube = 16 + 36 * ri + 6 * gi + bi;
  const int cube_distance = distance(kCubeLevels[ri], kCubeLevels[gi], kCubeLevels[bi], rgb);

  // The grey ramp, entries 232-255, holds the levels 8, 18, ..., 238.
  const int average = (rgb.r + rgb.g + rgb.b) / 3;
  // Adding 5 before the division rounds to the nearest step: an average of 13 gives step 1, level
  // 18.
  int step = (average - 8 + 5) / 10;
  if (step < 0) step = 0;
  // Averages near white run past the ramp: 255 gives step 25, which is cut to 23, the last entry.
  if (step > 23) step = 23;
  const int grey = 8 + 10 * step;
  const int grey_distance = distance(grey, grey, grey, rgb);

  // On equal distances the cube entry wins. The largest result is 232 + 23 = 255, so the cast
  // loses nothing.
  return static_cast<std::uint8_t>(grey_distance < cube_distance ? 232 + step : cube);
}

std::string fg_color(const Color& color) { return sgr(30, color); }

// The erase must follow the colour: terminals that erase with the current background then paint
// the rest of the row in it.
std::string bg_color(const Color& color) { return sgr(40, color) + "\033[K"; }

std::string reset_style() { return "\033[0m"; }

}  // namespace Term
