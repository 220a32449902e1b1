/*
 * Fetches the server's model list and reduces it to sorted pairs of id and shutdown date.
 * list_models does the transfer and rules out broken JSON and error answers, then hands the parsed
 * value to models_of, which picks out the usable entries. Ids and dates holding control characters
 * are dropped, since such characters could upset a terminal that prints them.
 */
#include "api/model_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "api/check_error.h"
#include "api/url.h"
#include "console/excerpt.h"
#include "curl/one_shot.h"
#include "curl/request_failed.h"
#include "json/parse_json.h"

namespace api {

namespace {

constexpr std::int32_t kTimeout = 10;
// Up to the last second of the year 9999.
constexpr std::int64_t kLastDateSecond = 253402300799;

// The cast matters where char is signed: the UTF-8 bytes of é, 0xC3 0xA9, would be negative there
// and count as below 0x20.
bool has_control_character(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

std::string shutdown_date_of(const nlohmann::json& entry) {
  const auto date = entry.find("shutdown_date");
  if (date == entry.end()) return {};
  if (date->is_string()) {
    // A string is passed on as the server wrote it, with no check that it has the form of a date.
    const std::string& text = date->get_ref<const std::string&>();
    return has_control_character(text) ? std::string() : text;
  }
  if (!date->is_number_integer()) return {};
  // An unsigned value above the int64 range wraps to a negative one here, and the range check
  // below then refuses it.
  const std::int64_t seconds = date->get<std::int64_t>();
  if (seconds < 0 || seconds > kLastDateSecond) return {};
  // floor rounds down to the whole UTC day: 86399 gives 1970-01-01 and 86400 gives 1970-01-02.
  const auto day =
      std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
  const std::chrono::year_month_day date_of_day{day};
  // The range check keeps the year at four digits, so the text takes 11 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date_of_day.year()),
                static_cast<unsigned>(date_of_day.month()), static_cast<unsigned>(date_of_day.day()));
  return text;
}

}  // namespace

std::vector<ListedModel> models_of(const nlohmann::json& answer, const std::string& raw) {
  const auto data = answer.is_object() ? answer.find("data") : answer.end();
  if (!answer.is_object() || data == answer.end() || !data->is_array())
    throw curl::request_failed("API returned json does not contain data. Json: " + util::excerpt(raw));
  std::vector<ListedModel> models;
  for (const nlohmann::json& entry : *data) {
    const auto id = entry.is_object() ? entry.find("id") : entry.end();
    // One malformed entry is skipped instead of costing the caller the whole list.
    if (!entry.is_object() || id == entry.end() || !id->is_string()) continue;
    const std::string& name = id->get_ref<const std::string&>();
    if (name.empty() || has_control_character(name)) continue;
    models.push_back({name, shutdown_date_of(entry)});
  }
  std::sort(models.begin(), models.end(),
            [](const ListedModel& a, const ListedModel& b) { return a.id < b.id; });
  return models;
}

std::vector<ListedModel> list_models(const std::string& api_key, const std::string& api_base_url,
                                     APIKeyStatus& status) {
  std::string response;
  curl::get(
      endpoint_url(api_base_url, "/v1/models"),
      [&response](const std::vector<char>& piece, void*) { response.append(piece.begin(), piece.end()); },
      {"Authorization: Bearer " + api_key}, kTimeout);
  const nlohmann::json parsed = util::parse_json_or_discarded(response);
  if (parsed.is_discarded())
    throw curl::request_failed("API returned string is not a valid json. String: " + util::excerpt(response));
  if (check_error(parsed, status, true)) throw curl::request_failed("");
  return models_of(parsed, response);
}

}  // namespace api
