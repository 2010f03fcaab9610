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
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "keys/file_handle.h"
#include "keys/folder_trust.h"
#include "keys/replace_file.h"
#include "keys/replacement_temporary.h"

// The file replacement on POSIX systems: the path walked with openat, the temporary locked with
// flock while it is written, and the signals that end the program taking it with them.
namespace glyphix {
namespace {

namespace fs = std::filesystem;
using replacement::kMaxFileName;

// The temporaries that replacements in progress are writing, for a signal handler to remove:
// one slot for each that a batch may hold unsynced at once, and one for a replacement outside
// it. A slot is Claimed by one writer; its folder's descriptor and name count while Live is set.
struct TemporarySlot {
    char Name[kMaxFileName + 1];
    std::atomic<int> Folder{-1};
    std::atomic<bool> Live{false};
    std::atomic<bool> Claimed{false};
};
TemporarySlot gTemporariesInProgress[ReplacementBatch::kGroupSize + 1];
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// Marks the temporary as being written and returns its slot, or -1 when every slot is taken
// (more writers at once than a batch holds) or the name is too long for one.
int MarkTemporaryInProgress(int folder, const std::string& name) {
    if (name.size() >= kMaxFileName + 1) return -1;
    for (int index = 0; index < static_cast<int>(std::size(gTemporariesInProgress)); ++index) {
        TemporarySlot& slot = gTemporariesInProgress[index];
        bool free = false;
        if (!slot.Claimed.compare_exchange_strong(free, true)) continue;
        std::memcpy(slot.Name, name.c_str(), name.size() + 1);
        slot.Folder.store(folder);
        slot.Live.store(true);
        return index;
    }
    return -1;
}

// The temporary of slot is no longer ours to remove: it has its final name, or is gone.
void UnmarkTemporary(int& slot) {
    if (slot < 0) return;
    gTemporariesInProgress[slot].Live.store(false);
    gTemporariesInProgress[slot].Claimed.store(false);
    slot = -1;
}

// The signals that end the program unless caught, bar those that only a fault of the program
// itself raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS), which a sanitizer or a core
// dump should see as they came. SIGXFSZ is the program's own to ignore (main).
std::vector<int> EndingSignals() {
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                             SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM,
                             SIGPROF, SIGPOLL, SIGPWR,  SIGABRT, SIGSTKFLT};
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime)
        signals.push_back(realTime);
    return signals;
}

