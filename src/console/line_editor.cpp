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
#include "console/term_color.h"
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

// Ctrl+V without a tool would do nothing at all; the user is told what is missing instead.
constexpr const char* kNoClipboard =
    "No clipboard tool found: install wl-clipboard, xclip or xsel to paste with Ctrl+V.";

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
    detail::apply_typed_ahead(session_, typed_ahead_, context());
    typed_ahead_.clear();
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
      } else if (k == key::ctrl_l) {
        write_out(Term::clear_screen());
        view_.reset(1, size_.rows);
      } else if (k == key::ctrl_v && !clipboard::available()) {
        notice(kNoClipboard);
      } else if (k >= 0) {
        outcome = detail::apply_key(session_, k, context());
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
  detail::KeyContext context() const { return detail::KeyContext{on_ctrl_c_, clipboard_}; }

  // The screen row where the input begins: the cursor's row, or the next one when something
  // stands before the cursor on its row, so that the drawing does not overwrite it. Keys typed
  // before the editor started arrive ahead of the terminal's answer and are kept.
  long start_row() {
    std::cout.flush();
    try {
      const Term::Position at = Term::query_cursor(Term::cursor_answer_wait, &typed_ahead_);
      if (at.col <= 1) return static_cast<long>(at.row);
      write_out("\r\n");
      return static_cast<long>(std::min(at.row + 1, size_.rows));
    } catch (const Term::Exception&) {
      // Where the cursor is stays unknown; a fresh row at the bottom of the screen lies below
      // everything shown so far.
      write_out("\r\n" + Term::cursor_down(size_.rows));
      return static_cast<long>(size_.rows);
    }
  }

  void draw() {
    window_.print_model(session_.model);
    write_out(view_.update(window_));
  }

  // A line above the input, which is drawn again below it.
  void notice(const std::string& text) {
    const long top = std::max(view_.top(), 1L);
    write_out(Term::cursor_move(static_cast<std::size_t>(top), 1) + Term::erase_to_end_of_screen() +
              Term::fg_color(Term::Color::Name::Yellow) + text + Term::reset_style() + "\r\n");
    const long rows = static_cast<long>((text.size() + size_.cols - 1) / size_.cols);
    view_.reset(std::min(top + rows, static_cast<long>(size_.rows)), size_.rows);
  }

  // A new width wraps differently, and the terminal may have moved or rewrapped what was shown:
  // find the drawing again from the cursor, clear it and draw it anew, whole on the screen (rows
  // that the terminal pushed into its scroll-back cannot be reached).
  void follow_resize() {
    const Term::Size now = size_or_fallback();
    if (now.rows == size_.rows && now.cols == size_.cols) return;
    size_ = now;
    const long shown_at = view_.top() + static_cast<long>(window_.cursor_y()) - 1;
    long cursor_row = shown_at;
    std::string typed;
    try {
      cursor_row = static_cast<long>(Term::query_cursor(Term::cursor_answer_wait, &typed).row);
    } catch (const Term::Exception&) {
    }
    keys_.keep(typed);
    const long top = std::max(cursor_row - rows_above_cursor(cursor_row != shown_at), 1L);
    window_ = Term::Window(size_.cols, 1);
    view_.reset(top, size_.rows);
    write_out(Term::cursor_move(static_cast<std::size_t>(top), 1) + Term::erase_to_end_of_screen());
    draw();
  }

  // The drawing's rows above the cursor's row after a resize. A terminal that rewraps its rows to
  // the new width (tmux, VTE, kitty) splits each row that no longer fits and moves the cursor as
  // the content moves; one that cuts the rows off (xterm) leaves the cursor where it was and every
  // row on a row of its own.
  long rows_above_cursor(bool cursor_moved) const {
    const std::size_t cursor_y = window_.cursor_y();
    if (!cursor_moved) return static_cast<long>(cursor_y - 1);
    const std::size_t cols = size_.cols;
    std::size_t rows = (window_.cursor_x() - 1) / cols;
    for (std::size_t y = 1; y < cursor_y; ++y)
      rows += std::max<std::size_t>((window_.row_width(y) + cols - 1) / cols, 1);
    return static_cast<long>(rows);
  }

  std::vector<std::string>& history_;
  const CtrlCHook& on_ctrl_c_;
  const std::function<std::string()> clipboard_ = clipboard::get_text;
  detail::Session session_;
  detail::KeyReader keys_;
  std::string typed_ahead_;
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
