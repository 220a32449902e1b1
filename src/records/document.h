#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace doc {

/// One chunk of a document with the embedding of its text. Owned through
/// std::shared_ptr; its position in the document's vector is its index.
class Document {
 public:
  Document(std::string text, std::vector<float> embeddings);

  /// Reads {"text": string, "embeddings": float array}. Throws
  /// std::invalid_argument, in this order: "Argument must be a json object.",
  /// "Argument must contain 'text' and 'embeddings' fields.", "Argument must
  /// contain 'text' and 'embeddings' fields of type string and array.",
  /// "Base64 string has invalid length.", "Argument must contain 'embeddings'
  /// field of type string or number.".
  explicit Document(const nlohmann::json& j);

  virtual ~Document() = default;

  const std::string& text() const { return text_; }
  const std::vector<float>& embeddings() const { return embeddings_; }
  /// The sum of the embedding's elements squared in double, kept beside it
  /// for the similarity search.
  double squares() const { return squares_; }

  /// {"embeddings": encode_floats(embeddings), "text": text}.
  nlohmann::json to_json() const;

 private:
  std::string text_;
  std::vector<float> embeddings_;
  double squares_ = 0;
};

/// Pairs the i-th text with the i-th vector. Throws std::invalid_argument
/// "Texts and embeddings must have the same size." when the counts differ.
std::vector<std::shared_ptr<Document>> make_documents(std::vector<std::string> texts,
                                                      std::vector<std::vector<float>> embeddings);

/// Throws std::invalid_argument "Argument j must be a json array." when `j` is
/// not an array, or the first failing chunk's error.
std::vector<std::shared_ptr<Document>> documents_from_json(const nlohmann::json& j);

nlohmann::json documents_to_json(const std::vector<std::shared_ptr<Document>>& documents);

}  // namespace doc
