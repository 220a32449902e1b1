#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace file {

/// A file that one process grows at its end while it holds the file's
/// exclusive lock (flock). The kernel drops the lock when the process ends,
/// however it ends, so a free lock tells another process that the owner is
/// gone. Paths are resolved against the program folder and reported as given.
/// The descriptor is closed on exec, so programs started meanwhile (the
/// clipboard tools) do not keep the lock alive.
class LockedAppendFile {
 public:
  /// Creates `p` and locks it; nullopt when something exists at `p` already.
  /// The folder entry is flushed too, so the file survives a crash of the
  /// machine. Throws file_error "File cannot be opened.".
  static std::optional<LockedAppendFile> create_new(const std::filesystem::path& p);

  /// Opens the existing file `p` and takes its lock; nullopt when another
  /// process holds the lock, or when `p` is gone or was replaced by the time
  /// the lock was granted (its owner removed it).
  static std::optional<LockedAppendFile> claim(const std::filesystem::path& p);

  LockedAppendFile(LockedAppendFile&& other) noexcept;
  LockedAppendFile& operator=(LockedAppendFile&& other) noexcept;
  LockedAppendFile(const LockedAppendFile&) = delete;
  LockedAppendFile& operator=(const LockedAppendFile&) = delete;
  /// Closes the file, which keeps its content; the lock goes with it.
  ~LockedAppendFile();

  /// Writes `data` at the end. With `flush` everything written since the
  /// last flush reaches the disk (fdatasync) before it returns; without, it
  /// belongs to the next flushed append, so that a long text can be written
  /// in pieces. When a write or the flush fails, the file is cut back to its
  /// size at the last flush (or, when even that fails, before the next
  /// append), so it never ends in a part of what was appended since. Throws
  /// file_error "File cannot be written.".
  void append(std::string_view data, bool flush = true);

  /// Removes the file from its folder and closes it.
  void remove() noexcept;

  const std::filesystem::path& path() const { return given_; }

 private:
  LockedAppendFile(int fd, std::filesystem::path full, std::filesystem::path given, long long size);

  int fd_ = -1;
  std::filesystem::path full_;
  std::filesystem::path given_;
  long long size_ = 0;     // bytes flushed to disk
  long long pending_ = 0;  // bytes written after them, not flushed yet
  bool cut_back_ = false;  // a failed append left bytes past size_
};

}  // namespace file
