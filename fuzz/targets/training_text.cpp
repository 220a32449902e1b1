// The training-file preparation on any converted source: refused with one of
// its messages, or one compact JSON line per element, in order.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "fth/training.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::string training;
  try {
    training = fth::training_text(source);
  } catch (const std::invalid_argument& error) {
    FUZZ_CHECK(std::string(error.what()) != "", "a refusal without a message");
    return 0;
  }
  // Not guarded by a try: the source was accepted above, so a parse error here is itself a
  // finding.
  const nlohmann::json elements = nlohmann::json::parse(source);
  FUZZ_CHECK(elements.is_array(), "a source that is not an array was taken");
  // Handled apart because training.back() at the end needs a non-empty string.
  if (elements.empty()) {
    FUZZ_CHECK(training.empty(), "an empty source gave lines");
    return 0;
  }
  std::istringstream lines(training);
  std::string line;
  std::size_t index = 0;
  while (std::getline(lines, line)) {
    // Must come before elements[index], which has no bounds check on a const array.
    FUZZ_CHECK(index < elements.size(), "more lines than elements");
    const nlohmann::json element = nlohmann::json::parse(line);
    FUZZ_CHECK(element == elements[index], "a line is not its element");
    FUZZ_CHECK(element.at("prompt").is_string() && element.at("completion").is_string(),
               "an element without string prompt and completion");
    // Equal values may still differ in spacing, which the comparison of parsed elements cannot
    // see; the text is compared for that.
    FUZZ_CHECK(line == element.dump(), "a line is not compact");
    ++index;
  }
  FUZZ_CHECK(index == elements.size(), "fewer lines than elements");
  // getline yields the same lines with or without a final line feed, so only this check notices
  // one.
  FUZZ_CHECK(training.back() != '\n', "a line feed after the last line");
  return 0;
}
