/*
 * Keeps a text, its embedding and the embedding's sum of squares together. Both constructors
 * compute that sum from the stored vector, so it matches the vector from the start. The free
 * functions turn parallel vectors or a JSON array into shared documents and back, and what to_json
 * writes the JSON constructor can read.
 */
#include "records/document.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "records/cosine_kernel.h"
#include "records/float_codec.h"

namespace doc {

// The sum reads the member, as the parameter has been moved from by then. This relies on
// `embeddings_` being declared before `squares_` in the class.
Document::Document(std::string text, std::vector<float> embeddings)
    : text_(std::move(text)),
      embeddings_(std::move(embeddings)),
      squares_(prompt::detail::sum_of_squares(embeddings_)) {}

Document::Document(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("Argument must be a json object.");
  const auto text = j.find("text");
  const auto embeddings = j.find("embeddings");
  if (text == j.end() || embeddings == j.end())
    throw std::invalid_argument("Argument must contain 'text' and 'embeddings' fields.");
  if (!text->is_string() || !embeddings->is_array())
    throw std::invalid_argument(
        "Argument must contain 'text' and 'embeddings' fields of type string and array.");
  embeddings_ =
      decode_floats(*embeddings, "Argument must contain 'embeddings' field of type string or number.");
  // Has to follow the decoding, which fills the vector being summed.
  squares_ = prompt::detail::sum_of_squares(embeddings_);
  text_ = text->get<std::string>();
}

nlohmann::json Document::to_json() const {
  nlohmann::json j = nlohmann::json::object();
  j["embeddings"] = encode_floats(embeddings_);
  j["text"] = text_;
  return j;
}

std::vector<std::shared_ptr<Document>> make_documents(std::vector<std::string> texts,
                                                      std::vector<std::vector<float>> embeddings) {
  // Compared before anything is moved, so the loop can index both vectors with one counter.
  if (texts.size() != embeddings.size())
    throw std::invalid_argument("Texts and embeddings must have the same size.");
  std::vector<std::shared_ptr<Document>> documents;
  documents.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i)
    documents.push_back(std::make_shared<Document>(std::move(texts[i]), std::move(embeddings[i])));
  return documents;
}

std::vector<std::shared_ptr<Document>> documents_from_json(const nlohmann::json& j) {
  if (!j.is_array()) throw std::invalid_argument("Argument j must be a json array.");
  std::vector<std::shared_ptr<Document>> documents;
  documents.reserve(j.size());
  // An exception from one element discards the documents built so far.
  for (const auto& element : j) documents.push_back(std::make_shared<Document>(element));
  return documents;
}

nlohmann::json documents_to_json(const std::vector<std::shared_ptr<Document>>& documents) {
  nlohmann::json array = nlohmann::json::array();
  auto& elements = array.get_ref<nlohmann::json::array_t&>();
  elements.reserve(documents.size());
  // Each pointer is dereferenced, so none may be null.
  for (const auto& document : documents) elements.push_back(document->to_json());
  return array;
}

}  // namespace doc
