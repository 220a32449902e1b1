/*
 * Runs a function or a program in a child on a pseudo-terminal and lets a test type to it and read
 * what it shows. run_function and exec fork through fork_on_pty, set the child up with
 * prepare_child and hand the master side to a Pty. Output is read in pump alone, which appends to
 * output_, answers cursor queries and notes when the terminal closes; the waiting and reading
 * methods are loops around it. wait_for moves mark_ past each match, so texts must be awaited in
 * the order in which they appear.
 */
#include "pty/pty.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "file/file.h"

namespace test {
namespace {

using Clock = std::chrono::steady_clock;

// The child starts from a clean slate: default signal actions, nothing
// blocked, the chosen environment and folder.
void prepare_child(const PtyOptions& options) {
  // Ignored signals and the blocked mask are inherited through fork and exec, so both have to be
  // reset in the child.
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
    ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // Removal comes first, so a name found in both lists ends up set.
  for (const auto& name : options.unset_env) ::unsetenv(name.c_str());
  for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
  if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
    std::fprintf(stderr, "chdir %s failed: %s\n", options.cwd.c_str(), std::strerror(errno));
    ::_exit(126);
  }
}

pid_t fork_on_pty(const PtyOptions& options, int& master) {
  winsize size{};
  size.ws_row = options.rows;
  size.ws_col = options.cols;
  // Text still buffered at the fork would be copied into the child and come out again on its
  // terminal when the child flushes.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error(std::string("forkpty failed: ") + std::strerror(errno));
  // Keeps a program executed by a later child from inheriting this terminal's master side.
  if (pid > 0) ::fcntl(master, F_SETFD, FD_CLOEXEC);
  return pid;
}

std::string visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\033')
      out += "\\e";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n\n";
    else
      out.push_back(c);
  }
  return out;
}

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
int decode_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

Pty Pty::run_function(const std::function<int()>& fn, const PtyOptions& options) {
  int master = -1;
  const pid_t pid = fork_on_pty(options, master);
  if (pid == 0) {
    prepare_child(options);
    int code = 0;
    try {
      code = fn();
    } catch (const std::exception& e) {
      std::cout << "uncaught exception: " << e.what() << std::endl;
      code = 125;
    } catch (...) {
      std::cout << "uncaught exception" << std::endl;
      code = 125;
    }
    // _exit skips the exit handlers and static destructors copied from the test process, and with
    // them the usual flush, so buffered output is pushed out by hand.
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(code);
  }
  return Pty(pid, master, options);
}

Pty Pty::exec(const std::filesystem::path& program, const std::vector<std::string>& args,
              const PtyOptions& options) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must stay unchanged from here until
  // execv.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int master = -1;
  const pid_t pid = fork_on_pty(options, master);
  if (pid == 0) {
    prepare_child(options);
    ::execv(argv[0], argv.data());
    // execv returns only on failure. The message then goes to the pty, where the test can read it.
    std::fprintf(stderr, "exec %s failed: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
  }
  return Pty(pid, master, options);
}

Pty::Pty(pid_t pid, int master, const PtyOptions& options)
    : pid_(pid), master_(master), cursor_(options.cursor) {}

Pty::Pty(Pty&& other) noexcept
    : pid_(other.pid_),
      master_(other.master_),
      closed_(other.closed_),
      status_(other.status_),
      output_(std::move(other.output_)),
      mark_(other.mark_),
      scanned_(other.scanned_),
      cursor_(other.cursor_),
      cursor_queries_(other.cursor_queries_) {
  // With -1 in both, the destructor of the moved-from object neither kills the child nor closes
  // the master, which now belong to the new object.
  other.pid_ = -1;
  other.master_ = -1;
}

Pty::~Pty() {
  // A child with a status has been reaped already and its pid may have been reused, so it must not
  // be signalled.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
}

void Pty::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The child is not reading; make room by collecting its output.
        pump(std::chrono::milliseconds(10));
        continue;
      }
      throw std::runtime_error(std::string("writing to the pty failed: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool Pty::pump(std::chrono::milliseconds timeout) {
  if (closed_) return false;
  pollfd fd{master_, POLLIN, 0};
  const int ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
  // True means only that the terminal is not known to be closed: a timeout and an interrupted poll
  // end up here as well, with nothing read.
  if (ready <= 0) return true;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) {
    // EIO: every copy of the slave side is closed.
    closed_ = true;
    return false;
  }
  output_.append(buffer, static_cast<std::size_t>(n));

  // The query has 4 bytes, so a read can end with up to 3 of them. With 100 bytes and no query,
  // scanned_ becomes 97 and the next search starts there; the maximum keeps it from moving back
  // into a query already handled.
  static constexpr std::string_view kQuery = "\033[6n";
  for (;;) {
    const std::size_t at = output_.find(kQuery, scanned_);
    if (at == std::string::npos) break;
    // Moved forward before the reply is sent, because write may call pump again, and that inner
    // call must not answer the same query twice.
    scanned_ = at + kQuery.size();
    ++cursor_queries_;
    if (cursor_)
      write("\033[" + std::to_string(cursor_->first) + ";" + std::to_string(cursor_->second) + "R");
  }
  // A query cut by the end of the buffer is found on the next read.
  if (output_.size() >= kQuery.size() - 1)
    scanned_ = std::max(scanned_, output_.size() - (kQuery.size() - 1));
  return true;
}

