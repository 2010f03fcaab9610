#include "keys/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "keys/file_handle.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// What marks a temporary as ours, whatever file it was for: ".<name>.glyphix.XXXXXX". Earlier
// builds named them ".<name>.XXXXXX", which is only told from a user's own hidden file by the
// name of the file it was for.
constexpr std::string_view kTemporaryMark = ".glyphix.";
// The longest file name that Linux file systems take.
constexpr std::size_t kMaxFileName = 255;

// The part of the target's name that its temporaries carry: all of it, unless that would make
// the temporary's name too long for the file system where the target's own name fits.
std::string_view TemporaryStem(std::string_view targetName) {
    return targetName.substr(
        0, std::min(targetName.size(), kMaxFileName - kSuffixLength - kTemporaryMark.size() - 1));
}
std::string_view EarlierTemporaryStem(std::string_view targetName) {
    return targetName.substr(0, std::min(targetName.size(), kMaxFileName - kSuffixLength - 2));
}

bool IsSuffix(std::string_view suffix) {
    return suffix.size() == kSuffixLength && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return kSuffixLetters.find(c) != std::string_view::npos;
           });
}

// The temporary that a ReplaceFile in progress is writing, for a signal handler to remove: its
// path (relative to the working directory, which we never change) while Live is set.
char gTemporaryInProgress[PATH_MAX + 1];
std::atomic<bool> gTemporaryLive{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// Marks the temporary as being written, or, with nothing, as gone; a path too long for the
// buffer is not marked.
void MarkTemporaryInProgress(const fs::path& folderPath, const std::string& name) {
    gTemporaryLive.store(false);
    const std::string path = (folderPath / name).string();
    if (path.size() >= sizeof gTemporaryInProgress) return;
    std::memcpy(gTemporaryInProgress, path.c_str(), path.size() + 1);
    gTemporaryLive.store(true);
}

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The error for a link that the kernel itself would not follow for us.
Error PlantedLinkError(const fs::path& path) {
    return Error{"can't open " + path.string() +
                 ": it is a link that another user owns in a folder that anyone can write, and "
                 "such links are not followed"};
}

// Whether the kernel's protection of shared folders (fs.protected_symlinks) would refuse to
// follow the link described by link for us: in a sticky folder that anyone may write, only a
// link that we or the folder's owner own is followed. Our own following must keep that rule,
// or a link that another user plants beside our output would make us write their choice of
// our files.
bool IsPlantedLink(const fs::path& linkPath, const struct stat& link) {
    const fs::path folderPath = linkPath.has_parent_path() ? linkPath.parent_path() : fs::path(".");
    struct stat folder {};
    if (::stat(folderPath.c_str(), &folder) != 0) return true;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

// The file that path names once its symbolic links are followed, so that a linked key is
// written where the link points and the link itself stays. A dangling link gives the file it
// would point to. A link that the kernel would refuse to follow is refused.
Result<fs::path> FollowLinks(const fs::path& path) {
    fs::path current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        if (IsPlantedLink(current, status)) return PlantedLinkError(current);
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

Error LinkPutInPlace(const fs::path& path) {
    return Error{"can't open " + path.string() + ": a link took its place as it was opened"};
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
        // GCC 12 at -O3 warns that "." + a string may overlap itself: a false -Wrestrict in
        // GCC 12's view of libstdc++'s inlined operator+, fixed in later GCC; silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        std::string name = "." + std::string(TemporaryStem(targetName)) +
                           std::string(kTemporaryMark) + RandomSuffix();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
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

// Removes the temporaries of ours that no live writer holds: those of any file, and the ones of
// targetName that earlier builds named without their mark.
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
        if (IsReplacementTemporary(entry->d_name) ||
            IsReplacementTemporary(entry->d_name, targetName)) {
            candidates.emplace_back(entry->d_name);
        }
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

}  // namespace

bool IsReplacementTemporary(std::string_view name) {
    // A dot, at least one character of the name, the mark and the suffix.
    if (name.size() < 2 + kTemporaryMark.size() + kSuffixLength || name.front() != '.') {
        return false;
    }
    const std::size_t suffixAt = name.size() - kSuffixLength;
    return name.substr(suffixAt - kTemporaryMark.size(), kTemporaryMark.size()) == kTemporaryMark &&
           IsSuffix(name.substr(suffixAt));
}

bool IsReplacementTemporary(std::string_view name, std::string_view targetName) {
    const std::string_view stem = TemporaryStem(targetName);
    if (name.size() == 1 + stem.size() + kTemporaryMark.size() + kSuffixLength &&
        name.front() == '.' && name.substr(1, stem.size()) == stem &&
        IsReplacementTemporary(name)) {
        return true;
    }
    const std::string_view earlierStem = EarlierTemporaryStem(targetName);
    const std::size_t prefixLength = earlierStem.size() + 2;
    return name.size() == prefixLength + kSuffixLength && name.front() == '.' &&
           name.substr(1, earlierStem.size()) == earlierStem && name[prefixLength - 1] == '.' &&
           IsSuffix(name.substr(prefixLength));
}

void RemoveTemporaryInProgress() noexcept {
    if (gTemporaryLive.exchange(false)) ::unlink(gTemporaryInProgress);
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      folder_(std::exchange(other.folder_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      temporaryName_(std::move(other.temporaryName_)),
      targetName_(std::move(other.targetName_)),
      inPlace_(other.inPlace_) {}

FileReplacement::~FileReplacement() {
    Abandon();
}

void FileReplacement::Abandon() {
    if (fd_ >= 0 && !inPlace_) {
        gTemporaryLive.store(false);
        ::unlinkat(folder_, temporaryName_.c_str(), 0);
    }
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (folder_ >= 0) ::close(std::exchange(folder_, -1));
}

Error FileReplacement::Fail(const char* action, int error) {
    Abandon();
    return SystemError(action, path_, error);
}

Result<FileReplacement> FileReplacement::Begin(const fs::path& path) {
    Result<fs::path> resolved = FollowLinks(path);
    if (!resolved) return resolved.error();
    const fs::path target = *resolved;
    FileReplacement replacement;
    replacement.path_ = path;
    replacement.targetName_ = target.filename().string();
    const std::string& targetName = replacement.targetName_;
    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");

    replacement.folder_ = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (replacement.folder_ < 0) return SystemError("open", path, errno);
    const int folder = replacement.folder_;

    // Opening the old file for writing (without writing) asks the system whether we may change
    // it, so a key that its owner made read-only stays refused, and tells what it is. The links
    // are followed already: a link that turns up in its place now is not followed.
    std::optional<struct stat> old;
    {
        UniqueFd existing(::openat(folder, targetName.c_str(),
                                   O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
        if (!existing && errno == ELOOP) return LinkPutInPlace(path);
        if (!existing && errno != ENOENT) return SystemError("open", path, errno);
        if (existing) {
            struct stat status {};
            if (::fstat(existing.Get(), &status) != 0) return SystemError("open", path, errno);
            if (!S_ISREG(status.st_mode)) {
                // A device or a pipe can't be replaced by renaming, so it gets the bytes as any
                // writer's, as they come.
                const int flags = ::fcntl(existing.Get(), F_GETFL);
                if (flags >= 0) ::fcntl(existing.Get(), F_SETFL, flags & ~O_NONBLOCK);
                replacement.fd_ = ::dup(existing.Get());
                if (replacement.fd_ < 0) return SystemError("open", path, errno);
                replacement.inPlace_ = true;
                return replacement;
            }
            old = status;
        }
    }

    // Over an old file the temporary starts private and then takes the old bits, so the new
    // key is never readable by more people than the old one was.
    // A signal that ends the program removes the marked temporary; held off while the
    // temporary is made and marked, so none can land between the two.
    sigset_t endingSignals;
    sigset_t before;
    sigemptyset(&endingSignals);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endingSignals, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &endingSignals, &before);
    Result<Temporary> created =
        CreateTemporary(folder, targetName, old ? S_IRUSR | S_IWUSR : 0666, path);
    if (created) MarkTemporaryInProgress(folderPath, created->Name);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!created) return created.error();
    replacement.fd_ = created->Fd;
    replacement.temporaryName_ = std::move(created->Name);

    if (old) {
        // Only root can give the file to another user; anyone else keeps the file as theirs.
        [[maybe_unused]] const int owned = ::fchown(replacement.fd_, old->st_uid, old->st_gid);
        if (::fchmod(replacement.fd_, old->st_mode & 07777) != 0) {
            return replacement.Fail("write", errno);
        }
    }
    return replacement;
}

Result<void> FileReplacement::Write(std::string_view bytes) {
    if (fd_ < 0) return SystemError("write", path_, EBADF);
    if (const int error = WriteAllTo(fd_, bytes); error != 0) return Fail("write", error);
    return {};
}

Result<void> FileReplacement::Commit() {
    if (fd_ < 0) return SystemError("write", path_, EBADF);
    if (inPlace_) {
        ::close(std::exchange(fd_, -1));
        if (folder_ >= 0) ::close(std::exchange(folder_, -1));
        return {};
    }
    if (::fsync(fd_) != 0) return Fail("write", errno);
    if (::renameat(folder_, temporaryName_.c_str(), folder_, targetName_.c_str()) != 0) {
        return Fail("write", errno);
    }
    gTemporaryLive.store(false);
    ::close(std::exchange(fd_, -1));
    // The new file is in place whatever the folder's sync says; it only makes the rename last
    // through a power cut, and some file systems can't sync a folder at all.
    ::fsync(folder_);
    RemoveStaleTemporaries(folder_, targetName_);
    ::close(std::exchange(folder_, -1));
    return {};
}

Result<void> ReplaceFile(const fs::path& path, std::string_view bytes) {
    Result<FileReplacement> replacement = FileReplacement::Begin(path);
    if (!replacement) return replacement.error();
    if (Result<void> written = replacement->Write(bytes); !written) return written;
    return replacement->Commit();
}

}  // namespace glyphix
