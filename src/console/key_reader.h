#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace line_editor::detail {

/// Reads keys from a terminal's file descriptor without blocking. Keys are read byte by byte, so
/// that nothing after a key is taken from the terminal; only a bracketed paste is read in
/// blocks, and what follows its end is kept for the next keys.
/// Read failures throw Term::Exception with the system's reason.
class KeyReader {
 public:
  /// `sequence_wait`: how long to wait for the rest of an escape sequence or character that
  /// arrived in parts; `paste_wait`: how long a paste may pause before it counts as ended.
  explicit KeyReader(int fd, std::chrono::milliseconds sequence_wait = std::chrono::milliseconds(50),
                     std::chrono::milliseconds paste_wait = std::chrono::milliseconds(1000));

  /// True when input is waiting, after waiting up to `timeout` for it.
  bool wait(std::chrono::milliseconds timeout);

  /// One key code (console/key_codes.h), or key::none when nothing is waiting.
  std::int32_t read_key();

  /// One character (UTF-8 decoded; an invalid byte as its own value); false when none waits.
  bool read_raw(char32_t& out);

  /// Takes bytes that were read from the terminal elsewhere (keys that came while the cursor
  /// position was asked for) as input that arrived after what is waiting here.
  void keep(std::string_view bytes) { pending_.append(bytes); }

  /// After key::paste_start: the pasted bytes up to ESC "[201~", which is taken away too. When
  /// the end never comes, what arrived until input paused for `paste_wait`.
  std::string read_paste();

 private:
  bool fill(std::chrono::milliseconds timeout, std::size_t max);

  int fd_;
  std::chrono::milliseconds sequence_wait_;
  std::chrono::milliseconds paste_wait_;
  std::string pending_;
};

}  // namespace line_editor::detail
