#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace test {

inline constexpr std::size_t kEmbeddingSize = 1536;

/// The vector every text gets unless a test chose another: unit length,
/// derived from the text's bytes alone, so different texts are nearly
/// orthogonal (cosine close to 0) and the same text always gets the same one.
std::vector<float> base_embedding(const std::string& text, std::size_t length = kEmbeddingSize);

/// Cosine similarity of two vectors of the same length.
double cosine(const std::vector<float>& a, const std::vector<float>& b);

/// The server's embeddings: the base vectors, with the overrides tests set.
/// Safe to use from the server's threads.
class EmbeddingTable {
 public:
  std::vector<float> embedding_for(const std::string& text) const;
  void set(const std::string& text, std::vector<float> vector);
  /// Gives `text` a unit vector whose cosine with the current vector of
  /// `reference` is `similarity` (between -1 and 1).
  void set_similarity(const std::string& text, const std::string& reference, double similarity);
  /// The length of the base vectors (kEmbeddingSize unless set), as another
  /// embeddings model would give them.
  void set_length(std::size_t length);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::vector<float>> overrides_;
  std::size_t length_ = kEmbeddingSize;
};

}  // namespace test
