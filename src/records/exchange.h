#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace chat {

/// Milliseconds since 1970-01-01 00:00 UTC by the system clock: the time stamp
/// of an exchange created now.
std::int64_t current_time_stamp();

/// One turn of a chat: the user's input, the model's response and the
/// embeddings of both. Owned through std::shared_ptr and shared between the
/// history, its windows and search results.
class Exchange {
 public:
  /// A new exchange with an empty response and no response embeddings.
  Exchange(std::string input, std::vector<float> input_embeddings, std::int64_t time_stamp);

  /// Reads the JSON form written by to_json. Throws std::invalid_argument, in
  /// this order: "Argument is not an object.", "Key input is not a string.",
  /// "Key input_embeddings is not an array.", "Key time_stamp is not an
  /// integer.", "Key input_embeddings has an invalid element." (or "Base64
  /// string has invalid length."), "Key response_embeddings has an invalid
  /// element.". A "response" that is not a string is ignored together with
  /// "response_embeddings".
  explicit Exchange(const nlohmann::json& j);

  virtual ~Exchange() = default;

  const std::string& input() const { return input_; }
  const std::vector<float>& input_embeddings() const { return input_embeddings_; }
  const std::string& response() const { return response_; }
  const std::vector<float>& response_embeddings() const { return response_embeddings_; }
  /// The sums of the embeddings' elements squared in double, kept beside them
  /// so that a similarity search reads each vector once for its dot product.
  double input_squares() const { return input_squares_; }
  double response_squares() const { return response_squares_; }
  std::int64_t time_stamp() const { return time_stamp_; }

  bool has_response() const { return !response_.empty(); }
  bool has_response_embeddings() const { return !response_embeddings_.empty(); }

  void set_response(std::string response) { response_ = std::move(response); }
  void set_response_embeddings(std::vector<float> embeddings);

  /// {"input", "input_embeddings", "time_stamp"}, plus "response" when there is
  /// one and "response_embeddings" when there are both.
  nlohmann::json to_json() const;

 private:
  std::string input_;
  std::vector<float> input_embeddings_;
  double input_squares_ = 0;
  std::string response_;
  std::vector<float> response_embeddings_;
  double response_squares_ = 0;
  std::int64_t time_stamp_;
};

}  // namespace chat
