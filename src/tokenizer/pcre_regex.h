#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

/// A pattern compiled once by PCRE2, in UTF and Unicode-property mode unless
/// it is meant for ASCII text only, with JIT code where the library has it.
/// The compiled pattern is shared by threads; each search uses its own Matcher.
class PCRERegex {
 public:
  /// Throws std::runtime_error with PCRE2's message when the pattern does not compile.
  explicit PCRERegex(const std::string& pattern, bool unicode = true);
  ~PCRERegex();
  PCRERegex(const PCRERegex&) = delete;
  PCRERegex& operator=(const PCRERegex&) = delete;

  /// The match state of one search at a time.
  class Matcher {
   public:
    explicit Matcher(const PCRERegex& regex);
    ~Matcher();
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    /// The next match in `subject` (valid UTF-8, not checked again) at or
    /// after `offset`, as [begin, end); false when there is none.
    bool find(std::string_view subject, std::size_t offset, std::size_t& begin, std::size_t& end);

   private:
    const PCRERegex& regex_;
    pcre2_real_match_data_8* data_;
  };

 private:
  pcre2_real_code_8* code_;
  bool jit_;
};
