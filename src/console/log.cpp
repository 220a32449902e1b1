#include "console/log.h"

#include <iostream>

#include "console/term_color.h"
#include "console/term_tty.h"

namespace Log {

// On POSIX terminals escape sequences need no mode change, so the TTY check is
// all that a print needs of the kit; the input modes are left alone, which
// keeps the echo of keys typed while a message is being written.
void print(const std::string& text, bool newline, bool reset) {
  Term::require_tty();
  std::cout << text;
  if (reset)
    std::cout << Term::fg_color(Term::Color::Name::Default) << Term::bg_color(Term::Color::Name::Default)
              << Term::reset_style();
  if (newline) std::cout << '\n';
  std::cout.flush();
}

void print_colored(const std::string& text, const Term::Color& color, bool newline) {
  print(Term::fg_color(color) + text, newline, true);
}

void error(const std::string& text, bool newline) { print_colored(text, Term::Color::Name::Red, newline); }
void warning(const std::string& text, bool newline) {
  print_colored(text, Term::Color::Name::Yellow, newline);
}
void info(const std::string& text, bool newline) { print_colored(text, Term::Color::Name::Gray, newline); }

std::string quoted_path(const std::filesystem::path& path) {
  return Term::fg_color(path_color) + "\"" + path.string() + "\"";
}

std::string in_color(const std::string& text, const Term::Color& color) {
  return Term::fg_color(color) + text + Term::fg_color(Term::Color::Name::Default);
}

std::string choice(const std::string& answer) { return in_color(answer, choice_color); }

std::string key(const std::string& name) { return in_color(name, key_color); }

void path_error(const std::string& action, const std::filesystem::path& path, const std::string& reason) {
  error(action + quoted_path(path));
  error("Reason: " + reason);
}

}  // namespace Log
