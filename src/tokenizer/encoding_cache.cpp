/*
 * Keeps one encoding per kind for the whole process and loads it from the rank folder when its
 * slot is empty. shared_encoding holds only the lock of its kind while loading. The testing hook
 * sets the folder first and then empties the slots one by one, so that the next request for a kind
 * reads from the new place.
 */
#include <array>
#include <mutex>
#include <stdexcept>

#include "file/file.h"
#include "tokenizer/encoding.h"
#include "tokenizer/rank_folder_testing.h"

namespace {

struct EncodingCache {
  // One lock per kind, so that a thread loading one encoding does not hold
  // up a thread that asks for another one.
  std::array<std::mutex, 5> locks;
  std::array<std::shared_ptr<GptEncoding>, 5> encodings;
};

EncodingCache& cache() {
  static EncodingCache instance;
  return instance;
}

std::filesystem::path& folder_for_testing() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

std::filesystem::path rank_folder() {
  static const std::filesystem::path folder = file::executable_folder() / "tokenizers";
  const std::filesystem::path& redirected = folder_for_testing();
  return redirected.empty() ? folder : redirected;
}

std::shared_ptr<GptEncoding> shared_encoding(EncodingKind kind) {
  // Has to come before the cast: the value indexes arrays of five.
  if (kind < CL100K_BASE || kind > O200K_BASE)
    throw std::runtime_error("Invalid argument to get_model_params");
  EncodingCache& c = cache();
  const auto index = static_cast<std::size_t>(kind);
  std::lock_guard<std::mutex> lock(c.locks[index]);
  if (!c.encodings[index]) c.encodings[index] = GptEncoding::load(kind, rank_folder());
  return c.encodings[index];
}

void set_rank_folder_for_testing(const std::filesystem::path& folder) {
  folder_for_testing() = folder;
  EncodingCache& c = cache();
  for (std::size_t i = 0; i < c.encodings.size(); ++i) {
    std::lock_guard<std::mutex> lock(c.locks[i]);
    // Drops only the cache's reference; callers that hold the old encoding keep it.
    c.encodings[i].reset();
  }
}
