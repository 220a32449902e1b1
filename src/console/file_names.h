#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "console/ask.h"

namespace util {

/// `name` without one trailing `ending`: ("notes.txt", ".txt") gives "notes", ("a.txt.txt", ".txt")
/// gives "a.txt", and a name without the ending comes back unchanged. The dialogues use it on typed
/// file names, which may or may not carry the extension the program adds.
std::string without_ending(std::string name, std::string_view ending);

/// Whether `name` holds a control character (U+0000 to U+001F, U+007F to U+009F). A typed file
/// name must not: the system ends a path at a NUL (Ctrl+@, or one in a paste), so the file read or
/// written would be another one than the name shows.
bool has_control_character(std::string_view name);

/// The warning a typed file name with a control character is refused with.
inline constexpr std::string_view control_character_warning =
    "The filename cannot contain control characters, please try again.";

/// util::ask for a file name: an answer with a control character is refused with
/// control_character_warning and asked again before `check` sees it.
template <typename Question, typename Check>
auto ask_name(Question&& question, Check&& check) {
  using Result = std::invoke_result_t<Check&, const std::string&>;
  return ask(std::forward<Question>(question), [&check](const std::string& line) -> Result {
    if (has_control_character(line)) return Retry{std::string(control_character_warning)};
    return check(line);
  });
}

/// ask_name that takes every other answer as it is typed, an empty one too.
template <typename Question>
std::string ask_name(Question&& question) {
  return ask_name(std::forward<Question>(question),
                  [](const std::string& line) -> Checked<std::string> { return line; });
}

}  // namespace util
