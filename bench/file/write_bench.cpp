/*
 * Times saving one buffer to the same path again and again in three ways: through
 * file::write_text, through a truncating stream, and through raw system calls with fsync. Each
 * benchmark makes its own temporary folder, which is removed with the file when the function
 * returns. All three run with 4 KiB and 1 MiB and report bytes per second, so rows of equal size
 * compare directly.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "file/file.h"

// The atomic replace of file::write_text (temporary file, fsync, rename, folder
// fsync) against the plain truncating write it replaces, with and without a
// flush to disk, in a folder under TMPDIR (or /tmp).
namespace {

class Folder {
 public:
  Folder() {
    // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer, and
    // pattern holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvala-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_WriteTextAtomic(benchmark::State& state) {
  Folder folder;
  const std::string data(static_cast<std::size_t>(state.range(0)), 'x');
  const std::filesystem::path target = folder.path() / "saved.json";
  for (auto _ : state) file::write_text(data, target);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_PlainTruncatingWrite(benchmark::State& state) {
  Folder folder;
  const std::string data(static_cast<std::size_t>(state.range(0)), 'x');
  const std::filesystem::path target = folder.path() / "saved.json";
  for (auto _ : state) {
    // Built inside the loop so that its destructor flushes and closes the file within each timed
    // pass.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_PlainTruncatingWriteWithFsync(benchmark::State& state) {
  Folder folder;
  const std::string data(static_cast<std::size_t>(state.range(0)), 'x');
  const std::filesystem::path target = folder.path() / "saved.json";
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // A failed open ends here too: write on descriptor -1 returns -1, which never equals the size.
    if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_WriteTextAtomic)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(BM_PlainTruncatingWrite)->Arg(4 << 10)->Arg(1 << 20);
BENCHMARK(BM_PlainTruncatingWriteWithFsync)->Arg(4 << 10)->Arg(1 << 20);
