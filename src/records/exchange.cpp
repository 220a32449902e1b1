/*
 * Builds an exchange from its parts or from JSON and writes it back as JSON. The input, its
 * embeddings and the time stamp are required, while the response and its embeddings are optional.
 * Each sum of squares is computed where its vector is set, so the two stay in step.
 */
#include "records/exchange.h"

#include <chrono>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "records/cosine_kernel.h"
#include "records/float_codec.h"

namespace chat {

std::int64_t current_time_stamp() {
  using namespace std::chrono;
  // The cast drops the fraction: 1234.9 ms after the epoch gives 1234.
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Exchange::Exchange(std::string input, std::vector<float> input_embeddings, std::int64_t time_stamp)
    : input_(std::move(input)),
      input_embeddings_(std::move(input_embeddings)),
      input_squares_(prompt::detail::sum_of_squares(input_embeddings_)),
      time_stamp_(time_stamp) {}

Exchange::Exchange(const nlohmann::json& j) : time_stamp_(0) {
  if (!j.is_object()) throw std::invalid_argument("Argument is not an object.");
  const auto input = j.find("input");
  if (input == j.end() || !input->is_string()) throw std::invalid_argument("Key input is not a string.");
  const auto input_embeddings = j.find("input_embeddings");
  if (input_embeddings == j.end() || !input_embeddings->is_array())
    throw std::invalid_argument("Key input_embeddings is not an array.");
  const auto time_stamp = j.find("time_stamp");
  // Holds for signed and unsigned integers but not for floating-point numbers, so 5.0 is refused.
  if (time_stamp == j.end() || !time_stamp->is_number_integer())
    throw std::invalid_argument("Key time_stamp is not an integer.");

  // Decoding starts only after all three keys are checked, so a wrong time_stamp is reported ahead
  // of a bad embedding element.
  input_ = input->get<std::string>();
  input_embeddings_ = decode_floats(*input_embeddings, "Key input_embeddings has an invalid element.");
  input_squares_ = prompt::detail::sum_of_squares(input_embeddings_);
  time_stamp_ = time_stamp->get<std::int64_t>();

  const auto response = j.find("response");
  // Without a string response the embeddings are not looked at, so even a bad element in them
  // raises nothing.
  if (response == j.end() || !response->is_string()) return;
  response_ = response->get<std::string>();
  const auto response_embeddings = j.find("response_embeddings");
  if (response_embeddings != j.end() && response_embeddings->is_array())
    set_response_embeddings(
        decode_floats(*response_embeddings, "Key response_embeddings has an invalid element."));
}

// Changes to the response vector go through here, the JSON constructor's included, which keeps its
// sum current.
void Exchange::set_response_embeddings(std::vector<float> embeddings) {
  response_embeddings_ = std::move(embeddings);
  response_squares_ = prompt::detail::sum_of_squares(response_embeddings_);
}

nlohmann::json Exchange::to_json() const {
  // Assigned member by member: an initializer list would copy the vectors.
  nlohmann::json j = nlohmann::json::object();
  j["input"] = input_;
  j["input_embeddings"] = encode_floats(input_embeddings_);
  j["time_stamp"] = time_stamp_;
  // An empty response counts as none, and its embeddings are then left out as well.
  if (has_response()) {
    j["response"] = response_;
    if (has_response_embeddings()) j["response_embeddings"] = encode_floats(response_embeddings_);
  }
  return j;
}

}  // namespace chat
