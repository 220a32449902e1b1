#include <nlohmann/json.hpp>

#include "api/check_error.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "fth/files.h"
#include "fth/folders.h"
#include "fth/request.h"
#include "json/parse_json.h"

namespace fth {

namespace {

// A file's content is as large as the file that was uploaded; the service
// takes training files of up to a gigabyte.
constexpr std::size_t kLargestDownload = std::size_t{1} << 30;

}  // namespace

void download(const config::Config& config) {
  if (!ensure_folder(download_folder)) return;
  static constexpr detail::Question kQuestions[] = {
      {"Please enter the file's ID you want to download.\n(Note: It's the ID, NOT the filename): ",
       "Error: File ID cannot be empty."},
      {"Please enter the filename you want to save as: ", "Error: Filename cannot be empty.", true},
  };
  const auto answers = detail::ask_all(kQuestions);
  if (!answers) return;
  const auto& id = (*answers)[0];
  const auto& name = (*answers)[1];

  const auto body = detail::send(
      config,
      {.method = detail::Method::get,
       .path = "/v1/files/" + detail::path_segment(id) + "/content",
       .max_answer = kLargestDownload},
      {.progress = "Downloading file...",
       .failure = "\nError downloading file: ",
       .progress_line_end = false});
  if (!body) return;

  // Training files are JSONL, which is not one JSON value; only a body that
  // parses can be the API's error object.
  const auto value = util::parse_json_or_discarded(*body);
  if (!value.is_discarded()) {
    api::APIKeyStatus status{};
    if (api::check_error(value, status, true)) return;
  }

  const auto path = download_folder / name;
  // write_text stores the bytes as they are, so the body needs no copy into a byte vector.
  if (!util::write_text_reported(*body, path, "\nError saving file: ")) return;
  Log::info("\nDownload completed.");
}

}  // namespace fth
