#include "console/edit_model.h"

#include <algorithm>
#include <iterator>

#include "console/key_codes.h"
#include "console/key_decoder.h"
#include "console/term_utf8.h"

namespace line_editor::detail {

namespace {

using Action = Outcome (*)(Session&, const KeyContext&);

bool is_printable(std::int32_t code) {
  return (code >= 32 && code <= 126) ||
         (code >= 160 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF));
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// The column limited to the line and moved back to the start of the character it falls into.
std::size_t fit_column(const std::string& line, std::size_t col) {
  col = std::clamp<std::size_t>(col, 1, line.size() + 1);
  while (col > 1 && col <= line.size() && is_continuation(line[col - 1])) --col;
  return col;
}

std::string& current_line(Term::Model& m) { return m.lines[m.cursor_row - 1]; }

void step_history(Session& s, bool back) {
  if (back ? s.index == 0 : s.index + 1 >= s.entries.size()) return;
  Term::Model& m = s.model;
  s.entries[s.index] = text_of(m);
  s.index = back ? s.index - 1 : s.index + 1;
  m.lines = split_lines(s.entries[s.index]);
  m.cursor_row = back ? m.lines.size() : 1;
  m.cursor_col = current_line(m).size() + 1;
}

Outcome submit(Session&, const KeyContext&) { return Outcome::submitted; }

Outcome split_line(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  std::string& line = current_line(m);
  std::string tail = line.substr(m.cursor_col - 1);
  line.erase(m.cursor_col - 1);
  m.lines.insert(m.lines.begin() + static_cast<std::ptrdiff_t>(m.cursor_row), std::move(tail));
  ++m.cursor_row;
  m.cursor_col = 1;
  return Outcome::editing;
}

Outcome backspace(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  std::string& line = current_line(m);
  if (m.cursor_col > 1) {
    const std::size_t previous = Term::calc_cursor_move(line, m.cursor_col, -1);
    line.erase(previous - 1, m.cursor_col - previous);
    m.cursor_col = previous;
  } else if (m.cursor_row > 1) {
    std::string& above = m.lines[m.cursor_row - 2];
    m.cursor_col = above.size() + 1;
    above += line;
    m.lines.erase(m.lines.begin() + static_cast<std::ptrdiff_t>(m.cursor_row - 1));
    --m.cursor_row;
  }
  return Outcome::editing;
}

Outcome delete_forward(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  std::string& line = current_line(m);
  if (m.cursor_col <= line.size()) {
    const std::size_t next = Term::calc_cursor_move(line, m.cursor_col, 1);
    line.erase(m.cursor_col - 1, next - m.cursor_col);
  }
  return Outcome::editing;
}

Outcome left(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  if (m.cursor_col > 1) {
    m.cursor_col = Term::calc_cursor_move(current_line(m), m.cursor_col, -1);
  } else if (m.cursor_row > 1) {
    --m.cursor_row;
    m.cursor_col = current_line(m).size() + 1;
  }
  return Outcome::editing;
}

Outcome right(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  if (m.cursor_col <= current_line(m).size()) {
    m.cursor_col = Term::calc_cursor_move(current_line(m), m.cursor_col, 1);
  } else if (m.cursor_row < m.lines.size()) {
    ++m.cursor_row;
    m.cursor_col = 1;
  }
  return Outcome::editing;
}

Outcome up(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  if (m.cursor_row > 1) {
    --m.cursor_row;
    m.cursor_col = fit_column(current_line(m), m.cursor_col);
  } else {
    step_history(s, true);
  }
  return Outcome::editing;
}

Outcome down(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  if (m.cursor_row < m.lines.size()) {
    ++m.cursor_row;
    m.cursor_col = fit_column(current_line(m), m.cursor_col);
  } else {
    step_history(s, false);
  }
  return Outcome::editing;
}

Outcome home(Session& s, const KeyContext&) {
  s.model.cursor_col = 1;
  return Outcome::editing;
}

Outcome end(Session& s, const KeyContext&) {
  s.model.cursor_col = current_line(s.model).size() + 1;
  return Outcome::editing;
}

// Alt+B, Alt+F and Alt+Backspace take letters, digits and every non-ASCII character as a word, as
// readline does; Ctrl+W deletes back to a blank. A stop is always after an ASCII byte, so it is a
// character start.
bool is_word_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
bool is_unblank_byte(char c) { return c != ' ' && c != '\t'; }

// The column where the word before `col` starts: past what is not a word, then past the word.
std::size_t word_start(const std::string& line, std::size_t col, bool (*in_word)(char)) {
  std::size_t i = col - 1;
  while (i > 0 && !in_word(line[i - 1])) --i;
  while (i > 0 && in_word(line[i - 1])) --i;
  return i + 1;
}

Outcome word_left(Session& s, const KeyContext& context) {
  Term::Model& m = s.model;
  if (m.cursor_col == 1) return left(s, context);
  m.cursor_col = word_start(current_line(m), m.cursor_col, is_word_byte);
  return Outcome::editing;
}

Outcome word_right(Session& s, const KeyContext& context) {
  Term::Model& m = s.model;
  const std::string& line = current_line(m);
  if (m.cursor_col > line.size()) return right(s, context);
  std::size_t i = m.cursor_col - 1;
  while (i < line.size() && !is_word_byte(line[i])) ++i;
  while (i < line.size() && is_word_byte(line[i])) ++i;
  m.cursor_col = i + 1;
  return Outcome::editing;
}

// At column 1 the line joins the one above, as Backspace does.
Outcome delete_word_before(Session& s, const KeyContext& context, bool (*in_word)(char)) {
  Term::Model& m = s.model;
  if (m.cursor_col == 1) return backspace(s, context);
  const std::size_t start = word_start(current_line(m), m.cursor_col, in_word);
  current_line(m).erase(start - 1, m.cursor_col - start);
  m.cursor_col = start;
  return Outcome::editing;
}

Outcome delete_word(Session& s, const KeyContext& context) {
  return delete_word_before(s, context, is_word_byte);
}

Outcome delete_unblank_word(Session& s, const KeyContext& context) {
  return delete_word_before(s, context, is_unblank_byte);
}

Outcome delete_to_start(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  current_line(m).erase(0, m.cursor_col - 1);
  m.cursor_col = 1;
  return Outcome::editing;
}

Outcome delete_to_end(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  current_line(m).erase(m.cursor_col - 1);
  return Outcome::editing;
}

Outcome paste_clipboard(Session& s, const KeyContext& context) {
  const std::string text = context.clipboard_text ? context.clipboard_text() : std::string();
  if (!text.empty()) paste(s.model, text);
  return Outcome::editing;
}

Outcome ctrl_c(Session& s, const KeyContext& context) {
  if (!context.on_ctrl_c) return Outcome::editing;
  const bool ends = context.on_ctrl_c(s.model);
  normalize(s.model);
  return ends ? Outcome::submitted : Outcome::editing;
}

Outcome ctrl_d(Session& s, const KeyContext&) {
  Term::Model& m = s.model;
  if (m.lines.size() != 1 || !m.lines[0].empty()) return Outcome::editing;
  m.lines[0] = "\x04";
  m.cursor_col = 2;
  return Outcome::end_of_input;
}

struct KeyAction {
  std::int32_t key;
  Action action;
};

constexpr KeyAction kActions[] = {
    {key::enter, submit},
    {key::alt_enter, split_line},
    {key::ctrl_n, split_line},
    {key::backspace, backspace},
    {key::del, delete_forward},
    {key::arrow_left, left},
    {key::arrow_right, right},
    {key::arrow_up, up},
    {key::arrow_down, down},
    {key::home, home},
    {key::ctrl_a, home},
    {key::end, end},
    {key::ctrl_e, end},
    {key::alt_b, word_left},
    {key::ctrl_left, word_left},
    {key::alt_f, word_right},
    {key::ctrl_right, word_right},
    {key::ctrl_w, delete_unblank_word},
    {key::alt_backspace, delete_word},
    {key::ctrl_u, delete_to_start},
    {key::ctrl_k, delete_to_end},
    {key::ctrl_v, paste_clipboard},
    {key::ctrl_c, ctrl_c},
    {key::ctrl_d, ctrl_d},
};

// Valid UTF-8 with every invalid byte replaced by U+FFFD, and CR LF and lone CR turned into LF.
std::string clean_paste(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r') {
      out += '\n';
      i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    const Decoded<char32_t> c = decode_char(text.substr(i), false);
    if (c.used == 1 && c.value >= 0x80) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(i, c.used));
    }
    i += c.used;
  }
  return out;
}

}  // namespace

