/*
 * Polls the descriptor, gathers raw bytes in pending_ and hands them to the decoder until it
 * reports a complete key or character. Reads go through fill, which takes one byte at a time for
 * keys and a whole block for pastes. What follows a paste's end marker stays in pending_ and is
 * used up before the descriptor is read again.
 */
#include "console/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/key_codes.h"
#include "console/key_decoder.h"
#include "console/term_exception.h"

namespace line_editor::detail {

namespace {

constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::size_t kPasteBlock = 64 * 1024;

std::string system_error(const char* call) { return std::string(call) + " failed: " + std::strerror(errno); }

// How many bytes at the end of `text` could be the start of the paste's end marker.
std::size_t partial_end(std::string_view text) {
  // A whole marker was already searched for, so at most its first 5 bytes can match here; text
  // ending in ESC "[2" gives 3.
  for (std::size_t k = std::min(text.size(), kPasteEnd.size() - 1); k > 0; --k) {
    if (text.substr(text.size() - k) == kPasteEnd.substr(0, k)) return k;
  }
  return 0;
}

}  // namespace

KeyReader::KeyReader(int fd, std::chrono::milliseconds sequence_wait, std::chrono::milliseconds paste_wait)
    : fd_(fd), sequence_wait_(sequence_wait), paste_wait_(paste_wait) {}

bool KeyReader::fill(std::chrono::milliseconds timeout, std::size_t max) {
  pollfd p{fd_, POLLIN, 0};
  while (true) {
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready == 0) return false;
    if (ready < 0) {
      // A signal restarts the wait with the full timeout.
      if (errno == EINTR) continue;
      throw Term::Exception(system_error("poll()"));
    }
    char buffer[kPasteBlock];
    const ssize_t n = ::read(fd_, buffer, std::min(max, sizeof buffer));
    if (n > 0) {
      pending_.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    // At end of input poll() keeps reporting ready, so returning false here would look like an
    // idle terminal forever.
    if (n == 0) throw Term::Exception("The terminal's input has ended.");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    throw Term::Exception(system_error("read()"));
  }
}

bool KeyReader::wait(std::chrono::milliseconds timeout) {
  // poll() cannot see bytes already taken into pending_; without this check, keys kept after a
  // paste would sit until the next key press.
  if (!pending_.empty()) return true;
  pollfd p{fd_, POLLIN, 0};
  while (true) {
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready >= 0) return ready > 0;
    if (errno != EINTR) throw Term::Exception(system_error("poll()"));
  }
}

std::int32_t KeyReader::read_key() {
  if (pending_.empty() && !fill(std::chrono::milliseconds(0), 1)) return key::none;
  while (true) {
    Decoded<std::int32_t> d = decode_key(pending_, true);
    // When no further byte comes within sequence_wait_, the same bytes are decoded as final: a
    // lone ESC becomes key::esc. Otherwise the loop tries again with one byte more.
    if (d.used == 0 && !fill(sequence_wait_, 1)) d = decode_key(pending_, false);
    if (d.used > 0) {
      pending_.erase(0, d.used);
      return d.value;
    }
  }
}

bool KeyReader::read_raw(char32_t& out) {
  if (pending_.empty() && !fill(std::chrono::milliseconds(0), 1)) return false;
  while (true) {
    Decoded<char32_t> d = decode_char(pending_, true);
    if (d.used == 0 && !fill(sequence_wait_, 1)) d = decode_char(pending_, false);
    if (d.used > 0) {
      pending_.erase(0, d.used);
      out = d.value;
      return true;
    }
  }
}

std::string KeyReader::read_paste() {
  std::string text;
  while (true) {
    const std::size_t end = pending_.find(kPasteEnd);
    if (end != std::string::npos) {
      text.append(pending_, 0, end);
      pending_.erase(0, end + kPasteEnd.size());
      return text;
    }
    // A marker split across reads must stay whole in pending_: "abc" ESC "[20" moves "abc" to the
    // text and holds back 4 bytes.
    const std::size_t keep = partial_end(pending_);
    text.append(pending_, 0, pending_.size() - keep);
    pending_.erase(0, pending_.size() - keep);
    if (!fill(paste_wait_, kPasteBlock)) {
      // The paste ended without its marker, so the held-back bytes count as text.
      text += pending_;
      pending_.clear();
      return text;
    }
  }
}

}  // namespace line_editor::detail
