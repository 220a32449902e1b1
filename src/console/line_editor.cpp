#include "console/line_editor.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "console/clipboard.h"
#include "console/edit_model.h"
#include "console/editor_view.h"
#include "console/key_codes.h"
#include "console/key_reader.h"
#include "console/term_escape.h"
#include "console/term_exception.h"
#include "console/term_tty.h"
#include "console/term_window.h"

namespace line_editor {

namespace {

constexpr std::chrono::milliseconds kPollInterval(10);
constexpr Term::Size kFallbackSize{25, 80};

void write_out(const std::string& text) {
  std::cout << text;
  std::cout.flush();
}

// The terminal's own paste arrives marked while this lives, so that it is not read as keys.
class BracketedPaste {
 public:
  BracketedPaste() { write_out(Term::bracketed_paste_on()); }
  ~BracketedPaste() {
    std::cout << Term::bracketed_paste_off();
    std::cout.flush();
  }
  BracketedPaste(const BracketedPaste&) = delete;
  BracketedPaste& operator=(const BracketedPaste&) = delete;
};

Term::Size size_or_fallback() {
  try {
    const Term::Size size = Term::screen_size();
    if (size.rows > 0 && size.cols > 0) return size;
  } catch (const Term::Exception&) {
  }
  return kFallbackSize;
}

class Editor {
 public:
  Editor(const std::string& prompt, std::vector<std::string>& history, const CtrlCHook& on_ctrl_c)
      : history_(history),
        on_ctrl_c_(on_ctrl_c),
        session_(detail::start_session(prompt, history)),
        keys_(STDIN_FILENO),
        size_(size_or_fallback()),
        window_(size_.cols, 1),
        view_(start_row(), size_.rows) {}

  std::string run() {
    draw();
    while (true) {
      if (!keys_.wait(kPollInterval)) {
        follow_resize();
        continue;
      }
      const std::int32_t k = keys_.read_key();
      detail::Outcome outcome = detail::Outcome::editing;
      if (k == key::paste_start) {
        detail::paste(session_.model, keys_.read_paste());
      } else if (k >= 0) {
        outcome = detail::apply_key(session_, k, detail::KeyContext{on_ctrl_c_, clipboard_});
      }
      if (outcome == detail::Outcome::submitted) {
        draw();
        write_out(view_.finish(window_));
        std::string text = detail::text_of(session_.model);
        detail::remember(history_, text);
        return text;
      }
      if (outcome == detail::Outcome::end_of_input) {
        write_out(view_.finish(window_));
        std::string text = detail::text_of(session_.model);
        history_.push_back(text);
        return text;
      }
      // Keys that arrive together (a held key, a paste without brackets) are drawn once.
      if (!keys_.wait(std::chrono::milliseconds(0))) {
        follow_resize();
        draw();
      }
    }
  }

 private:
  // The screen row where the input begins: the cursor's row, or the next one when something
  // stands before the cursor on its row, so that the drawing does not overwrite it.
  long start_row() {
    std::cout.flush();
    try {
      const Term::Position at = Term::query_cursor();
      if (at.col <= 1) return static_cast<long>(at.row);
      write_out("\r\n");
      return static_cast<long>(std::min(at.row + 1, size_.rows));
    } catch (const Term::Exception&) {
      return 1;
    }
  }

  void draw() {
    window_.print_model(session_.model);
    write_out(view_.update(window_));
  }

  // A new width wraps differently, and the terminal may have moved or rewrapped what was shown:
  // find the drawing again from the cursor, clear it and draw it anew.
  void follow_resize() {
    const Term::Size now = size_or_fallback();
    if (now.rows == size_.rows && now.cols == size_.cols) return;
    size_ = now;
    long cursor_row = view_.top() + static_cast<long>(window_.cursor_y()) - 1;
    try {
      cursor_row = static_cast<long>(Term::query_cursor().row);
    } catch (const Term::Exception&) {
    }
    const long top = cursor_row - static_cast<long>(window_.cursor_y()) + 1;
    window_ = Term::Window(size_.cols, 1);
    view_.reset(top, size_.rows);
    write_out(Term::cursor_move(static_cast<std::size_t>(std::max(view_.top(), 1L)), 1) +
              Term::erase_to_end_of_screen());
    draw();
  }

  std::vector<std::string>& history_;
  const CtrlCHook& on_ctrl_c_;
  const std::function<std::string()> clipboard_ = clipboard::get_text;
  detail::Session session_;
  detail::KeyReader keys_;
  Term::Size size_;
  Term::Window window_;
  detail::View view_;
};

}  // namespace

std::string read(const std::string& prompt, std::vector<std::string>& history, const CtrlCHook& on_ctrl_c) {
  Term::Guard guard(false, true, false);
  BracketedPaste paste_mode;
  return Editor(prompt, history, on_ctrl_c).run();
}

std::int32_t read_key() {
  if (!Term::is_stdin_tty()) return key::none;
  return detail::KeyReader(STDIN_FILENO).read_key();
}

bool read_raw(char32_t& out) {
  if (!Term::is_stdin_tty()) return false;
  return detail::KeyReader(STDIN_FILENO).read_raw(out);
}

}  // namespace line_editor
