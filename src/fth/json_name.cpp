/*
 * Drops one ending before appending it, so a typed extension is not doubled.
 */
#include "fth/json_name.h"

#include "app/globals.h"
#include "console/file_names.h"

namespace fth {

std::string with_json_extension(std::string_view name) {
  return util::without_ending(std::string(name), json_extension) + json_extension;
}

}  // namespace fth
