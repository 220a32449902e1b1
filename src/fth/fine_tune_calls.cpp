/*
 * Describes four API calls as data: the questions to ask, a function that turns the answers into a
 * request, and the texts to print. Each public function builds such an operation and passes it to
 * detail::run, which asks, sends and prints the answer. The request function is called only once
 * all required answers are there. It picks answers by position, so the order of the questions and
 * the indexes used in the function must be changed together.
 */
#include <nlohmann/json.hpp>

#include "fth/fine_tunes.h"
#include "fth/request.h"

namespace fth {
namespace {

using Answers = std::vector<std::string>;

constexpr std::string_view kFineTunes = "/v1/fine-tunes";

// Reads three answers, in the order create_fine_tune asks for them. dump() throws on text that is
// not UTF-8; run catches that and prints it after the failure text.
detail::Request create_request(const Answers& answers) {
  auto body = nlohmann::json::object();
  body["training_file"] = answers[0];
  body["model"] = answers[1];
  // With an empty answer the body has no "suffix" key at all, rather than one with an empty value.
  if (!answers[2].empty()) body["suffix"] = answers[2];
  return {.method = detail::Method::post,
          .path = std::string(kFineTunes),
          .body = body.dump(),
          .json_body = true};
}

}  // namespace

void create_fine_tune(const config::Config& config) {
  // The third question has an empty error text, which is what makes ask_all accept an empty answer
  // to it.
  const detail::Operation operation{
      .questions = {{"Please enter the file ID you want to use for this fine tune task.\n(Note: It's the ID, "
                     "NOT the filename): ",
                     "Error: File ID cannot be empty."},
                    {"Please enter the model name you want to fine tune: ",
                     "Error: Model name cannot be empty."},
                    {"Please enter the custom suffix you want to set for your fine tuned model.\n(Leave "
                     "empty if you don't want to set a custom suffix): ",
                     ""}},
      .request = create_request,
      .texts = {.progress = "Creating fine tune task...", .failure = "Error creating fine tune task: "},
      .completion = "Fine tune task creation completed.",
  };
  detail::run(config, operation);
}

void retrieve_fine_tune(const config::Config& config) {
  const detail::Operation operation{
      .questions =
          {{"Please enter the fine tune ID you want to retrieve.\n(Note: It's the ID, NOT the model name): ",
            "Error: Fine tune ID cannot be empty."}},
      .request =
          [](const Answers& answers) {
            // The encoding keeps the ID within one path segment: "a/b" is sent as "a%2Fb".
            return detail::Request{.method = detail::Method::get,
                                   .path = std::string(kFineTunes) + "/" + detail::path_segment(answers[0])};
          },
      .texts = {.progress = "Getting fine tune task...", .failure = "Error getting fine tune task: "},
      .completion = "Getting fine tune task completed.",
  };
  detail::run(config, operation);
}

void cancel_fine_tune(const config::Config& config) {
  const detail::Operation operation{
      .questions =
          {{"Please enter the fine tune ID you want to cancel.\n(Note: It's the ID, NOT the model name): ",
            "Error: Fine tune ID cannot be empty."}},
      .request =
          [](const Answers& answers) {
            // The ID is encoded before "/cancel" is added, so that slash stays a real separator.
            return detail::Request{
                .method = detail::Method::post,
                .path = std::string(kFineTunes) + "/" + detail::path_segment(answers[0]) + "/cancel"};
          },
      .texts = {.progress = "Canceling fine tune task...", .failure = "Error canceling fine tune task: "},
      .completion = "Fine tune task cancellation completed.",
  };
  detail::run(config, operation);
}

void delete_model(const config::Config& config) {
  const detail::Operation operation{
      .questions = {{"Please enter the model name you want to delete: ",
                     "Error: Model name cannot be empty."}},
      .request =
          [](const Answers& answers) {
            // path_segment leaves a colon in the name as it is.
            return detail::Request{.method = detail::Method::delete_,
                                   .path = "/v1/models/" + detail::path_segment(answers[0])};
          },
      .texts = {.progress = "Deleting model...", .failure = "Error deleting model: "},
      .completion = "Model deletion completed.",
  };
  detail::run(config, operation);
}

}  // namespace fth
