#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace file::detail {

/// Gives the file at `full` the content data[0, size) as one step: the bytes go
/// to a new file in the same folder, are flushed to disk and the new file is
/// renamed over the old one. The new file gets `mode` when one is given, else
/// the old file's permissions, else those of a plain create (0666 less the
/// umask). Something that is not a
/// regular file (a device, a pipe) is written in place instead.
/// Throws file::file_error carrying `given`: "File cannot be opened." when the
/// new file cannot be created, "File cannot be written." when writing, flushing
/// or renaming fails; the new file is removed then and the old one is untouched.
void replace_file(const std::filesystem::path& full, const char* data, std::size_t size,
                  const std::filesystem::path& given,
                  std::optional<std::filesystem::perms> mode = std::nullopt);

/// The name of a temporary file for `target`: ".<name>.tmp-<process id>-<number>" in its folder,
/// the pattern that remove_stale_temporaries knows.
std::filesystem::path temporary_name(const std::filesystem::path& target, std::uint64_t number);

/// Registers the temporary file being written, so that SIGTERM or SIGHUP removes it before the
/// program ends, until disarm_pending_temporary. One save at a time is registered: false (and
/// nothing registered) while another is, or when the path is too long to keep.
bool arm_pending_temporary(const std::filesystem::path& path) noexcept;
void disarm_pending_temporary() noexcept;

}  // namespace file::detail
