#include "file/locked_append_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file/file.h"
#include "file/write_all.h"

namespace file {
namespace {

int open_retrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool lock_now(int fd) {
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

int sync_data(int fd) {
  int result;
  do result = ::fdatasync(fd);
  while (result != 0 && errno == EINTR);
  return result;
}

void sync_folder(const std::filesystem::path& full) {
  const std::filesystem::path folder = full.parent_path().empty() ? "." : full.parent_path();
  const int dir = open_retrying(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

}  // namespace

LockedAppendFile::LockedAppendFile(int fd, std::filesystem::path full, std::filesystem::path given,
                                   long long size)
    : fd_(fd), full_(std::move(full)), given_(std::move(given)), size_(size) {}

std::optional<LockedAppendFile> LockedAppendFile::create_new(const std::filesystem::path& p) {
  std::filesystem::path full = resolve(p);
  const int fd = open_retrying(full.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return std::nullopt;
    throw file_error("File cannot be opened.", p);
  }
  // Nobody else can know the new name yet, so the lock is free.
  if (!lock_now(fd)) {
    ::close(fd);
    ::unlink(full.c_str());
    throw file_error("File cannot be opened.", p);
  }
  sync_folder(full);
  return LockedAppendFile(fd, std::move(full), p, 0);
}

std::optional<LockedAppendFile> LockedAppendFile::claim(const std::filesystem::path& p) {
  std::filesystem::path full = resolve(p);
  // Write access is all the lock, the appends and the removal need.
  const int fd = open_retrying(full.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) return std::nullopt;
  // The lock may have been granted on a file that its last claimant removed
  // meanwhile: only the file still at the path counts.
  struct stat locked {
  }, current{};
  if (!lock_now(fd) || ::fstat(fd, &locked) != 0 || ::stat(full.c_str(), &current) != 0 ||
      locked.st_dev != current.st_dev || locked.st_ino != current.st_ino) {
    ::close(fd);
    return std::nullopt;
  }
  return LockedAppendFile(fd, std::move(full), p, static_cast<long long>(locked.st_size));
}

LockedAppendFile::LockedAppendFile(LockedAppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      full_(std::move(other.full_)),
      given_(std::move(other.given_)),
      size_(other.size_),
      pending_(other.pending_),
      cut_back_(other.cut_back_) {}

LockedAppendFile& LockedAppendFile::operator=(LockedAppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    full_ = std::move(other.full_);
    given_ = std::move(other.given_);
    size_ = other.size_;
    pending_ = other.pending_;
    cut_back_ = other.cut_back_;
  }
  return *this;
}

LockedAppendFile::~LockedAppendFile() {
  // Linux frees the descriptor even when close fails; the data is on disk already.
  if (fd_ >= 0) ::close(fd_);
}

void LockedAppendFile::append(std::string_view data, bool flush) {
  // A part of an earlier append that reached the file would read as a cut
  // record in front of this one.
  if (cut_back_ && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0)
    throw file_error("File cannot be written.", given_);
  cut_back_ = false;
  if (detail::write_all(fd_, data.data(), data.size()) && (!flush || sync_data(fd_) == 0)) {
    pending_ += static_cast<long long>(data.size());
    if (flush) {
      size_ += pending_;
      pending_ = 0;
    }
    return;
  }
  pending_ = 0;
  cut_back_ = ::ftruncate(fd_, static_cast<off_t>(size_)) != 0;
  throw file_error("File cannot be written.", given_);
}

void LockedAppendFile::remove() noexcept {
  if (fd_ < 0) return;
  // Removed while still locked: a process that claims it meanwhile finds the
  // path gone once the lock is granted.
  ::unlink(full_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace file
