/*
 * Prints error output once and counts its exact repeats. A different text, or a round that printed
 * nothing, makes flush() report the count.
 */
#include "translator/error_lines.h"

#include <iostream>
#include <sstream>

#include "console/log.h"

namespace translator {

namespace {

// Points standard output at a string while it lives.
class Capture {
 public:
  Capture() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~Capture() { std::cout.rdbuf(previous_); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* previous_;
};

}  // namespace

void ErrorLines::print(const std::function<void()>& print) {
  std::string text;
  {
    // The block ends the capture before the text is written below; otherwise it would land in the
    // buffer.
    Capture capture;
    print();
    text = capture.text();
  }
  if (text.empty()) return;
  printed_in_round_ = true;
  if (text == last_) {
    ++repeats_;
    return;
  }
  // The count belongs to the previous text, so A, A, A, B prints A, "2 more times", B.
  flush();
  std::cout << text << std::flush;
  last_ = std::move(text);
}

void ErrorLines::end_round() {
  if (!printed_in_round_) {
    flush();
    last_.clear();
  }
  printed_in_round_ = false;
}

void ErrorLines::flush() {
  if (repeats_ == 0) return;
  Log::error("(the same error " + std::to_string(repeats_) + (repeats_ == 1 ? " more time)" : " more times)"));
  repeats_ = 0;
}

}  // namespace translator
