#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "file/file.h"
#include "file/replace_file.h"
#include "file/temporary_files.h"

namespace file {
namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The one temporary file a signal handler may remove. Armed only while its
// path is complete, so the handler never reads a path being written; a second
// save running at the same time on another thread is not registered (its file
// is left to the clean-up at the next start).
char pending_path[4096];
std::atomic<int> pending_state{0};  // 0 free, 1 being set, 2 armed
struct sigaction saved_actions[std::size(kSignals)];
bool replaced[std::size(kSignals)];

// Only async-signal-safe calls: unlink, sigaction and raise.
void on_termination(int signal) {
  if (pending_state.load(std::memory_order_acquire) == 2) ::unlink(pending_path);
  // Back to whoever had the signal (the default, or the terminal's restorer),
  // which gets it as soon as this handler returns.
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (kSignals[i] == signal) ::sigaction(signal, &saved_actions[i], nullptr);
  ::raise(signal);
}

// A stale temporary file's owner: the number after the marker, before the
// next dash, which must be followed by digits to the end.
bool owner_of(std::string_view name, pid_t& pid) {
  if (name.size() < 2 || name.front() != '.') return false;
  const std::size_t at = name.rfind(kMarker);
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view rest = name.substr(at + kMarker.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
  for (const char c : rest.substr(dash + 1))
    if (c < '0' || c > '9') return false;
  long value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, value);
  if (error != std::errc() || end != rest.data() + dash || value <= 0) return false;
  pid = static_cast<pid_t>(value);
  return pid == value;
}

bool is_gone(pid_t pid) { return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH); }

std::size_t remove_in(const std::filesystem::path& folder) {
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    pid_t pid = 0;
    if (!owner_of(it->path().filename().native(), pid) || !is_gone(pid)) continue;
    std::error_code type_error;
    if (!it->is_regular_file(type_error)) continue;
    std::error_code remove_error;
    if (std::filesystem::remove(it->path(), remove_error)) ++removed;
  }
  return removed;
}

}  // namespace

std::size_t remove_stale_temporaries() {
  const std::filesystem::path folder = program_folder();
  std::size_t removed = remove_in(folder);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_error;
    if (it->is_directory(type_error) && !it->is_symlink(type_error)) removed += remove_in(it->path());
  }
  return removed;
}

namespace detail {

std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t number) {
  return target.parent_path() / ("." + target.filename().string() + std::string(kMarker) +
                                 std::to_string(::getpid()) + "-" + std::to_string(number));
}

bool arm_pending_temporary(const std::filesystem::path& path) noexcept {
  const std::string& text = path.native();
  if (text.size() >= sizeof pending_path) return false;
  int expected = 0;
  if (!pending_state.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return false;
  std::memcpy(pending_path, text.c_str(), text.size() + 1);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    replaced[i] = false;
    struct sigaction action {};
    action.sa_handler = on_termination;
    sigemptyset(&action.sa_mask);
    if (::sigaction(kSignals[i], nullptr, &saved_actions[i]) != 0) continue;
    // An ignored signal ends nothing, so nothing is left behind by it.
    if (saved_actions[i].sa_handler == SIG_IGN) continue;
    replaced[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
  pending_state.store(2, std::memory_order_release);
  return true;
}

void disarm_pending_temporary() noexcept {
  pending_state.store(1, std::memory_order_release);
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (replaced[i]) ::sigaction(kSignals[i], &saved_actions[i], nullptr);
  pending_state.store(0, std::memory_order_release);
}

}  // namespace detail
}  // namespace file
