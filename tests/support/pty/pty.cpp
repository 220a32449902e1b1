#include "pty/pty.h"

namespace test {
Pty Pty::run(const std::function<int()>&, const PtyOptions& o) { return Pty(-1, -1, o); }
Pty Pty::run(const std::function<void()>&, const PtyOptions& o) { return Pty(-1, -1, o); }
Pty Pty::exec(const std::filesystem::path&, const std::vector<std::string>&, const PtyOptions& o) {
  return Pty(-1, -1, o);
}
Pty::Pty(pid_t pid, int master, const PtyOptions& o) : pid_(pid), master_(master), cursor_(o.cursor) {}
Pty::Pty(Pty&& other) noexcept : pid_(other.pid_), master_(other.master_) { other.pid_ = -1; other.master_ = -1; }
Pty::~Pty() = default;
void Pty::write(std::string_view) {}
::testing::AssertionResult Pty::wait_for(std::string_view, std::chrono::milliseconds) {
  return ::testing::AssertionFailure() << "not implemented";
}
std::string Pty::read_for(std::chrono::milliseconds) { return {}; }
int Pty::wait_exit(std::chrono::milliseconds) { return -1; }
void Pty::resize(unsigned short, unsigned short) {}
void Pty::send_signal(int) {}
bool Pty::pump(std::chrono::milliseconds) { return false; }
std::string strip_escapes(std::string_view t) { return std::string(t); }
std::string plain_text(std::string_view t) { return std::string(t); }
std::filesystem::path build_program(const std::string& name) { return name; }
}  // namespace test
