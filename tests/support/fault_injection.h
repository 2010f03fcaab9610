#pragma once

// Faults that the tests must inject so that root meets them too: root ignores permission bits,
// so a read-only file or directory is tried by a child process that has given up root, and a
// read-only or full file system is a small mount in a child's own mount namespace.

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace glyphix::testing {

// The user that a child runs as when it gives up root.
inline constexpr uid_t kUnprivilegedId = 65534;

// What a child process reported: the text its body returned, or why it couldn't run.
struct ChildOutcome {
    bool Ran = false;
    std::string Text;
};

// Runs body in a forked child after prepare has set the child up; prepare returns an empty text
// when it succeeded, or why not. The child's text comes back through a pipe, so the test's
// assertions stay in the parent. gtest's own assertions must not be used inside.
inline ChildOutcome RunInChild(const std::function<std::string()>& prepare,
                               const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {false, std::string("pipe: ") + std::strerror(errno)};
    const pid_t child = ::fork();
    if (child < 0) return {false, std::string("fork: ") + std::strerror(errno)};
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string problem = prepare();
        const std::string text = problem.empty() ? body() : problem;
        const char status = problem.empty() ? 'R' : 'S';
        [[maybe_unused]] ssize_t ignored = ::write(pipeEnds[1], &status, 1);
        ignored = ::write(pipeEnds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.empty()) {
        return {false, "the child process ended abnormally (status " + std::to_string(status) +
                           ") after: " + received};
    }
    return {received.front() == 'R', received.substr(1)};
}

// In a child: gives up root for the unprivileged user, so permission bits apply. A non-root
// user already meets them.
inline std::string DropRoot() {
    if (::geteuid() != 0) return {};
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
        ::setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0) {
        return std::string("can't give up root: ") + std::strerror(errno);
    }
    return {};
}

// Keeps a folder, for as long as it lives, from being written by a child that has run DropRoot
// (or a process started as the unprivileged user): root's child is then another user, so the
// folder is closed to everyone but its owner; a normal user stays the owner, so the owner's write
// bit goes too. The folder's mode comes back at the end, so that it can be removed.
class ClosedToWrites {
public:
    explicit ClosedToWrites(std::filesystem::path folder)
        : folder_(std::move(folder)), before_(std::filesystem::status(folder_).permissions()) {
        using std::filesystem::perms;
        perms closed = before_ & ~(perms::group_write | perms::others_write);
        if (::geteuid() != 0) closed &= ~perms::owner_write;
        std::filesystem::permissions(folder_, closed);
    }
    ~ClosedToWrites() {
        std::error_code ignored;
        std::filesystem::permissions(folder_, before_, ignored);
    }
    ClosedToWrites(const ClosedToWrites&) = delete;
    ClosedToWrites& operator=(const ClosedToWrites&) = delete;

private:
    std::filesystem::path folder_;
    std::filesystem::perms before_;
};

// In a child: a mount namespace of its own, so that mounts vanish with the child.
inline std::string OwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("no mount namespace for the test: ") + std::strerror(errno);
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("can't make the mounts private: ") + std::strerror(errno);
    }
    return {};
}

// In a child: directory made read-only by a bind mount onto itself; even root can't write it.
inline std::string MountReadOnly(const std::filesystem::path& directory) {
    if (std::string problem = OwnMountNamespace(); !problem.empty()) return problem;
    if (::mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, directory.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0) {
        return std::string("can't mount the directory read-only: ") + std::strerror(errno);
    }
    return {};
}

// In a child: a tmpfs of the given size (in bytes, whole pages) over directory, which starts
// out empty.
inline std::string MountSmallTmpfs(const std::filesystem::path& directory, std::size_t size) {
    if (std::string problem = OwnMountNamespace(); !problem.empty()) return problem;
    const std::string options = "size=" + std::to_string(size) + ",mode=01777";
    if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return std::string("can't mount a small tmpfs: ") + std::strerror(errno);
    }
    return {};
}

// In a child: fills the file system of directory until a write fails for want of space.
inline std::string FillFileSystem(const std::filesystem::path& directory) {
    const std::filesystem::path filler = directory / ".filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return std::string("can't create the filler: ") + std::strerror(errno);
    const std::string block(512, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Single bytes for the last partly used block.
    while (::write(fd, "f", 1) > 0) {
    }
    const int error = errno;
    ::close(fd);
    return error == ENOSPC ? std::string()
                           : std::string("filling stopped: ") + std::strerror(error);
}

// Changes a file's owner to the unprivileged user, so that a child running as that user may
// change its mode; root's files are out of its reach.
inline bool GiveToUnprivileged(const std::filesystem::path& path) {
    if (::geteuid() != 0) return true;
    return ::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId) == 0;
}

}  // namespace glyphix::testing
