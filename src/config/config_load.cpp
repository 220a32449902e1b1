/*
 * Reads the JSON configuration file into the members, one key at a time, and repairs the file when
 * something in it was refused. Config::load parses the whole text first, then hands the root to a
 * Loader, whose readers check type and range before they store a value. A refusal is logged and
 * remembered in one flag, and reading goes on with the next key. At the end that flag decides
 * whether the file is rewritten from the values now in memory. API keys go to the process-wide
 * list instead of a member.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "config/api_keys.h"
#include "config/config.h"
#include "config/model_rows.h"
#include "file/file.h"
#include "file/owner_only.h"
#include "json/parse_json.h"

namespace config {
namespace {

using json = nlohmann::json;

// A bias as "%f" prints it, whatever the user's locale.
std::string six_decimals(double value) {
  // The longest finite double has 309 digits before the point; with sign, point and six decimals
  // that is 317 characters, so the conversion cannot run out of room.
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

// Reads the file's keys into a configuration, reporting each rejected value.
class Loader {
 public:
  // Only references are kept: the parsed root and the callback must outlive the loader, as they do
  // in load().
  Loader(const json& root, const LogCallback& log) : root_(root), log_(log) {}

  // The stored value changes only when it is accepted.

  bool failed() const { return failed_; }

  // The key's value, or null when it is absent or the file is not an object.
  const json* find(const char* key) const {
    // A root such as [] makes the required keys look absent, so each is reported and the file is
    // rewritten as an object.
    if (!root_.is_object()) return nullptr;
    const auto it = root_.find(key);
    return it == root_.end() ? nullptr : &*it;
  }

  void reject(const std::string& message) {
    // Set even when there is no log, since load() relies on it to decide about the rewrite.
    failed_ = true;
    if (log_) log_({2, message});
  }

  // The result tells the caller whether the target was set; load() needs it to pass only an
  // accepted model name to set_model().
  bool read_string(const char* key, std::string& target) {
    const json* value = find(key);
    if (value && value->is_string()) {
      target = value->get<std::string>();
      return true;
    }
    reject(std::string("Argument ") + key + " is not a string.");
    return false;
  }

  // A number beyond the float range would be kept as infinity and saved as
  // null, which the next start refuses; it is refused here instead.
  void read_float(const char* key, float& target) {
    const json* value = find(key);
    // The type test comes first because get<double>() throws on a string or null. For example,
    // 1e39 is a valid double but exceeds the float maximum of about 3.4e38, so the target keeps
    // its old value.
    if (value && value->is_number() && std::fabs(value->get<double>()) <= std::numeric_limits<float>::max())
      target = static_cast<float>(value->get<double>());
    else
      reject(std::string("Argument ") + key + " is not a number.");
  }

  void read_bool(const char* key, bool& target) {
    const json* value = find(key);
    if (value && value->is_boolean())
      target = value->get<bool>();
    else
      reject(std::string("Argument ") + key + " is not a boolean.");
  }

  // A length that does not fit in 32 bits is refused like any other
  // non-length, so it cannot wrap to a small number.
  void read_length(const char* key, std::uint32_t& target, bool zero_allowed) {
    const json* value = find(key);
    // The parser stores non-negative integers as unsigned, so -1 and 4.0 both fail here.
    // 4294967295 is the largest length accepted; 4294967296 is refused before the cast.
    if (!value || !value->is_number_unsigned() ||
        value->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
      reject(std::string("Argument ") + key + " is not an unsigned integer.");
      return;
    }
    target = static_cast<std::uint32_t>(value->get<std::uint64_t>());
    // A forbidden 0 is replaced by 1 instead of falling back to the earlier value, and still
    // counts as a failure so that the repaired number reaches the file.
    if (target == 0 && !zero_allowed) {
      reject(std::string("Argument ") + key + " cannot be 0.");
      target = 1;
    }
  }

  void read_max_tokens(std::int32_t& target) {
    const json* value = find("max_tokens");
    // The upper bound is tested on the unsigned form, so 2147483648 is refused before any
    // narrowing. Negative numbers pass this test and are caught below, where -5 becomes 1.
    if (!value || !value->is_number_integer() ||
        (value->is_number_unsigned() &&
         value->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())) {
      reject("Argument max_tokens is not an integer number.");
      return;
    }
    if (value->get<std::int64_t>() <= 0) {
      reject("Argument max_tokens is less or equal to 0.");
      target = 1;
      return;
    }
    target = static_cast<std::int32_t>(value->get<std::int64_t>());
  }

  // A null is accepted silently and leaves the key list as it is. In an array, bad elements are
  // reported and skipped: ["a", 5, "b"] stores a and b, in that order.
  void read_api_key() {
    const json* value = find("api_key");
    if (!value) {
      reject("Argument api_key is not found.");
    } else if (value->is_string()) {
      api::set_key(value->get<std::string>());
    } else if (value->is_array()) {
      std::vector<std::string> keys;
      for (const auto& element : *value) {
        if (element.is_string())
          keys.push_back(element.get<std::string>());
        else
          reject("Argument api_key has non-string element. Element: " + element.dump(2));
      }
      api::set_keys(std::move(keys));
    } else if (!value->is_null()) {
      reject("Argument api_key is not a string, array or null.");
    }
  }

  // The optional keys: nothing is said when they are absent.
  void read_optional_string(const char* key, std::optional<std::string>& target) {
    const json* value = find(key);
    if (!value) return;
    if (value->is_string())
      target = value->get<std::string>();
    else
      reject(std::string("Argument ") + key + " is not a string.");
  }

  void read_models(std::optional<api::ModelRows>& target) {
    const json* value = find("models");
    if (!value) return;
    if (!value->is_object()) {
      reject("Argument models is not an object.");
      return;
    }
    // Refused rows go through reject() as well, so one bad entry causes a rewrite that no longer
    // contains it, while the good rows are kept.
    target = detail::read_model_rows(*value, [this](const std::string& message) { reject(message); });
  }

  void read_logit_bias(std::vector<std::pair<std::string, float>>& target) {
    const json* value = find("logit_bias");
    if (!value || !value->is_object()) {
      reject("Argument logit_bias is not an object.");
      return;
    }
    std::unordered_map<std::string, float> accepted;
    for (const auto& [token, bias] : value->items()) {
      if (!bias.is_number()) {
        reject("Argument logit_bias has non-number bias. Value: " + bias.dump(2));
        continue;
      }
      const double number = bias.get<double>();
      // Both limits are included: 100 passes, while 100.5 is skipped and reported as 100.500000.
      // Only this token is lost; the others are still read.
      if (!(number >= -100.0 && number <= 100.0)) {
        reject("Argument logit_bias's bias is out of range, it must be between -100 and 100. Bias: " +
               six_decimals(number));
        continue;
      }
      accepted[token] = static_cast<float>(number);
    }
    // The map has no defined order, so the biases may end up in a different order than in the
    // file.
    for (auto& entry : accepted) target.emplace_back(entry.first, entry.second);
  }

 private:
  const json& root_;
  const LogCallback& log_;
  bool failed_ = false;
};

}  // namespace

void Config::load(const LogCallback& log) {
  const auto send = [&log](const Log::LogMsg<std::filesystem::path>& msg) {
    if (log) log(msg);
  };
  send({0, "Loading config file...", file_path});
  if (!file::exists(file_path)) {
    send({2, "Config file does not exist, creating new config file..."});
    // Nothing has been read into the members yet, so this writes their present values. Called
    // without the log, it sends no saving messages of its own.
    save();
    return;
  }
  // The file holds the API keys; one that others could read is narrowed at once.
  if (!file::narrow_to_owner(file_path))
    send({2, "Config file is readable by others and its permissions cannot be changed.", file_path});
  // Reading and parsing finish before the first member is set, so an exception here leaves the
  // settings as they were.
  const json root = util::parse_json(file::read_text(file_path));

  Loader loader(root, log);
  loader.read_string("api_base_url", api_base_url);
  loader.read_api_key();
  std::string model;
  if (loader.read_string("model", model)) set_model(std::move(model));
  loader.read_float("temperature", temperature);
  loader.read_max_tokens(max_tokens);
  loader.read_float("top_p", top_p);
  loader.read_float("frequency_penalty", frequency_penalty);
  loader.read_float("presence_penalty", presence_penalty);
  loader.read_logit_bias(logit_bias);
  loader.read_length("max_display_length", max_display_length, false);
  loader.read_length("max_short_memory_length", max_short_memory_length, false);
  loader.read_length("max_reference_length", max_reference_length, true);
  loader.read_bool("search_response", search_response);
  loader.read_bool("space_between_exchanges", space_between_exchanges);
  loader.read_bool("debug_reference", debug_reference);
  loader.read_optional_string("embedding_model", embedding_model);
  loader.read_models(models);
  // The model's row may come from "models", read after "model".
  set_model(model_);

  if (!loader.failed()) {
    send({0, "Config loaded."});
    return;
  }
  send({0, "Error detected, creating new config file..."});
  // Writes repaired values together with the accepted ones, so the same complaints do not return
  // at the next start. A missing api_key, for instance, is saved as null when the list is empty,
  // which loads silently. Keys that load() does not know are not carried over.
  save(log);
}

}  // namespace config
