#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace util {

/// After a dialogue could not load `folder`/`name``ending`: when no such file exists (a
/// mistyped name), lists as information lines the names that can be typed instead, the
/// files of `folder` with that ending, without it, sorted, at most 20 and then "... and N
/// more". `what` names them in lower case ("saved chats"). Prints nothing when the file
/// exists, since then its content was at fault and the error line said so.
void show_existing_names(const std::filesystem::path& folder, const std::string& name,
                         std::string_view ending, const std::string& what);

}  // namespace util
