#include "journal/journal.h"

#include <unistd.h>

#include <iterator>
#include <utility>

#include "file/file.h"
#include "journal/format.h"
#include "journal/journal_name.h"
#include "records/exchange_history.h"

namespace journal {
namespace {

file::LockedAppendFile create_file() {
  for (int attempt = 1;; ++attempt) {
    auto created = file::LockedAppendFile::create_new(detail::journal_name(::getpid(), attempt));
    if (created) return std::move(*created);
  }
}

}  // namespace

Journal::Journal(std::string initial, bool document_mode, const chat::ExchangeHistory& start)
    : initial_(std::move(initial)), document_mode_(document_mode) {
  for (const auto& exchange : start.items)
    written_.push_back({exchange, exchange->has_response_embeddings()});
}

void Journal::record(const chat::ExchangeHistory& history) {
  const auto& items = history.items;
  // The longest common start of the file's history and `history`: only the
  // newest exchanges change, so it is found from the end, mostly at once.
  std::size_t common = std::min(items.size(), written_.size());
  auto kept_end = std::prev(items.end(), static_cast<std::ptrdiff_t>(items.size() - common));
  while (common > 0 && std::prev(kept_end)->get() != written_[common - 1].exchange.get()) {
    --kept_end;
    --common;
  }
  const bool newest_embedded = common > 0 && (*std::prev(kept_end))->has_response_embeddings() &&
                               !written_[common - 1].response_embedded;
  if (common == written_.size() && common == items.size() && !newest_embedded) return;

  const bool created = !file_;
  if (created) file_ = create_file();
  try {
    // Written in pieces of about a megabyte and flushed once: the first
    // change of a long resumed chat writes all of it.
    std::string lines;
    const auto add = [&](std::string line) {
      lines += line;
      if (lines.size() < (1u << 20)) return;
      file_->append(lines, false);
      lines.clear();
    };
    auto added = kept_end;
    if (created) {
      // The first change: the file starts with the whole chat as it stands.
      add(detail::header_line(initial_, document_mode_));
      added = items.begin();
    } else {
      if (common == 0 && !written_.empty())
        add(detail::reset_line());
      else
        for (std::size_t n = common; n < written_.size(); ++n) add(detail::undo_line());
      if (newest_embedded)
        add(detail::response_embeddings_line((*std::prev(kept_end))->response_embeddings()));
    }
    for (auto it = added; it != items.end(); ++it) add(detail::exchange_line(**it));
    file_->append(lines);
  } catch (const file::file_error&) {
    // A file without its first record would never be written whole.
    if (created) remove();
    throw;
  }
  written_.resize(common);
  if (newest_embedded) written_.back().response_embedded = true;
  for (auto it = kept_end; it != items.end(); ++it)
    written_.push_back({*it, (*it)->has_response_embeddings()});
}

void Journal::remove() noexcept {
  if (file_) file_->remove();
  file_.reset();
}

std::filesystem::path Journal::path() const { return file_ ? file_->path() : std::filesystem::path(); }

}  // namespace journal
