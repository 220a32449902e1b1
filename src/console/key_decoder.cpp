#include "console/key_decoder.h"

#include <algorithm>

#include "console/key_codes.h"

namespace line_editor::detail {

namespace {

constexpr Decoded<std::int32_t> kNeedMore{key::none, 0};

// Longer CSI sequences are garbage rather than keys; stop reading them as one.
constexpr std::size_t kMaxSequence = 32;

struct Sequence {
  std::string_view text;
  std::int32_t key;
};

// The text after ESC "[", as xterm, the Linux console, rxvt and tmux send it.
constexpr Sequence kCsiKeys[] = {
    {"A", key::arrow_up},     {"B", key::arrow_down},    {"C", key::arrow_right},  {"D", key::arrow_left},
    {"E", key::numeric_5},    {"H", key::home},          {"F", key::end},          {"1~", key::home},
    {"7~", key::home},        {"4~", key::end},          {"8~", key::end},         {"2~", key::insert},
    {"3~", key::del},         {"5~", key::page_up},      {"6~", key::page_down},   {"11~", key::f1},
    {"12~", key::f1 + 1},     {"13~", key::f1 + 2},      {"14~", key::f1 + 3},     {"15~", key::f1 + 4},
    {"17~", key::f1 + 5},     {"18~", key::f1 + 6},      {"19~", key::f1 + 7},     {"20~", key::f1 + 8},
    {"21~", key::f1 + 9},     {"23~", key::f1 + 10},     {"24~", key::f1 + 11},    {"1;5A", key::ctrl_up},
    {"1;5B", key::ctrl_down}, {"1;5C", key::ctrl_right}, {"1;5D", key::ctrl_left}, {"200~", key::paste_start},
};

// The character after ESC "O". Arrows come this way when the terminal is left in application
// cursor mode.
constexpr Sequence kSs3Keys[] = {
    {"A", key::arrow_up}, {"B", key::arrow_down}, {"C", key::arrow_right}, {"D", key::arrow_left},
    {"H", key::home},     {"F", key::end},        {"P", key::f1},          {"Q", key::f1 + 1},
    {"R", key::f1 + 2},   {"S", key::f1 + 3},
};

template <std::size_t N>
std::int32_t lookup(const Sequence (&table)[N], std::string_view text) {
  for (const Sequence& entry : table) {
    if (entry.text == text) return entry.key;
  }
  return key::unknown;
}

std::int32_t plain_key(char32_t c) {
  switch (c) {
    case 8:
    case 127:
      return key::backspace;
    case 10:
    case 13:
      return key::enter;
    case 0x8D:  // Alt+Enter of a terminal that sets the eighth bit for Alt
      return key::alt_enter;
    default:
      return static_cast<std::int32_t>(c);
  }
}

bool is_final_byte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool is_parameter_byte(unsigned char b) { return b >= 0x20 && b <= 0x3F; }

Decoded<std::int32_t> decode_csi(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 2) return more_may_follow ? kNeedMore : Decoded<std::int32_t>{key::none, 2};
  // The Linux console sends F1 to F5 as ESC "[[A" to ESC "[[E".
  if (bytes[2] == '[') {
    if (bytes.size() == 3) return more_may_follow ? kNeedMore : Decoded<std::int32_t>{key::unknown, 3};
    const char c = bytes[3];
    return {c >= 'A' && c <= 'E' ? key::f1 + (c - 'A') : key::unknown, 4};
  }
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (is_final_byte(b)) return {lookup(kCsiKeys, bytes.substr(2, i - 1)), i + 1};
    // A stray byte breaks the sequence; it is left to start the next key.
    if (!is_parameter_byte(b) || i - 2 >= kMaxSequence) return {key::unknown, i};
  }
  return more_may_follow ? kNeedMore : Decoded<std::int32_t>{key::unknown, bytes.size()};
}

}  // namespace

Decoded<char32_t> decode_char(std::string_view bytes, bool more_may_follow) {
  if (bytes.empty()) return {0, 0};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const Decoded<char32_t> as_byte{lead, 1};
  if (lead < 0x80) return as_byte;
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return as_byte;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= bytes.size()) return more_may_follow ? Decoded<char32_t>{0, 0} : as_byte;
    const auto b = static_cast<unsigned char>(bytes[k]);
    if ((b & 0xC0) != 0x80) return as_byte;
    // Overlong forms, surrogates and values past U+10FFFF show in the second byte.
    if (k == 1 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) || (lead == 0xF0 && b < 0x90) ||
                   (lead == 0xF4 && b > 0x8F))) {
      return as_byte;
    }
    value = (value << 6) | (b & 0x3F);
  }
  return {value, length};
}

Decoded<std::int32_t> decode_key(std::string_view bytes, bool more_may_follow) {
  if (bytes.empty()) return kNeedMore;
  if (bytes[0] != '\x1b') {
    const Decoded<char32_t> c = decode_char(bytes, more_may_follow);
    if (c.used == 0) return kNeedMore;
    return {plain_key(c.value), c.used};
  }
  if (bytes.size() == 1) return more_may_follow ? kNeedMore : Decoded<std::int32_t>{key::esc, 1};
  const char second = bytes[1];
  if (second == '[') return decode_csi(bytes, more_may_follow);
  if (second == 'O') {
    if (bytes.size() == 2) return more_may_follow ? kNeedMore : Decoded<std::int32_t>{key::none, 2};
    return {lookup(kSs3Keys, bytes.substr(2, 1)), 3};
  }
  if (second == '\x1b') {
    // ESC before a whole key is Alt with that key; none of these is used. A
    // run of ESCs is taken in one step rather than one call per byte.
    const std::size_t run = std::min(bytes.find_first_not_of('\x1b'), bytes.size());
    const Decoded<std::int32_t> inner = decode_key(bytes.substr(run - 1), more_may_follow);
    if (inner.used == 0) return kNeedMore;
    return {key::unknown, run - 1 + inner.used};
  }
  if (second >= 'a' && second <= 'z') return {key::alt_letter + second, 2};
  if (second == '\r') return {key::alt_enter, 2};
  if (second == '\x7f' || second == '\b') return {key::alt_backspace, 2};
  // Alt with any other character: take the whole character, so that no part of it is typed.
  const Decoded<char32_t> c = decode_char(bytes.substr(1), more_may_follow);
  if (c.used == 0) return kNeedMore;
  return {key::none, 1 + c.used};
}

}  // namespace line_editor::detail