::testing::AssertionResult Pty::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The search comes before the deadline check, so text already collected is found even when the
    // time is up or the terminal has closed.
    const std::size_t at = output_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return ::testing::AssertionSuccess();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || closed_) {
      return ::testing::AssertionFailure()
             << (closed_ ? "the terminal closed" : "timed out") << " waiting for \"" << visible(text)
             << "\"; output after the last match:\n"
             << visible(output_.substr(mark_));
    }
    pump(std::min(left, std::chrono::milliseconds(50)));
  }
}

::testing::AssertionResult Pty::answer(std::string_view question, std::string_view keys) {
  ::testing::AssertionResult asked = wait_for(question);
  if (asked) write(keys);
  return asked;
}

std::string Pty::read_for(std::chrono::milliseconds period) {
  const std::size_t start = output_.size();
  const auto deadline = Clock::now() + period;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // pump returns as soon as something arrives, so it is repeated until the period ends or the
    // terminal closes.
    if (left.count() <= 0 || !pump(left)) break;
  }
  return output_.substr(start);
}

int Pty::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Output is read while waiting, because a child that writes into a full terminal buffer would
  // block and never exit.
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = decode_status(status);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      // Storing a status also records that the child is reaped, so the destructor leaves the pid
      // alone.
      status_ = -1;
      return -1;
    }
    // On a closed terminal pump returns at once, and the short sleep keeps this loop from spinning
    // until the child can be reaped.
    if (!pump(std::min(left, std::chrono::milliseconds(20))))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // What the child wrote just before it ended is still in the terminal's buffer.
  for (;;) {
    // The first round that adds nothing ends the loop, so a descendant that keeps the terminal
    // open cannot hold it up by staying silent.
    const std::size_t before = output_.size();
    if (!pump(std::chrono::milliseconds(20)) || output_.size() == before) break;
  }
  return *status_;
}

void Pty::resize(unsigned short rows, unsigned short cols) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = cols;
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void Pty::send_signal(int signal) { ::kill(pid_, signal); }

TerminalModes Pty::modes() const {
  termios t{};
  if (::tcgetattr(master_, &t) != 0) throw std::runtime_error("tcgetattr on the pty failed");
  TerminalModes m;
  m.canonical = (t.c_lflag & ICANON) != 0;
  m.echo = (t.c_lflag & ECHO) != 0;
  m.signals = (t.c_lflag & ISIG) != 0;
  m.extended = (t.c_lflag & IEXTEN) != 0;
  m.cr_to_nl = (t.c_iflag & ICRNL) != 0;
  m.flow_control = (t.c_iflag & IXON) != 0;
  return m;
}

::testing::AssertionResult refuses_each(Pty& pty, std::string_view question,
                                        const std::vector<Refusal>& refusals) {
  for (const Refusal& refusal : refusals) {
    pty.write(std::string(refusal.answer) + "\r");
    ::testing::AssertionResult shown = pty.wait_for(refusal.warning);
    // The search goes on after the warning, so the question as it stood before the refused answer
    // does not count.
    if (shown) shown = pty.wait_for(question);
    if (!shown) return shown << "\n(after the answer \"" << refusal.answer << "\")";
  }
  return ::testing::AssertionSuccess();
}

std::string strip_escapes(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\033') {
      out.push_back(text[i++]);
      continue;
    }
    ++i;
    if (i >= text.size()) break;
    const char kind = text[i++];
    // Bytes from 0x20 to 0x3F belong to the sequence and the next one ends it, so "\x1b[1;5DX"
    // leaves "X". A sequence cut off by the end of the text is dropped.
    if (kind == '[') {
      while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x3F) ++i;
      if (i < text.size()) ++i;  // the final byte
    } else if (kind == ']') {
      while (i < text.size() && text[i] != '\a' &&
             !(text[i] == '\033' && i + 1 < text.size() && text[i + 1] == '\\'))
        ++i;
      // BEL ends the sequence with one byte, ESC and a backslash with two.
      if (i < text.size()) i += text[i] == '\a' ? 1 : 2;
    } else if (kind >= 0x20 && kind <= 0x2F) {
      while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
      if (i < text.size()) ++i;
    }
  }
  return out;
}

std::string plain_text(std::string_view text) {
  const std::string stripped = strip_escapes(text);
  std::string out;
  out.reserve(stripped.size());
  for (std::size_t i = 0; i < stripped.size(); ++i) {
    // A carriage return without a line feed behind it stays. Escapes are gone by now, so a
    // sequence between the two cannot hide the pair.
    if (stripped[i] == '\r' && i + 1 < stripped.size() && stripped[i + 1] == '\n') continue;
    out.push_back(stripped[i]);
  }
  return out;
}

std::filesystem::path build_program(const std::string& name) { return file::executable_folder() / name; }

}  // namespace test
