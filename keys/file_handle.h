#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "keys/result.h"

namespace glyphix {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A C stream closed when it goes out of scope; release() it to check fclose yourself.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A file descriptor closed when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    explicit operator bool() const { return IsOpen(); }
    // Closes now, so that a failing close is seen.
    int Close() { return ::close(std::exchange(fd_, -1)); }
    // Gives up the descriptor without closing it.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Writes all of bytes to fd, retrying after interruptions and short writes; the errno of the
// failure, or 0. A write that takes nothing is a failure (EIO), so a device that accepts no
// bytes can't keep it looping.
// With written, the number of bytes that went out is stored there, all of them or those before
// the failure.
inline int WriteAllTo(int fd, std::string_view bytes, std::size_t* written = nullptr) {
    const std::size_t size = bytes.size();
    const auto count = [&] {
        if (written != nullptr) *written = size - bytes.size();
    };
    while (!bytes.empty()) {
#if defined(_WIN32)
        // The C library of Windows writes at most an unsigned int's worth at once.
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1U << 30U));
        const ssize_t taken = ::write(fd, bytes.data(), chunk);
#else
        const ssize_t taken = ::write(fd, bytes.data(), bytes.size());
#endif
        if (taken < 0) {
            if (errno == EINTR) continue;
            const int error = errno != 0 ? errno : EIO;
            count();
            return error;
        }
        if (taken == 0) {
            count();
            return EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(taken));
    }
    count();
    return 0;
}

// The operating system's reason for an errno; an unknown one (0) reads as EIO.
inline std::string SystemReason(int error) {
    return std::strerror(error != 0 ? error : EIO);
}

// "can't <action> <path>: <the operating system's reason>".
inline Error SystemError(const char* action, const std::filesystem::path& path, int error) {
    return Error{std::string("can't ") + action + " " + path.string() + ": " + SystemReason(error)};
}

}  // namespace glyphix
