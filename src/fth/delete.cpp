/*
 * Asks for a file ID and deletes that file through the API, by describing the question, request
 * and messages in an Operation that detail::run carries out.
 */
#include "fth/files.h"
#include "fth/request.h"

namespace fth {

void delete_(const config::Config& config) {
  const detail::Operation operation{
      .questions =
          {{"Please enter the file's ID you want to delete.\n(Note: It's the ID, NOT the filename): ",
            "Error: File ID cannot be empty."}},
      .request =
          [](const std::vector<std::string>& answers) {
            // Index 0 is the only question above; a question added before it would shift the
            // index.
            return detail::Request{.method = detail::Method::delete_,
                                   .path = "/v1/files/" + detail::path_segment(answers[0])};
          },
      .texts = {.progress = "Deleting file...", .failure = "Error deleting file: "},
      .completion = "Deletion completed.",
  };
  detail::run(config, operation);
}

}  // namespace fth
