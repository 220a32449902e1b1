/*
 * Makes repeatable embedding vectors from texts: a hash of the text seeds a generator whose
 * numbers are scaled to unit length. EmbeddingTable puts overrides in front of these, which
 * set_similarity() computes to give a chosen cosine.
 */
#include "server/embeddings.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace test {

namespace {

std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// Advances the caller's state, so successive calls give successive numbers.
std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::vector<double> unit(std::vector<double> v) {
  double norm = 0;
  for (double x : v) norm += x * x;
  norm = std::sqrt(norm);
  if (norm == 0) throw std::invalid_argument("Cannot normalise a zero vector.");
  for (double& x : v) x /= norm;
  return v;
}

std::vector<double> widen(const std::vector<float>& v) { return {v.begin(), v.end()}; }

}  // namespace

std::vector<float> base_embedding(const std::string& text, std::size_t length) {
  std::uint64_t state = fnv1a(text);
  std::vector<double> v(length);
  // The shift leaves 53 bits, as many as a double holds exactly. Dividing by 2^53 gives [0, 1),
  // which is stretched to [-1, 1): a half becomes 0.
  for (double& x : v) x = static_cast<double>(splitmix(state) >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  const std::vector<double> u = unit(std::move(v));
  return {u.begin(), u.end()};
}

double cosine(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) throw std::invalid_argument("Vectors differ in length.");
  double dot = 0, na = 0, nb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    dot += static_cast<double>(a[i]) * b[i];
    na += static_cast<double>(a[i]) * a[i];
    nb += static_cast<double>(b[i]) * b[i];
  }
  return dot / std::sqrt(na * nb);
}

std::vector<float> EmbeddingTable::embedding_for(const std::string& text) const {
  std::size_t length;
  {
    std::lock_guard lock(mutex_);
    const auto found = overrides_.find(text);
    if (found != overrides_.end()) return found->second;
    length = length_;
  }
  return base_embedding(text, length);
}

void EmbeddingTable::set_length(std::size_t length) {
  std::lock_guard lock(mutex_);
  length_ = length;
}

void EmbeddingTable::set(const std::string& text, std::vector<float> vector) {
  std::lock_guard lock(mutex_);
  overrides_[text] = std::move(vector);
}

void EmbeddingTable::set_similarity(const std::string& text, const std::string& reference,
                                    double similarity) {
  if (similarity < -1 || similarity > 1) throw std::invalid_argument("A cosine lies between -1 and 1.");
  const std::vector<double> u = unit(widen(embedding_for(reference)));
  // Starts from the base vector, so an earlier override of the text has no influence, and takes
  // the reference's length.
  std::vector<double> w = widen(base_embedding(text, u.size()));
  double along = 0;
  for (std::size_t i = 0; i < u.size(); ++i) along += w[i] * u[i];
  // Removing the share along u leaves w at right angles to it.
  for (std::size_t i = 0; i < u.size(); ++i) w[i] -= along * u[i];
  w = unit(std::move(w));
  // The squares of both weights sum to 1, so the result has unit length: 0.6 along u goes with 0.8
  // across, and the cosine is 0.6.
  const double across = std::sqrt(1 - similarity * similarity);
  std::vector<float> result(u.size());
  for (std::size_t i = 0; i < u.size(); ++i)
    result[i] = static_cast<float>(similarity * u[i] + across * w[i]);
  set(text, std::move(result));
}

}  // namespace test
