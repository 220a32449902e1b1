#pragma once

#include <string>
#include <string_view>

namespace fth {

/// The file name rule for JSON sources: one trailing ".json" is dropped and
/// ".json" appended, so "train" and "train.json" both give "train.json" while
/// "a.json.json" stays "a.json.json".
std::string with_json_extension(std::string_view name);

}  // namespace fth
