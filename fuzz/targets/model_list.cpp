// api::models_of on any parsed JSON: it gives the listed models sorted, with
// ids that can be typed and shown, or throws curl::request_failed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "api/model_list.h"
#include "curl/request_failed.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
  if (answer.is_discarded()) return 0;
  // Only request_failed is an accepted refusal; any other exception leaves the function and ends
  // the run as a failure.
  try {
    const auto models = api::models_of(answer, text);
    // The comparison is strict, so two models with the same id may stand side by side.
    FUZZ_CHECK(
        std::is_sorted(models.begin(), models.end(),
                       [](const api::ListedModel& a, const api::ListedModel& b) { return a.id < b.id; }),
        "the models are not sorted by id");
    for (const auto& model : models) {
      FUZZ_CHECK(!model.id.empty(), "an empty id is listed");
      // The shutdown date may be empty, unlike the id, but both must be free of control
      // characters.
      for (const std::string* field : {&model.id, &model.shutdown_date}) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative:
        // 0xC3 becomes -61, which is below 0x20, and ordinary UTF-8 text would be reported.
        FUZZ_CHECK(std::none_of(field->begin(), field->end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }),
                   "a control character reaches the listing");
      }
    }
  } catch (const curl::request_failed&) {
  }
  return 0;
}
