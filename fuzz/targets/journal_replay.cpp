// The journal replay on any file text, and on the input's lines taken as
// records with their check digits added (a fuzzer cannot forge a CRC): it
// never throws, keeps only whole records, and the chat it gives, written as a
// new journal, replays to the same chat.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "journal/format.h"
#include "journal/replay.h"
#include "records/exchange_history.h"

namespace {

void check(std::string_view text) {
  const journal::Replay first = journal::replay(text);
  FUZZ_CHECK(first.damaged_line == 0 || first.damaged_line == first.records + 1,
             "reading went on past a record it could not use");
  FUZZ_CHECK(first.records > 0 || first.history.items.empty(), "exchanges without a start record");
  if (first.records == 0) return;

  std::string again = journal::detail::header_line(first.initial, first.document_mode);
  for (const auto& exchange : first.history.items) again += journal::detail::exchange_line(*exchange);
  const journal::Replay second = journal::replay(again);
  FUZZ_CHECK(second.damaged_line == 0, "a journal written by the program is damaged");
  FUZZ_CHECK(second.records == first.history.items.size() + 1, "records lost on the way through the file");
  FUZZ_CHECK(second.document_mode == first.document_mode, "the document mode changed");
  FUZZ_CHECK(second.history.to_json().dump() == first.history.to_json().dump(), "the chat changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  std::string checked;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
    checked += journal::detail::checked_line(text.substr(0, end));
  check(checked + std::string(text));
  return 0;
}
