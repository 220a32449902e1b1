/*
 * Fetches the clipboard text by running an external command-line tool and collecting what it
 * prints. The tools are tried in a fixed order, and the first one that has its display variable
 * set and is found as an executable is used. Each run is a child process with a pipe on its
 * standard output and one deadline covering both reading and exit. A run that does not end
 * normally in time is repeated a limited number of times before an exception is thrown.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "console/clipboard.h"
#include "console/clipboard_tools.h"

// POSIX leaves this declaration to the program. Passing it on gives the tool the display variables
// it needs.
extern char** environ;

namespace clipboard {

namespace detail {

namespace {

bool is_executable(const std::string& path) {
  struct stat st {};
  // Directories usually pass the X_OK test too, hence the check for a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program's full path: as given when it holds a slash, else the first match on PATH.
std::optional<std::string> find_program(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    if (is_executable(program)) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    // An empty PATH entry means the current directory: "/a::/b" tries /a, then ., then /b.
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
    if (is_executable(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

bool display_present(const Tool& tool) {
  // An empty variable name marks a tool that needs no display, such as pbpaste. A variable that is
  // set but empty counts as no display.
  if (tool.display_variable.empty()) return true;
  const char* value = std::getenv(tool.display_variable.c_str());
  return value != nullptr && *value != '\0';
}

// Owns both descriptors; -1 marks a closed end, so closing early and then destroying does not
// close a number that may have been reused. Copying is disabled because two owners would close the
// same descriptors.
class Pipe {
 public:
  Pipe() {
    // Close-on-exec keeps the original descriptors out of the tool; the copy made by dup2 does not
    // inherit the flag and stays open as its standard output.
    if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return fds_[0] >= 0; }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void close_read() {
    if (fds_[0] >= 0) ::close(fds_[0]);
    fds_[0] = -1;
  }
  void close_write() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

// The defaults describe a failed run, so a missing pipe or a failed spawn can return it unchanged
// and get_text() will try again.
struct Run {
  bool completed = false;  // exited normally, in time
  int status = 0;
  std::string output;
};

Run run_once(const std::string& path, const Tool& tool, std::chrono::milliseconds timeout) {
  Run run;
  Pipe out;
  if (!out.ok()) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write_end(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Its own process group, so that Ctrl+C in the terminal never reaches it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> args{path};
  args.insert(args.end(), tool.arguments.begin(), tool.arguments.end());
  std::vector<char*> argv;
  // The pointers refer into args, which must not grow or change from here until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent holds a write end, the read below would never see end of file and each run
  // would last until its deadline.
  out.close_write();
  if (spawned != 0) return run;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool timed_out = false;
  while (true) {
    // Recomputed each round, so a tool that sends its output in small pieces cannot stretch the
    // total time. Less than a full millisecond left counts as timed out.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{out.read_end(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // Zero means the time ran out; a negative value is a poll error, which ends the reading but
    // still lets the tool finish below.
    if (ready <= 0) {
      timed_out = ready == 0;
      break;
    }
    char buffer[16 * 1024];
    const ssize_t n = ::read(out.read_end(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  // A tool that closed its output may still be running; it gets the rest of the time to end.
  int status = 0;
  while (!timed_out) {
    // Checked without blocking, about once a millisecond, because a plain wait could not respect
    // the deadline.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timed_out = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // After the kill a blocking wait is short, and it is needed to collect the child so that no
  // zombie remains.
  if (timed_out) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  run.completed = !timed_out && WIFEXITED(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

Options platform_options() {
  Options options;
#ifdef __APPLE__
  options.tools = {{"pbpaste", {}, ""}};
#else
  // Order is preference: with both display variables set, wl-paste is used if installed, and the
  // X11 tools come after it.
  options.tools = {
      {"wl-paste", {"--no-newline"}, "WAYLAND_DISPLAY"},
      {"xclip", {"-selection", "clipboard", "-o"}, "DISPLAY"},
      {"xsel", {"--clipboard", "--output"}, "DISPLAY"},
  };
#endif
  return options;
}

bool any_usable(const Options& options) {
  for (const Tool& tool : options.tools) {
    if (display_present(tool) && find_program(tool.program)) return true;
  }
  return false;
}

std::string get_text(const Options& options) {
  for (const Tool& tool : options.tools) {
    if (!display_present(tool)) continue;
    const std::optional<std::string> path = find_program(tool.program);
    if (!path) continue;
    for (int attempt = 0; attempt < options.attempts; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(options.retry_delay);
      const Run run = run_once(*path, tool, options.timeout);
      // Only a run that did not complete is retried. A normal exit with a non-zero status is final
      // and gives empty text.
      if (run.completed) return run.status == 0 ? run.output : std::string();
    }
    // The next tool is not tried once one was found. With three attempts, this comes after three
    // runs and two delays.
    throw std::runtime_error("Cannot lock clipboard");
  }
  return {};
}

}  // namespace detail

std::string get_text() { return detail::get_text(detail::platform_options()); }

bool available() { return detail::any_usable(detail::platform_options()); }

}  // namespace clipboard
