#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// How the readers and writers of key files open them, with a side for POSIX systems
// (system_file_posix.cpp) and one for Windows (system_file_windows.cpp). Descriptors are the C
// library's on both, closed with UniqueFd; a failure leaves its reason in errno.
namespace glyphix {

enum class FileKind { Regular, Directory, Other };

struct FileStatus {
    FileKind Kind = FileKind::Other;
    std::uint64_t Size = 0;
};

// Opens path for reading without waiting for a pipe's writer, without making a terminal the
// process's own, and without handing the descriptor to programs the process starts. A directory
// opens where the system lets it (POSIX), and fails with EISDIR where it doesn't (Windows).
// A descriptor, or -1.
int OpenForReading(const std::filesystem::path& path);

// Creates path for writing, mode 0666 less the umask where the system has modes; it must not
// exist yet, and a link in its place is not followed. A descriptor, or -1.
int CreateNewFile(const std::filesystem::path& path);

// The kind and size of the file open at fd; false on failure.
bool ReadFileStatus(int fd, FileStatus& status);

// Reads up to size bytes at offset, whatever the descriptor's position: how many came (0 at the
// end of the file), or -1. Retries after an interruption.
std::ptrdiff_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

// Syncs what was written to fd to the disk; false on failure.
bool SyncFile(int fd);

}  // namespace glyphix
