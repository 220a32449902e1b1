/*
 * Turns the journals left by earlier runs into saved chats. recover takes the claimed journals one
 * at a time: it reads the bytes, replays them into a history, writes that history under an unused
 * name and only then removes the journal. A read or write error returns before the removal, so the
 * journal stays for another start.
 */
#include "session/journal_recovery.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "config/config.h"
#include "console/log.h"
#include "console/reported_files.h"
#include "file/file.h"
#include "file/locked_append_file.h"
#include "journal/orphans.h"
#include "journal/replay.h"
#include "session/saved_chat.h"

namespace Corvala {
namespace {

std::string now_for_name() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char buffer[32];
  // strftime gives 0 when the text does not fit; 19 characters for a four-digit year and the
  // terminator do fit.
  if (localtime_r(&now, &local) == nullptr ||
      std::strftime(buffer, sizeof buffer, "%Y-%m-%d_%H-%M-%S", &local) == 0)
    return "unknown-time";
  return buffer;
}

std::filesystem::path saved_path(const std::string& name) {
  return std::filesystem::path(config::global_config.saved_chat_folder) / (name + json_extension);
}

// "recovered-<time>", with "-2", "-3", ... when several chats are recovered in one second.
std::string unused_name() {
  const std::string base = "recovered-" + now_for_name();
  std::string name = base;
  // With "recovered-T" and "recovered-T-2" already there, the next name is "recovered-T-3". The
  // suffix also keeps names apart when the time is unknown.
  for (int n = 2; file::exists(saved_path(name)); ++n) name = base + "-" + std::to_string(n);
  return name;
}

std::string count_text(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " exchange" : " exchanges");
}

void recover(file::LockedAppendFile& journal) {
  const auto bytes = util::read_binary_reported(journal.path(), "Error reading chat journal: ");
  if (!bytes) return;
  const journal::Replay chat = journal::replay(std::string_view(bytes->data(), bytes->size()));
  // A damaged_line of 0 stands for a journal without a break; otherwise chat.history holds what
  // came before that line, and recovery goes on with it.
  if (chat.damaged_line != 0)
    Log::warning("The chat journal breaks off at line " + std::to_string(chat.damaged_line) +
                 " (the program ended while writing it): from there on it is dropped, the " +
                 std::to_string(chat.records) + " whole lines before it are kept.");
  if (chat.history.items.empty()) {
    journal.remove();
    return;
  }

  const std::string name = unused_name();
  const auto path = saved_path(name);
  if (!util::write_text_reported(saved_chat_text(chat.initial, chat.history), path,
                                 "Error saving the recovered chat to file: "))
    return;
  // The order matters: removing the journal before the save had succeeded could lose the chat. If
  // the program ends between the two steps, the next start recovers the same chat again under
  // another name.
  journal.remove();
  Log::print(std::string("Recovered the unsaved ") + (chat.document_mode ? "document Q&A chat" : "chat") +
             " of an earlier run (" + count_text(chat.history.items.size()) + ") into " +
             Log::in_color("\"" + path.string() + "\"", Log::path_color) + "; to resume it, input " +
             Log::choice("s") + " and then " + Log::choice(name) + ".");
}

}  // namespace

void recover_journals() {
  for (file::LockedAppendFile& journal : journal::claim_orphans()) recover(journal);
}

}  // namespace Corvala
