#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "keys/result.h"

namespace glyphix {

// Replaces the contents of the file at path with exactly bytes, whole or not at all. The bytes
// go to a hidden temporary file beside the target (".<name>.glyphix.XXXXXX", the name cut short
// where the temporary's would be too long for the file system), which is synced, given the old
// file's owner and permission bits (a new file gets 0666 less the umask), renamed over the target,
// and the folder synced; a crash leaves the old file or the new one, never a mix. A symbolic link
// is followed and stays a link, except where the kernel would refuse to follow it
// (fs.protected_symlinks: in a sticky folder that anyone can write, a link that neither we nor the
// folder's owner own), which is refused with nothing written. The file it leads to is opened
// without following a link that turns up in its place meanwhile. A target that exists but that we
// may not write is refused, as is a directory. A target that is no regular file (a device) is
// written in place, as it can't be replaced. Temporaries that killed writers left in the folder,
// for any file, are removed after a successful replacement. On failure the old file is as it was,
// no temporary is left, and the error reads "can't open <path>: <reason>" or "can't write <path>:
// <reason>".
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

    [[nodiscard]] Result<void> Write(std::string_view bytes);
    [[nodiscard]] Result<void> Commit();

private:
    FileReplacement() = default;
    void Abandon();
    Error Fail(const char* action, int error);

    std::filesystem::path path_;  // as given, for messages
    int folder_ = -1;
    int fd_ = -1;
    std::string temporaryName_;
    std::string targetName_;
    bool inPlace_ = false;
};

// Whether name is a temporary that ReplaceFile makes, for any file.
bool IsReplacementTemporary(std::string_view name);

// Whether name is a temporary that ReplaceFile makes, or that earlier builds made, for the file
// targetName.
bool IsReplacementTemporary(std::string_view name, std::string_view targetName);

// Removes the temporary of a ReplaceFile in progress, if there is one. Safe in a signal
// handler, for one that ends the program: the replacement then never happens.
void RemoveTemporaryInProgress() noexcept;

}  // namespace glyphix
