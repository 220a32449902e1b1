#include "fth/json_name.h"

#include "app/globals.h"

namespace fth {

std::string with_json_extension(std::string_view name) {
  if (name.ends_with(json_extension)) name.remove_suffix(json_extension.size());
  std::string result(name);
  result += json_extension;
  return result;
}

}  // namespace fth
