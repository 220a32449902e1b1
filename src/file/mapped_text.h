#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace file {

/// A whole text file exactly as read_text gives it, for a large file that is
/// parsed once: its pages are mapped rather than copied into a string (the
/// copy costs more than the parse). A file that holds a CR, or that cannot be
/// mapped (an empty file, a file in /proc), is read with read_text instead.
/// Throws what read_text throws. The text lives as long as the object; the
/// program replaces files by renaming, which leaves a mapping intact.
class MappedText {
 public:
  explicit MappedText(const std::filesystem::path& p);
  MappedText(const MappedText&) = delete;
  MappedText& operator=(const MappedText&) = delete;
  ~MappedText();

  std::string_view text() const { return text_; }

 private:
  void* map_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;
  std::string_view text_;
};

}  // namespace file
