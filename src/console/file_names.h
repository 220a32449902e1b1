#pragma once

#include <string>
#include <string_view>

namespace util {

/// `name` without one trailing `ending`: ("notes.txt", ".txt") gives "notes", ("a.txt.txt", ".txt")
/// gives "a.txt", and a name without the ending comes back unchanged. The dialogues use it on typed
/// file names, which may or may not carry the extension the program adds.
std::string without_ending(std::string name, std::string_view ending);

}  // namespace util
