/*
 * Turns a scene script into prompt/completion objects in two passes. The first walks the scenes
 * and their texts, keeps the entries of the expected shape and cleans their text, which gives one
 * flat list of speaker and text. The second goes through that list in order and carries the latest
 * prompt forward to the lines that follow it. Bad JSON, a pattern that does not compile and a
 * failed substitution all surface as std::invalid_argument.
 */
#include "fth/nkpr_scn.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/parse_json.h"

namespace fth {
namespace {

const std::string kPromptSpeaker = "Vavure";

// Font tags run from "%f" to the next ";"; a "%f" without one stays.
constexpr std::string_view kCleanPattern = "(?:%f[^;]*;|「|」)";

// Falls back to the bare number when PCRE2 has no message for the code or the message does not fit
// the buffer.
std::string pcre2_message(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return "PCRE2 error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

class Cleaner {
 public:
  Cleaner() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kCleanPattern.data()), kCleanPattern.size(),
                              PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
    if (!code_) throw std::invalid_argument("Invalid source format: " + pcre2_message(error));
  }

  // Replaces each match with nothing, so "%fA;Hi" becomes "Hi". Throws when the text is not valid
  // UTF-8, since the pattern is compiled with PCRE2_UTF.
  std::string clean(const std::string& text) const {
    // The result is never longer than the text, so one pass always fits.
    std::string out(text.size() + 1, '\0');
    // Goes in as the buffer size, including room for the terminating zero, and comes back as the
    // length without it.
    PCRE2_SIZE length = out.size();
    const int rc =
        pcre2_substitute(code_.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                         PCRE2_SUBSTITUTE_GLOBAL, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(""), 0,
                         reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc < 0) throw std::invalid_argument("Invalid source format: " + pcre2_message(rc));
    out.resize(length);
    return out;
  }

 private:
  std::unique_ptr<pcre2_code, CodeDeleter> code_;
};

// The (speaker, text) of one text entry, when it has the scene format's shape:
// entry[2] is the inner block and inner[1] the line [speaker, text, ...].
const nlohmann::json* spoken_line(const nlohmann::json& entry) {
  // Each size and type is checked before the index is used, because reading past the end of a
  // const array is undefined behaviour in nlohmann::json.
  if (!entry.is_array() || entry.size() <= 2) return nullptr;
  const auto& inner = entry[2];
  if (!inner.is_array() || inner.size() < 2) return nullptr;
  const auto& line = inner[1];
  if (!line.is_array() || line.size() < 2) return nullptr;
  if (!line[0].is_string() || !line[1].is_string()) return nullptr;
  return &line;
}

}  // namespace

nlohmann::json convert_nkpr_scn(const std::string& source, const std::string& prefix,
                                const std::string& suffix) {
  nlohmann::json root;
  try {
    root = util::parse_json(source);
  } catch (const std::exception& e) {
    throw std::invalid_argument(std::string("Invalid source format: ") + e.what());
  }
  if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array())
    throw std::invalid_argument("Invalid source format: missing scenes array.");

  const Cleaner cleaner;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& scene : root["scenes"]) {
    if (!scene.is_object()) continue;
    const auto texts = scene.find("texts");
    if (texts == scene.end() || !texts->is_array()) continue;
    for (const auto& entry : *texts) {
      if (const auto* line = spoken_line(entry))
        pairs.emplace_back((*line)[0].get<std::string>(), cleaner.clean((*line)[1].get<std::string>()));
    }
  }

  auto result = nlohmann::json::array();
  std::string last_prompt;
  for (const auto& [speaker, text] : pairs) {
    // Of two prompt lines in a row only the second counts, while one prompt serves all replies up
    // to the next. A reply before the first prompt gets just prefix and suffix.
    if (speaker == kPromptSpeaker) {
      last_prompt = text;
      continue;
    }
    auto pair = nlohmann::json::object();
    pair["prompt"] = prefix + last_prompt + suffix;
    pair["completion"] = " " + text;
    result.push_back(std::move(pair));
  }
  return result;
}

}  // namespace fth
