#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class BytePairEncodingCore;
class PCRERegex;
enum class AsciiSplit;

/// The published tiktoken encodings. The values are what callers store and pass.
enum EncodingKind : int {
  CL100K_BASE = 0,
  R50K_BASE = 1,
  P50K_BASE = 2,
  P50K_EDIT = 3,
  O200K_BASE = 4,
};

/// One byte-pair encoding: its ranks, its pre-tokenisation pattern and its
/// special tokens. Immutable once built, so one object serves every thread.
class GptEncoding {
 public:
  /// The ordinary tokens (no special ones) in id order, each as its bytes and id.
  class Vocabulary {
   public:
    class iterator {
     public:
      using value_type = std::pair<std::string_view, int>;
      using difference_type = std::ptrdiff_t;
      iterator() = default;
      value_type operator*() const;
      iterator& operator++() {
        ++index_;
        return *this;
      }
      iterator operator++(int) {
        iterator old = *this;
        ++index_;
        return old;
      }
      bool operator==(const iterator& other) const { return index_ == other.index_; }

     private:
      friend class Vocabulary;
      iterator(const BytePairEncodingCore* core, std::size_t index) : core_(core), index_(index) {}
      const BytePairEncodingCore* core_ = nullptr;
      std::size_t index_ = 0;
    };

    iterator begin() const { return {core_, 0}; }
    iterator end() const { return {core_, size_}; }
    std::size_t size() const { return size_; }

   private:
    friend class GptEncoding;
    explicit Vocabulary(const BytePairEncodingCore* core);
    const BytePairEncodingCore* core_;
    std::size_t size_;
  };

  /// Builds the encoding of `kind` from its rank file in `folder`. Throws
  /// std::runtime_error "Embedded resource '<full path>' not found." when the
  /// file cannot be opened, "Invalid argument to get_model_params" for a kind
  /// outside the five, and a std::runtime_error naming the line for a damaged file.
  static std::shared_ptr<GptEncoding> load(EncodingKind kind, const std::filesystem::path& folder);

  /// Builds a fresh encoding of `kind` from the rank folder, bypassing the cache.
  static std::shared_ptr<GptEncoding> get_encoding(EncodingKind kind);

  virtual ~GptEncoding();
  GptEncoding(const GptEncoding&) = delete;
  GptEncoding& operator=(const GptEncoding&) = delete;

  EncodingKind kind() const { return kind_; }

  /// The token ids of `text`. Special tokens named in `allowed_special` (or all
  /// of them, for {"all"}) become their ids; a special token named in
  /// `disallowed_special` (or any not allowed, for {"all"}) anywhere in the text
  /// throws std::invalid_argument "Disallowed special token found: " + token,
  /// reporting the first one in the text. Everything else is ordinary text.
  /// Bytes that are not valid UTF-8 are encoded as bytes, so decode() gives
  /// back any input.
  std::vector<int> encode(const std::string& text,
                          const std::unordered_set<std::string>& allowed_special = {},
                          const std::unordered_set<std::string>& disallowed_special = {"all"}) const;

  /// The tokens' bytes joined; not necessarily valid UTF-8. Throws
  /// std::invalid_argument "Invalid token for decoding: " + id for an id the
  /// encoding does not have.
  std::string decode(const std::vector<int>& tokens) const;

  Vocabulary vocabulary() const;

  /// The special tokens with their ids.
  const std::vector<std::pair<std::string, int>>& special_tokens() const { return special_tokens_; }

 private:
  GptEncoding(EncodingKind kind, std::shared_ptr<const BytePairEncodingCore> core,
              std::shared_ptr<const PCRERegex> pattern, AsciiSplit ascii,
              std::vector<std::pair<std::string, int>> special_tokens);

  EncodingKind kind_;
  std::shared_ptr<const BytePairEncodingCore> core_;
  std::shared_ptr<const PCRERegex> pattern_;
  // How runs of ASCII text are split: exactly as pattern_ does, and faster.
  AsciiSplit ascii_;
  std::vector<std::pair<std::string, int>> special_tokens_;
};

/// The encoding of `kind` from the process-wide cache: built from its rank
/// file on the first request (also when several threads ask at once), the same
/// object afterwards. A failed build is not cached; the next request tries
/// again. Throws std::runtime_error "Invalid argument to get_model_params" for
/// a kind outside the five, and the errors of GptEncoding::load.
std::shared_ptr<GptEncoding> shared_encoding(EncodingKind kind);

/// The folder of the rank files: "tokenizers" beside the executable.
std::filesystem::path rank_folder();
