// The bounded JSON parse of outside text against the library's own parse: it
// gives the library's value whenever that value is nested no deeper than the
// limit, refuses it otherwise, and what it gives can always be shown.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "json/parse_json.h"

namespace {

// The nesting depth of a value, counted without recursion (a scalar is 0).
std::size_t depth_of(const nlohmann::json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&root, 0}};
  while (!pending.empty()) {
    const auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const auto& child : *value) pending.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json ours = util::parse_json_or_discarded(text);
  const nlohmann::json library = nlohmann::json::parse(text, nullptr, false);
  bool thrown = false;
  try {
    FUZZ_CHECK(util::parse_json(text) == ours, "the throwing parse gives another value");
  } catch (const nlohmann::json::exception&) {
    // A parse error, or a number too large for a double (out_of_range).
    thrown = true;
  }
  FUZZ_CHECK(thrown == ours.is_discarded(), "the two forms disagree on refusing the text");
  if (!ours.is_discarded()) {
    FUZZ_CHECK(ours == library, "a value the library parses differently");
    FUZZ_CHECK(depth_of(ours) <= util::kMaxJsonDepth, "a value nested past the limit");
    (void)ours.dump(2);
  } else if (!library.is_discarded()) {
    FUZZ_CHECK(depth_of(library) > util::kMaxJsonDepth, "a value within the limit refused");
  }
  return 0;
}
