#pragma once

#include <cstdint>

// Key codes of line_editor::read_key. Printable characters are their own code points; special
// keys lie above U+10FFFF so that they never collide with a character. Negative codes are not
// keys: -1 means that nothing is waiting, other negative codes are sequences that are not known.
namespace line_editor::key {

inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t unknown = -2;

inline constexpr std::int32_t ctrl_a = 1;
inline constexpr std::int32_t ctrl_c = 3;
inline constexpr std::int32_t ctrl_d = 4;
inline constexpr std::int32_t ctrl_e = 5;
inline constexpr std::int32_t backspace = 8;
inline constexpr std::int32_t tab = 9;
inline constexpr std::int32_t enter = 10;
inline constexpr std::int32_t ctrl_k = 11;
inline constexpr std::int32_t ctrl_l = 12;
inline constexpr std::int32_t ctrl_n = 14;
inline constexpr std::int32_t ctrl_u = 21;
inline constexpr std::int32_t ctrl_v = 22;
inline constexpr std::int32_t ctrl_w = 23;
inline constexpr std::int32_t esc = 27;
inline constexpr std::int32_t del = 127;

inline constexpr std::int32_t alt_enter = 0x110000;
inline constexpr std::int32_t arrow_left = 0x110001;
inline constexpr std::int32_t arrow_right = 0x110002;
inline constexpr std::int32_t arrow_up = 0x110003;
inline constexpr std::int32_t arrow_down = 0x110004;
inline constexpr std::int32_t ctrl_up = 0x110005;
inline constexpr std::int32_t ctrl_down = 0x110006;
inline constexpr std::int32_t ctrl_right = 0x110007;
inline constexpr std::int32_t ctrl_left = 0x110008;
inline constexpr std::int32_t numeric_5 = 0x110009;
inline constexpr std::int32_t home = 0x11000A;
inline constexpr std::int32_t insert = 0x11000B;
inline constexpr std::int32_t end = 0x11000C;
inline constexpr std::int32_t page_up = 0x11000D;
inline constexpr std::int32_t page_down = 0x11000E;
/// F1 + n - 1 is Fn, for n from 1 to 12.
inline constexpr std::int32_t f1 = 0x11000F;
inline constexpr std::int32_t f12 = 0x11001A;
/// ESC followed by Backspace.
inline constexpr std::int32_t alt_backspace = 0x11001B;
/// The start of a bracketed paste (ESC[200~); the pasted bytes follow up to ESC[201~.
inline constexpr std::int32_t paste_start = 0x110100;
/// Alt + a lower-case letter is alt_letter + the letter.
inline constexpr std::int32_t alt_letter = 0x200000;
inline constexpr std::int32_t alt_b = alt_letter + 'b';
inline constexpr std::int32_t alt_f = alt_letter + 'f';

}  // namespace line_editor::key
