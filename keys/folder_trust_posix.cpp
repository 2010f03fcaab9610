#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include "keys/file_handle.h"
#include "keys/folder_trust.h"

// Folder trust on POSIX systems: owners and modes, walked up through "..".
namespace glyphix {
namespace {

// The user that the kernel shows for the owners that a user namespace doesn't map.
uid_t OverflowUid() {
    std::ifstream file("/proc/sys/kernel/overflowuid");
    long uid = -1;
    if (file >> uid && uid >= 0) return static_cast<uid_t>(uid);
    return 65534;
}

// Whether the process runs in a user namespace other than the first, the one that maps every
// user to itself ("0 0 4294967295").
bool InUserNamespace() {
    std::ifstream file("/proc/self/uid_map");
    unsigned long inside = 0;
    unsigned long outside = 0;
    unsigned long count = 0;
    if (!(file >> inside >> outside >> count)) return false;
    const bool whole = inside == 0 && outside == 0 && count == 4294967295UL;
    unsigned long more = 0;
    return !whole || static_cast<bool>(file >> more);
}

// The owner that root's folders show as here: root, and under a user namespace also the
// overflow user. Read once; a process never changes namespace under us.
bool IsRootsUid(uid_t uid) {
    static const bool kInNamespace = InUserNamespace();
    static const uid_t kOverflow = OverflowUid();
    return uid == 0 || (kInNamespace && uid == kOverflow);
}

// The path that the system gives the folder open at fd, or nothing when /proc can't tell.
std::filesystem::path NameOfFolder(int fd) {
    char name[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, PATH_MAX);
    if (length <= 0) return {};
    return std::string(name, static_cast<std::size_t>(length));
}

}  // namespace

bool IsSharedStickyFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

bool IsPlantedInSharedFolder(const struct stat& folder, const struct stat& file) {
    return IsSharedStickyFolder(folder) && file.st_uid != ::geteuid() &&
           file.st_uid != folder.st_uid;
}

std::optional<UntrustedFolder> FindUntrustedFolder(int folderFd) {
    struct stat status {};
    if (::fstat(folderFd, &status) != 0) return std::nullopt;
    // In a shared sticky folder (/tmp) the kernel lets no one but its owner touch our files.
    const bool sticky = IsSharedStickyFolder(status);
    const uid_t stickyOwner = status.st_uid;
    const uid_t us = ::geteuid();

    UniqueFd above;
    int current = folderFd;
    for (int depth = 0; depth < PATH_MAX; ++depth) {
        const auto untrusted = [&](FolderDanger danger) {
            std::filesystem::path place = NameOfFolder(current);
            return UntrustedFolder{std::move(place), danger};
        };
        if (status.st_uid != us && !IsRootsUid(status.st_uid) &&
            !(sticky && status.st_uid == stickyOwner)) {
            return untrusted(FolderDanger::AnotherOwner);
        }
        if ((status.st_mode & S_IWOTH) != 0 && (status.st_mode & S_ISVTX) == 0) {
            return untrusted(FolderDanger::AnyoneCanWrite);
        }
        UniqueFd parent(::openat(current, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat parentStatus {};
        if (!parent || ::fstat(parent.Get(), &parentStatus) != 0) return std::nullopt;
        // The root is its own parent.
        if (parentStatus.st_dev == status.st_dev && parentStatus.st_ino == status.st_ino) break;
        above = std::move(parent);
        current = above.Get();
        status = parentStatus;
    }
    return std::nullopt;
}

}  // namespace glyphix
