#include "keys/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <random>
#include <string>

#include "keys/file_handle.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// The longest file name that Linux file systems take.
constexpr std::size_t kMaxFileName = 255;

// The part of the target's name that its temporaries carry: all of it, unless that would make
// the temporary's name too long for the file system where the target's own name fits.
std::string_view TemporaryStem(std::string_view targetName) {
    return targetName.substr(0, std::min(targetName.size(), kMaxFileName - kSuffixLength - 2));
}
// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The file that path names once its symbolic links are followed, so that a linked key is
// written where the link points and the link itself stays. A dangling link gives the file it
// would point to.
Result<fs::path> FollowLinks(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) return SystemError("open", path, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return SystemError("open", path, ELOOP);
}

std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string suffix(kSuffixLength, '\0');
    for (char& c : suffix)
        c = kSuffixLetters[pick(device)];
    return suffix;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new temporary file in the folder, locked for as long as it is open: a lock that nobody holds
// marks a temporary whose writer died, which the cleanup may remove.
struct Temporary {
    std::string Name;
    int Fd = -1;
};

Result<Temporary> CreateTemporary(int folder, const std::string& targetName, mode_t mode,
                                  const fs::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "." + std::string(TemporaryStem(targetName)) + "." + RandomSuffix();
        const int fd = ::openat(folder, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return SystemError("open", path, errno);
        }
        // A cleanup may have taken the file between its creation and our lock, believing it
        // stale; then the name no longer leads to our file, and we start again.
        struct stat mine {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
            const int error = errno;
            ::unlinkat(folder, name.c_str(), 0);
            ::close(fd);
            return SystemError("open", path, error);
        }
        if (::fstat(fd, &mine) == 0 &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(mine, named)) {
            return Temporary{std::move(name), fd};
        }
        ::close(fd);
    }
    return SystemError("open", path, EEXIST);
}

// Removes the temporaries of targetName that no live writer holds.
void RemoveStaleTemporaries(int folder, const std::string& targetName) {
    const int listFd = ::dup(folder);
    if (listFd < 0) return;
    DIR* listing = ::fdopendir(listFd);
    if (listing == nullptr) {
        ::close(listFd);
        return;
    }
    ::rewinddir(listing);
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing)) {
        if (IsReplacementTemporary(entry->d_name, targetName))
            candidates.emplace_back(entry->d_name);
    }
    ::closedir(listing);

    for (const std::string& name : candidates) {
        const UniqueFd fd(::openat(folder, name.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        struct stat named {};
        if (!fd || ::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
        // A writer holds its lock until its temporary has its final name.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(held, named)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

// A device or a pipe can't be replaced by renaming, so it gets the bytes as any writer's.
Result<void> WriteInPlace(int fd, std::string_view bytes, const fs::path& path) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (const int error = WriteAllTo(fd, bytes); error != 0) {
        return SystemError("write", path, error);
    }
    return {};
}

}  // namespace

bool IsReplacementTemporary(std::string_view name, std::string_view targetName) {
    const std::string_view stem = TemporaryStem(targetName);
    const std::size_t prefixLength = stem.size() + 2;
    if (name.size() != prefixLength + kSuffixLength || name.front() != '.' ||
        name.substr(1, stem.size()) != stem || name[prefixLength - 1] != '.') {
        return false;
    }
    const std::string_view suffix = name.substr(prefixLength);
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

Result<void> ReplaceFile(const fs::path& path, std::string_view bytes) {
    Result<fs::path> resolved = FollowLinks(path);
    if (!resolved) return resolved.error();
    const fs::path target = *resolved;
    const std::string targetName = target.filename().string();
    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");

    // Opening the old file for writing (without writing) asks the system whether we may change
    // it, so a key that its owner made read-only stays refused, and tells what it is.
    std::optional<struct stat> old;
    {
        const UniqueFd existing(
            ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!existing && errno != ENOENT) return SystemError("open", path, errno);
        if (existing) {
            struct stat status {};
            if (::fstat(existing.Get(), &status) != 0) return SystemError("open", path, errno);
            if (!S_ISREG(status.st_mode)) return WriteInPlace(existing.Get(), bytes, path);
            old = status;
        }
    }

    const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return SystemError("open", path, errno);
    // Over an old file the temporary starts private and then takes the old bits, so the new
    // key is never readable by more people than the old one was.
    Result<Temporary> created =
        CreateTemporary(folder.Get(), targetName, old ? S_IRUSR | S_IWUSR : 0666, path);
    if (!created) return created.error();
    const UniqueFd temporary(created->Fd);
    const auto fail = [&](const char* action, int error) -> Result<void> {
        ::unlinkat(folder.Get(), created->Name.c_str(), 0);
        return SystemError(action, path, error);
    };

    if (old) {
        // Only root can give the file to another user; anyone else keeps the file as theirs.
        [[maybe_unused]] const int owned = ::fchown(temporary.Get(), old->st_uid, old->st_gid);
        if (::fchmod(temporary.Get(), old->st_mode & 07777) != 0) return fail("write", errno);
    }
    if (const int error = WriteAllTo(temporary.Get(), bytes); error != 0) {
        return fail("write", error);
    }
    if (::fsync(temporary.Get()) != 0) return fail("write", errno);
    if (::renameat(folder.Get(), created->Name.c_str(), folder.Get(), targetName.c_str()) != 0) {
        return fail("write", errno);
    }
    // The new key is in place whatever the folder's sync says; it only makes the rename last
    // through a power cut, and some file systems can't sync a folder at all.
    ::fsync(folder.Get());
    RemoveStaleTemporaries(folder.Get(), targetName);
    return {};
}

}  // namespace glyphix
