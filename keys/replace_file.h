#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "keys/result.h"

namespace glyphix {

// Replaces the contents of the file at path with exactly bytes, whole or not at all. The bytes
// go to a hidden temporary file beside the target (".<name>.glyphix.XXXXXX", the name cut short
// where the temporary's would be too long for the file system), which is synced, given the old
// file's owner and permission bits (a new file gets 0666 less the umask), renamed over the target,
// and the folder synced; a crash leaves the old file or the new one, never a mix.
//
// The path is walked one folder at a time, each opened from the one before without following a
// link in its place. Symbolic links on the way, in the middle of the path or at its end, are
// followed, and a link at the end stays a link, except where the kernel would refuse to follow
// one (fs.protected_symlinks: in a sticky folder that anyone can write, a link that neither we
// nor the folder's owner own), which is refused with nothing written. A pipe, socket, device or
// file that another user owns in such a folder is refused the same way (fs.protected_fifos), so
// what we write never goes to whoever planted it. A folder that another user could change
// (FindUntrustedFolder) is refused too. A target that exists but that we may not write is
// refused, as is a directory. A target that is no regular file (our own pipe, a device) is written
// in place, as it can't be replaced. Temporaries that killed writers left in the folder, for any
// file, are removed after a successful replacement (but see ReplacementBatch). On
// failure the old file is as it was, no temporary is left, and the error reads "can't open
// <path>: <reason>" or "can't write <path>: <reason>".
[[nodiscard]] Result<void> ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The same replacement written in parts, for contents too large to hold: Begin makes the
// temporary, Write adds to it, and Commit puts it in the target's place. Until Commit succeeds
// the old file is as it was; a replacement that fails, or that is destroyed before Commit,
// removes its temporary, as does a signal that ends the program. A target that is no regular
// file is written in place as the parts come.
class FileReplacement {
public:
    [[nodiscard]] static Result<FileReplacement> Begin(const std::filesystem::path& path);
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&&) = delete;
    ~FileReplacement();

    // With written, how many of the bytes went out is stored there: to the temporary, or, for
    // a target written in place, where its reader may already have them.
    [[nodiscard]] Result<void> Write(std::string_view bytes, std::size_t* written = nullptr);
    // Whether the target is no regular file and takes the bytes as they come.
    bool InPlace() const { return inPlace_; }
    [[nodiscard]] Result<void> Commit();

private:
    friend class ReplacementBatch;

    FileReplacement() = default;
    // Lets the file system start writing the temporary out, ahead of SyncContents.
    void StartWritingOut();
    // Syncs the temporary; on failure it is removed.
    [[nodiscard]] Result<void> SyncContents();
    // Commit without the file's own sync, for a batch that has synced it.
    [[nodiscard]] Result<void> PutInPlace();
    void Abandon();
    Error Fail(const char* action, int error);

    std::filesystem::path path_;  // as given, for messages
#if defined(_WIN32)
    void* file_ = nullptr;          // the HANDLE of the temporary, or of a target written in place
    std::filesystem::path folder_;  // where the target and the temporary are
#else
    int folder_ = -1;
    int fd_ = -1;
#endif
    std::string temporaryName_;
    std::string targetName_;
    bool inPlace_ = false;
    // Where a signal handler finds the temporary, or -1.
    int slot_ = -1;
};

// Many replacements, in one or a few folders (compile --all). While one lives, each folder is
// looked through for the temporaries of killed writers at its first replacement only, and
// synced once as the batch ends rather than after every rename: 20,000 keys listed their
// folder of 40,000 files 20,000 times, and the folder syncs took a third of the time of a run
// of 3,000 keys (17.9 s against 12.1 s, on a shared disk). Each file is still synced before it
// takes its name, so a power cut leaves every key whole, old or new.
//
// ReplaceFile and FileReplacement sync each file on its own, which cost 20,000 keys 88 s of a
// disk's waits. Add and Commit sync a group together instead: Add writes a file's temporary,
// which the file system may start writing out; Commit syncs every temporary added since the
// last Commit, and only then renames each one that synced over its target. A file whose sync
// fails is removed and its old file kept. What is added and not committed when the batch ends
// is removed. At most kGroupSize files wait at once, each holding two descriptors.
class ReplacementBatch {
public:
    static constexpr std::size_t kGroupSize = 256;

    ReplacementBatch();
    ~ReplacementBatch();
    ReplacementBatch(const ReplacementBatch&) = delete;
    ReplacementBatch& operator=(const ReplacementBatch&) = delete;

    // The first half of ReplaceFile(path, bytes), with its errors; a full group is refused.
    [[nodiscard]] Result<void> Add(const std::filesystem::path& path, std::string_view bytes);
    // How many files wait for Commit.
    std::size_t Pending() const { return pending_.size(); }
    // Puts the files added since the last Commit in place, with one outcome for each, in the
    // order they were added, as ReplaceFile would give it.
    [[nodiscard]] std::vector<Result<void>> Commit();

private:
    std::vector<FileReplacement> pending_;
};

// Whether name is a temporary that ReplaceFile makes, for any file.
bool IsReplacementTemporary(std::string_view name);

// Whether name is a temporary that ReplaceFile makes, or that earlier builds made, for the file
// targetName.
bool IsReplacementTemporary(std::string_view name, std::string_view targetName);

// Removes the temporary of a ReplaceFile in progress, if there is one. Safe in a signal
// handler, for one that ends the program: the replacement then never happens.
void RemoveTemporaryInProgress() noexcept;

// Makes every signal that would end the program and that it can catch (bar those that only its
// own faults raise) remove the temporary in progress first; the signal then ends the program as
// it would have, so whoever started it sees why it ended. A signal ignored at the start stays
// ignored. On Windows the signals are the console's Ctrl+C, Ctrl+Break and its closing, and
// the program then ends as the console's own handler ends it.
void RemoveTemporaryOnEndingSignals();

}  // namespace glyphix
