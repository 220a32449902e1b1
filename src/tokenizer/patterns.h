#pragma once

#include <string>

/// The published cl100k_base pre-tokenisation pattern.
extern const char* const cl100k_pattern;
/// The published o200k_base pattern.
extern const char* const o200k_pattern;
/// The published r50k_base pattern, also used by p50k_base and p50k_edit.
extern const char* const r50k_pattern;

/// `published` with \s, \S and its letter, mark and number classes spelled
/// out so that this PCRE2 classes every character as the reference encoder
/// does (by Unicode 16), whatever the Unicode version of the library's own tables.
std::string pcre2_pattern(const std::string& published);
