// Compiles a pattern once with the 8-bit PCRE2 API and then looks for its matches in byte strings.
// Searches only read the compiled code and write to the match data that their Matcher owns. A
// Matcher keeps a reference to its regex, so the regex must outlive it.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "tokenizer/pcre_regex.h"

#include <pcre2.h>

#include <new>
#include <stdexcept>

namespace {

std::string error_text(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

}  // namespace

PCRERegex::PCRERegex(const std::string& pattern, bool unicode) {
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                        unicode ? PCRE2_UTF | PCRE2_UCP : 0, &error, &error_offset, nullptr);
  if (code_ == nullptr)
    throw std::runtime_error("Pattern does not compile at offset " + std::to_string(error_offset) + ": " +
                             error_text(error));
  // Without JIT support the interpreter gives the same matches, only slower.
  jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
}

PCRERegex::~PCRERegex() { pcre2_code_free(code_); }

PCRERegex::Matcher::Matcher(const PCRERegex& regex)
    : regex_(regex), data_(pcre2_match_data_create_from_pattern(regex.code_, nullptr)) {
  if (data_ == nullptr) throw std::bad_alloc();
}

PCRERegex::Matcher::~Matcher() { pcre2_match_data_free(data_); }

bool PCRERegex::Matcher::find(std::string_view text, std::size_t offset, std::size_t& begin,
                              std::size_t& end) {
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  // Without the UTF check PCRE2 has undefined behaviour on ill-formed text, so the caller must
  // have validated it, and `offset` must lie on a character boundary.
  const int rc =
      regex_.jit_
          ? pcre2_jit_match(regex_.code_, subject, text.size(), offset, PCRE2_NO_UTF_CHECK, data_, nullptr)
          : pcre2_match(regex_.code_, subject, text.size(), offset, PCRE2_NO_UTF_CHECK, data_, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw std::runtime_error("Pattern matching failed: " + error_text(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
  // Both are byte offsets from the start of `text`, not from `offset`: "ab" sought in "xxab" from
  // offset 1 gives 2 and 4.
  begin = ovector[0];
  end = ovector[1];
  return true;
}
