/*
 * Sends a file from the fine-tune folder to the API with a POST to /v1/files. Both commands ask
 * for a name, read the file and hand its bytes to send_upload, which makes the request and prints
 * the reply. One of them first rewrites a JSON array as one element per line, the other passes the
 * bytes on untouched. A failed read or conversion ends the command before any request is made.
 */
#include "fth/upload.h"

#include <stdexcept>

#include "app/globals.h"
#include "console/ask.h"
#include "console/file_names.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "fth/api_response.h"
#include "fth/folders.h"
#include "fth/request.h"
#include "fth/training.h"

namespace fth {
namespace {

void send_upload(const config::Config& config, detail::Upload upload, const detail::Texts& texts) {
  detail::Request request{.method = detail::Method::post, .path = "/v1/files"};
  request.upload = std::move(upload);
  const auto body = detail::send(config, request, texts);
  // Without a reply there is nothing to print, and the completion message must not appear.
  if (!body) return;
  print_api_response(*body);
  Log::info("Upload completed.");
}

}  // namespace

void upload(const config::Config& config) {
  // The stem is kept apart from the ending because it names both the file read here and the
  // ".jsonl" upload below.
  const std::string stem = util::without_ending(
      util::ask_name("Please enter the converted source's filename you want to upload: "), json_extension);
  const auto path = finetune_folder / (stem + json_extension);
  Log::info("Loading converted source from file: " + Log::quoted_path(path));
  const auto source = util::read_text_reported(path, "Error reading converted source file: ");
  if (!source) return;

  Log::info("Converting converted source to JSONL format...");
  std::string training;
  try {
    // This throws at the first bad element, so a source with one faulty element is never uploaded
    // in part.
    training = training_text(*source);
  } catch (const std::invalid_argument& e) {
    Log::error(std::string("Error parsing converted source: ") + e.what());
    return;
  }

  send_upload(config,
              {std::vector<char>(training.begin(), training.end()), stem + ".jsonl", "application/json"},
              {.progress = "Uploading converted source...", .failure = "Error uploading converted source: "});
}

void upload_binary(const config::Config& config) {
  const std::string name = util::ask_name(
      "Please enter the full filename you want to upload.\n(Note: You need to enter the file extension as "
      "well): ");
  // An empty name would leave the path pointing at the folder itself.
  if (name.empty()) {
    Log::error("Filename cannot be empty.");
    return;
  }
  const auto path = finetune_folder / name;
  Log::info("Loading file: " + Log::quoted_path(path));
  auto bytes = util::read_binary_reported(path, "Error reading file: ");
  if (!bytes) return;
  send_upload(config, {std::move(*bytes), name, ""},
              {.progress = "Uploading file...", .failure = "Error uploading file: "});
}

}  // namespace fth
