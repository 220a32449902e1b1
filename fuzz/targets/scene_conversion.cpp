// The scene conversion on any text: refused with its own message, or a list of
// prompt/completion pairs framed as asked, which the converted-source writer
// and the training-file preparation both take.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "fth/nkpr_scn.h"
#include "fth/training.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool chat_layout = (data[0] & 1) != 0;
  const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string prefix = chat_layout ? "Me: " : "";
  const std::string suffix = chat_layout ? "\nYou:" : "";
  nlohmann::json pairs;
  try {
    pairs = fth::convert_nkpr_scn(source, prefix, suffix);
  } catch (const std::invalid_argument& error) {
    FUZZ_CHECK(std::string(error.what()).rfind("Invalid source format: ", 0) == 0, "unexpected refusal");
    return 0;
  }
  FUZZ_CHECK(pairs.is_array(), "the result is not an array");
  for (const auto& pair : pairs) {
    FUZZ_CHECK(pair.is_object() && pair.size() == 2, "a pair is not a two-member object");
    const std::string prompt = pair.at("prompt").get<std::string>();
    const std::string completion = pair.at("completion").get<std::string>();
    FUZZ_CHECK(prompt.rfind(prefix, 0) == 0 && prompt.size() >= prefix.size() + suffix.size() &&
                   prompt.compare(prompt.size() - suffix.size(), suffix.size(), suffix) == 0,
               "a prompt without its frame");
    FUZZ_CHECK(!completion.empty() && completion[0] == ' ', "a completion without its blank");
    FUZZ_CHECK(completion.find("%f") == std::string::npos ||
                   completion.find(';', completion.find("%f")) == std::string::npos,
               "a font tag survived the cleaning");
  }
  // The converted source is written with two-space indentation and then read
  // by the upload; neither may fail on what the conversion produced.
  const std::string written = pairs.dump(2);
  const std::string training = fth::training_text(written);
  std::size_t lines = pairs.empty() ? 0 : 1;
  for (char c : training) lines += c == '\n';
  FUZZ_CHECK(lines == pairs.size(), "the training file has a line per pair");
  return 0;
}