extern "C" void RemoveTemporaryAndEnd(int signalNumber) {
    RemoveTemporaryInProgress();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

Error LinkPutInPlaceError(const fs::path& path) {
    return Error{"can't open " + path.string() + ": a link took its place as it was opened"};
}

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The error for a link that the kernel itself would not follow for us.
Error PlantedLinkError(const fs::path& path) {
    return Error{"can't open " + path.string() +
                 ": it is a link that another user owns in a folder that anyone can write, and "
                 "such links are not followed"};
}

// The error for a file that another user put where we would write, in a shared folder.
Error PlantedFileError(const fs::path& path, const struct stat& file) {
    const char* kind = S_ISFIFO(file.st_mode)   ? "a pipe"
                       : S_ISSOCK(file.st_mode) ? "a socket"
                       : S_ISREG(file.st_mode)  ? "a file"
                                                : "a device";
    return Error{"can't open " + path.string() + ": it is " + kind +
                 " that another user owns in a folder that anyone can write, and such files are "
                 "not written to"};
}

Error UntrustedFolderError(const fs::path& path, const UntrustedFolder& untrusted) {
    const std::string place = untrusted.Place.empty() ? "its folder" : untrusted.Place.string();
    return Error{"can't open " + path.string() + ": " + place +
                 (untrusted.Danger == FolderDanger::AnyoneCanWrite ? " can be written by anyone"
                                                                   : " belongs to another user") +
                 ", who could change what is written there"};
}

// The components of a path, without empty ones and ".".
std::vector<std::string> PathParts(const fs::path& path) {
    std::vector<std::string> parts;
    for (const fs::path& part : path.relative_path()) {
        std::string text = part.string();
        if (!text.empty() && text != ".") parts.push_back(std::move(text));
    }
    return parts;
}

// Where a file to be written lies: its folder, opened by walking the path one folder at a time
// from the one before without following a link (O_NOFOLLOW), and its name in that folder. The
// links met on the way, in the middle of the path or at its end, are followed by hand, each
// held to the kernel's rule for links in shared folders, so a link that another user plants
// anywhere on the path can't lead us into a folder of their choosing; a dangling link at the end
// gives the file it would point to.
struct Place {
    UniqueFd Folder;
    std::string Name;
};

Result<Place> OpenPlace(const fs::path& path) {
    std::vector<std::string> pending = PathParts(path);
    std::reverse(pending.begin(), pending.end());
    if (pending.empty() || pending.front() == "..") return SystemError("open", path, EISDIR);
    const auto openRoot = [](bool absolute) {
        return UniqueFd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    };
    UniqueFd folder = openRoot(path.is_absolute());
    if (!folder) return SystemError("open", path, errno);
    // How the walk has named the folder so far, for messages about the links in it.
    fs::path folderText = path.is_absolute() ? fs::path("/") : fs::path();
    int links = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.back());
        pending.pop_back();
        const bool last = pending.empty();
        if (part == "..") {
            folder = UniqueFd(::openat(folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!folder) return SystemError("open", path, errno);
            folderText /= part;
            continue;
        }
        struct stat status {};
        if (::fstatat(folder.Get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing file is made; a missing folder is an error.
            if (last && errno == ENOENT) return Place{std::move(folder), std::move(part)};
            return SystemError("open", path, errno);
        }
        if (S_ISLNK(status.st_mode)) {
            struct stat folderStatus {};
            if (::fstat(folder.Get(), &folderStatus) != 0) return SystemError("open", path, errno);
            if (IsPlantedInSharedFolder(folderStatus, status)) {
                return PlantedLinkError(folderText / part);
            }
            if (++links > kMaxLinks) return SystemError("open", path, ELOOP);
            std::string target(PATH_MAX, '\0');
            const ssize_t length =
                ::readlinkat(folder.Get(), part.c_str(), target.data(), target.size());
            if (length < 0) return SystemError("open", path, errno);
            target.resize(static_cast<std::size_t>(length));
            std::vector<std::string> targetParts = PathParts(target);
            if (targetParts.empty() || (last && targetParts.back() == "..")) {
                return SystemError("open", path, EISDIR);
            }
            pending.insert(pending.end(), targetParts.rbegin(), targetParts.rend());
            if (fs::path(target).is_absolute()) {
                folder = openRoot(true);
                if (!folder) return SystemError("open", path, errno);
                folderText = "/";
            }
            continue;
        }
        if (last) return Place{std::move(folder), std::move(part)};
        UniqueFd next(
            ::openat(folder.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next && errno == ELOOP) return LinkPutInPlaceError(path);
        if (!next) return SystemError("open", path, errno);
        folder = std::move(next);
        folderText /= part;
    }
    return SystemError("open", path, EISDIR);
}

// The folder of place opened for reading, so that it can be synced and listed; a folder that
// we may write but not read (a drop box) keeps the descriptor that only names it.
UniqueFd ReadableFolder(UniqueFd folder) {
    UniqueFd readable(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return readable ? std::move(readable) : std::move(folder);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The error for a folder that takes no new file from us: the folder's permission or its file
// system's, not the file's, which may be writable itself.
Error FolderNotWritableError(const fs::path& path, int error) {
    fs::path folder = path.parent_path();
    if (folder.empty()) {
        std::error_code ignored;
        folder = fs::current_path(ignored);
    }
    return Error{"can't write " + path.string() + ": the folder " + folder.string() +
                 " can't be written to: " + SystemReason(error)};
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
        std::string name = replacement::NewTemporaryName(targetName);
        const int fd = ::openat(folder, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno == EACCES || errno == EPERM || errno == EROFS) {
                return FolderNotWritableError(path, errno);
            }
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

// The folders written into while a ReplacementBatch lives, held open so that their numbers
// can't pass to folders made after they were deleted, and synced once as it ends.
struct BatchFolder {
    UniqueFd Pin;
    dev_t Device = 0;
    ino_t Inode = 0;
};
std::mutex gBatchMutex;
int gBatches = 0;                        // guarded by gBatchMutex
std::vector<BatchFolder> gBatchFolders;  // guarded by gBatchMutex

// How a replacement that has just renamed its file into folder finishes it.
struct FolderDuties {
    bool Sync = true;             // sync the folder, so that the rename lasts through a power cut
    bool ListTemporaries = true;  // look for the temporaries of killed writers
};

// Outside a batch, every replacement does both; inside one, the folder is listed at its first
// replacement only, and synced when the batch ends.
FolderDuties DutiesAfterRename(int folder) {
    const std::lock_guard<std::mutex> lock(gBatchMutex);
    if (gBatches == 0) return {};
    struct stat status {};
    if (::fstat(folder, &status) != 0) return {};
    for (const BatchFolder& known : gBatchFolders) {
        if (known.Device == status.st_dev && known.Inode == status.st_ino) return {false, false};
    }
    UniqueFd pin(::dup(folder));
    if (!pin) return {};
    gBatchFolders.push_back(BatchFolder{std::move(pin), status.st_dev, status.st_ino});
    return {false, true};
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

void RemoveTemporaryInProgress() noexcept {
    for (TemporarySlot& slot : gTemporariesInProgress) {
        if (slot.Live.exchange(false)) ::unlinkat(slot.Folder.load(), slot.Name, 0);
    }
}

void RemoveTemporaryOnEndingSignals() {
    for (const int signalNumber : EndingSignals()) {
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        // A signal ignored when we start (nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signalNumber, &action, nullptr);
    }
}

ReplacementBatch::ReplacementBatch() {
    const std::lock_guard<std::mutex> lock(gBatchMutex);
    ++gBatches;
}

ReplacementBatch::~ReplacementBatch() {
    // What was added and not committed is abandoned, its temporaries removed.
    pending_.clear();
    const std::lock_guard<std::mutex> lock(gBatchMutex);
    if (--gBatches > 0) return;
    for (const BatchFolder& folder : gBatchFolders)
        ::fsync(folder.Pin.Get());
    gBatchFolders.clear();
}

void FileReplacement::StartWritingOut() {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

Result<void> FileReplacement::SyncContents() {
    if (::fsync(fd_) != 0) return Fail("write", errno);
    return {};
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      folder_(std::exchange(other.folder_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      temporaryName_(std::move(other.temporaryName_)),
      targetName_(std::move(other.targetName_)),
      inPlace_(other.inPlace_),
      slot_(std::exchange(other.slot_, -1)) {}

FileReplacement::~FileReplacement() {
    Abandon();
}

void FileReplacement::Abandon() {
    if (fd_ >= 0 && !inPlace_) {
        UnmarkTemporary(slot_);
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
    Result<Place> place = OpenPlace(path);
    if (!place) return place.error();
    FileReplacement replacement;
    replacement.path_ = path;
    replacement.targetName_ = std::move(place->Name);
    const std::string& targetName = replacement.targetName_;
    if (const std::optional<UntrustedFolder> untrusted = FindUntrustedFolder(place->Folder.Get())) {
        return UntrustedFolderError(path, *untrusted);
    }
    replacement.folder_ = ReadableFolder(std::move(place->Folder)).Release();
    const int folder = replacement.folder_;

    // What another user put in a shared folder under the name we write gets nothing from us: a
    // pipe or socket would hand our bytes to its reader, and a file of theirs that we replaced
    // would keep them as its owner. Looked at before the open, so that a planted pipe's reader
    // isn't even woken, and again on what the open found.
    struct stat folderStatus {};
    if (::fstat(folder, &folderStatus) != 0) return SystemError("open", path, errno);
    const auto planted = [&](const struct stat& file) {
        return !S_ISDIR(file.st_mode) && IsPlantedInSharedFolder(folderStatus, file);
    };
    struct stat named {};
    if (::fstatat(folder, targetName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
        if (planted(named)) return PlantedFileError(path, named);
    } else if (errno != ENOENT) {
        return SystemError("open", path, errno);
    }

    // Opening the old file for writing (without writing) asks the system whether we may change
    // it, so a key that its owner made read-only stays refused, and tells what it is. A link
    // that turns up in its place from here on is not followed.
    std::optional<struct stat> old;
    {
        UniqueFd existing(::openat(folder, targetName.c_str(),
                                   O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
        if (!existing && errno == ELOOP) return LinkPutInPlaceError(path);
        // A read-only file system is the folder's, whatever the file's own bits say.
        if (!existing && errno == EROFS) return FolderNotWritableError(path, errno);
        if (!existing && errno != ENOENT) return SystemError("open", path, errno);
        if (existing) {
            struct stat status {};
            if (::fstat(existing.Get(), &status) != 0) return SystemError("open", path, errno);
            if (planted(status)) return PlantedFileError(path, status);
            if (!S_ISREG(status.st_mode)) {
                // A device or a pipe can't be replaced by renaming, so it gets the bytes as any
                // writer's, as they come.
                const int flags = ::fcntl(existing.Get(), F_GETFL);
                if (flags >= 0) ::fcntl(existing.Get(), F_SETFL, flags & ~O_NONBLOCK);
                replacement.fd_ = existing.Release();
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
    for (const int signalNumber : EndingSignals())
        sigaddset(&endingSignals, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &endingSignals, &before);
    Result<Temporary> created =
        CreateTemporary(folder, targetName, old ? S_IRUSR | S_IWUSR : 0666, path);
    if (created) replacement.slot_ = MarkTemporaryInProgress(folder, created->Name);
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

Result<void> FileReplacement::Write(std::string_view bytes, std::size_t* written) {
    if (written != nullptr) *written = 0;
    if (fd_ < 0) return SystemError("write", path_, EBADF);
    if (const int error = WriteAllTo(fd_, bytes, written); error != 0) return Fail("write", error);
    return {};
}

Result<void> FileReplacement::Commit() {
    if (fd_ < 0) return SystemError("write", path_, EBADF);
    if (!inPlace_ && ::fsync(fd_) != 0) return Fail("write", errno);
    return PutInPlace();
}

Result<void> FileReplacement::PutInPlace() {
    if (fd_ < 0) return SystemError("write", path_, EBADF);
    if (inPlace_) {
        ::close(std::exchange(fd_, -1));
        if (folder_ >= 0) ::close(std::exchange(folder_, -1));
        return {};
    }
    if (::renameat(folder_, temporaryName_.c_str(), folder_, targetName_.c_str()) != 0) {
        return Fail("write", errno);
    }
    UnmarkTemporary(slot_);
    ::close(std::exchange(fd_, -1));
    // The new file is in place whatever the folder's sync says; it only makes the rename last
    // through a power cut, and some file systems can't sync a folder at all. Until it does, a
    // power cut leaves the old file, whole.
    const FolderDuties duties = DutiesAfterRename(folder_);
    if (duties.Sync) ::fsync(folder_);
    if (duties.ListTemporaries) RemoveStaleTemporaries(folder_, targetName_);
    ::close(std::exchange(folder_, -1));
    return {};
}

}  // namespace glyphix
