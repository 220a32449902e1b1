/*
 * Makes the file names of chat journals and recognises them again, with both directions built on
 * the same prefix and ending.
 */
#include "journal/journal_name.h"

#include <algorithm>
#include <cctype>

namespace journal::detail {
namespace {

constexpr std::string_view kPrefix = "journal-";
constexpr std::string_view kEnding = ".jsonl";

bool all_digits(std::string_view text) {
  // all_of is true for empty text, so without the first test "journal-.jsonl" would pass.
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string journal_name(pid_t pid, int attempt) {
  std::string name = std::string(kPrefix) + std::to_string(pid);
  // For pid 42 the first attempt gives "journal-42.jsonl", the second "journal-42-2.jsonl".
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + std::string(kEnding);
}

bool is_journal_name(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kEnding)) return false;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kEnding.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return all_digits(name);
  // A second dash stays in the last part and fails the digit test.
  return all_digits(name.substr(0, dash)) && all_digits(name.substr(dash + 1));
}

}  // namespace journal::detail
