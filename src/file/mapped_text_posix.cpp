#include "file/mapped_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "file/file.h"

namespace file {

MappedText::MappedText(const std::filesystem::path& p) {
  // Only the plain case is handled here; every other one, failures included,
  // goes through read_text, so the text and the errors are always its own.
  const int fd = ::open(resolve(p).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      const auto size = static_cast<std::size_t>(st.st_size);
      void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (map != MAP_FAILED && std::memchr(map, '\r', size) == nullptr) {
        map_ = map;
        size_ = size;
      } else if (map != MAP_FAILED) {
        ::munmap(map, size);
      }
    }
    ::close(fd);
  }
  if (map_) {
    text_ = std::string_view(static_cast<const char*>(map_), size_);
  } else {
    copy_ = read_text(p);
    text_ = copy_;
  }
}

MappedText::~MappedText() {
  if (map_) ::munmap(map_, size_);
}

}  // namespace file
