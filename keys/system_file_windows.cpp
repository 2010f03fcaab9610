#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "keys/system_file.h"
#include "keys/windows_text.h"

// The key files' opening on Windows: the C library's wide calls, and the file's own handle for a
// read at an offset and a sync.
namespace glyphix {

namespace {

HANDLE HandleOf(int fd) {
    // The C library keeps the handle as an intptr_t.
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

// Opened with every sharing, deletion too, so that a file being read can still be replaced, as
// on POSIX systems: the C library's own open shares no deletion.
int OpenForReading(const std::filesystem::path& path) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        windows_text::SetErrnoFromLastError();
        // A folder can't be opened as a file here, which the system reports as a refusal.
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (errno == EACCES && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            errno = EISDIR;
        }
        return -1;
    }
    // The C library keeps the handle as an intptr_t.
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file),  // NOLINT
                                     _O_RDONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(file);
    return fd;
}

int CreateNewFile(const std::filesystem::path& path) {
    // _O_EXCL creates only where nothing is, a link included, so none is followed.
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

bool ReadFileStatus(int fd, FileStatus& status) {
    struct _stat64 file {};
    if (::_fstat64(fd, &file) != 0) return false;
    status.Kind = (file.st_mode & _S_IFMT) == _S_IFREG   ? FileKind::Regular
                  : (file.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::Directory
                                                         : FileKind::Other;
    status.Size = static_cast<std::uint64_t>(file.st_size);
    return true;
}

std::ptrdiff_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
    const HANDLE file = HandleOf(fd);
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32U);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, DWORD{1} << 30U));
    DWORD got = 0;
    if (::ReadFile(file, buffer, want, &got, &at) == 0) {
        if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
        windows_text::SetErrnoFromLastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool SyncFile(int fd) {
    if (::FlushFileBuffers(HandleOf(fd)) != 0) return true;
    windows_text::SetErrnoFromLastError();
    return false;
}

}  // namespace glyphix