Session start_session(const std::string& prompt, const std::vector<std::string>& history) {
  Session s;
  s.model.prompt = prompt;
  s.entries = history;
  s.entries.emplace_back();
  s.index = s.entries.size() - 1;
  return s;
}

Outcome apply_key(Session& session, std::int32_t key, const KeyContext& context) {
  if (is_printable(key)) {
    Term::Model& m = session.model;
    const std::string bytes = Term::utf32_to_utf8(static_cast<char32_t>(key));
    current_line(m).insert(m.cursor_col - 1, bytes);
    m.cursor_col += bytes.size();
    return Outcome::editing;
  }
  for (const KeyAction& entry : kActions) {
    if (entry.key == key) return entry.action(session, context);
  }
  return Outcome::editing;
}

void apply_typed_ahead(Session& session, std::string_view bytes, const KeyContext& context) {
  while (!bytes.empty()) {
    const Decoded<std::int32_t> d = decode_key(bytes, false);
    bytes.remove_prefix(d.used);
    if (d.value == key::ctrl_c || d.value == key::ctrl_d) continue;
    apply_key(session, d.value == key::enter ? key::alt_enter : d.value, context);
  }
}

void paste(Term::Model& m, std::string_view text) {
  std::vector<std::string> pieces = split_lines(clean_paste(text));
  std::string& line = current_line(m);
  const std::string tail = line.substr(m.cursor_col - 1);
  line.erase(m.cursor_col - 1);
  line += pieces.front();
  const auto below = m.lines.begin() + static_cast<std::ptrdiff_t>(m.cursor_row);
  m.lines.insert(below, std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
  m.cursor_row += pieces.size() - 1;
  std::string& last = current_line(m);
  last += tail;
  m.cursor_col = last.size() - tail.size() + 1;
}

void normalize(Term::Model& m) {
  if (m.lines.empty()) m.lines.emplace_back();
  m.cursor_row = std::clamp<std::size_t>(m.cursor_row, 1, m.lines.size());
  m.cursor_col = fit_column(current_line(m), m.cursor_col);
}

std::string text_of(const Term::Model& m) {
  std::string text;
  for (std::size_t i = 0; i < m.lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += m.lines[i];
  }
  return text;
}

void remember(std::vector<std::string>& history, const std::string& text) {
  if (history.empty() || history.back() != text) history.push_back(text);
}

}  // namespace line_editor::detail
