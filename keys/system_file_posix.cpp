/*
 * Thin wrappers over open, fstat, pread and fsync that keep no state of their own, so errno
 * reaches the caller as the system call left it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "keys/system_file.h"

// The key files' opening on POSIX systems.
namespace glyphix {

int OpenForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int CreateNewFile(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool ReadFileStatus(int fd, FileStatus& status) {
    struct stat file {};
    // On failure status keeps what the caller had in it.
    if (::fstat(fd, &file) != 0) return false;
    status.Kind = S_ISREG(file.st_mode)   ? FileKind::Regular
                  : S_ISDIR(file.st_mode) ? FileKind::Directory
                                          : FileKind::Other;
    status.Size = static_cast<std::uint64_t>(file.st_size);
    return true;
}

std::ptrdiff_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        // errno means something only after a failure, so got is tested first; a short read goes
        // back as it is, not topped up.
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool SyncFile(int fd) {
    return ::fsync(fd) == 0;
}

}  // namespace glyphix
