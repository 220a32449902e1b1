/*
 * Fetches the list of uploaded files and prints a line for each. The reply passes through
 * listing_data to a JSON list, and each element through to_file_record to record_line. A missing
 * reply or list ends the command early.
 */
#include <iostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "console/log.h"
#include "console/visible.h"
#include "fth/file_record.h"
#include "fth/files.h"
#include "fth/request.h"
#include "memory/time_text.h"

namespace fth {
namespace {

std::string record_line(const FileRecord& record) {
  // created_at is scaled by 1000 for time_text, so 1700000000 is passed as 1700000000000.
  return Log::choice(Log::visible(record.id)) + ": " + Log::visible(record.filename) + " " +
         size_text(record.bytes) + "  " + util::time_text(record.created_at * 1000) + "  " +
         Log::visible(record.status);
}

}  // namespace

void view(const config::Config& config) {
  const auto body = detail::send(
      config, {.method = detail::Method::get, .path = "/v1/files"},
      {.progress = "Getting file list from API...", .failure = "Error getting file list from API: "});
  if (!body) return;
  const std::optional<nlohmann::json> data = detail::listing_data(*body);
  if (!data) return;
  const nlohmann::json& files = *data;
  if (files.empty()) {
    Log::warning("You don't have any files.");
  } else {
    std::cout << "Your files:\n" << std::flush;
    for (const auto& element : files) {
      // The try block sits inside the loop so that a malformed element costs only its own line and
      // the rest are still shown.
      try {
        Log::print(record_line(to_file_record(element)));
      } catch (const std::invalid_argument& e) {
        Log::error(e.what());
      }
    }
  }
  Log::info("Getting file list completed.");
}

}  // namespace fth
