#pragma once

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <optional>

// Who may change what a folder holds, as the rules for files that the program writes or reads
// keys from see it: folder_trust_posix.cpp by owners and modes, folder_trust_windows.cpp by
// owners and access lists.
namespace glyphix {

// What makes a folder one that another user could change.
enum class FolderDanger {
    AnyoneCanWrite,  // anyone may write it, and no sticky bit keeps them off others' files
    AnotherOwner,    // it belongs to a user other than root and us
};

struct UntrustedFolder {
    // The folder itself or the one above it that is at fault, as the system names it.
    std::filesystem::path Place;
    FolderDanger Danger = FolderDanger::AnotherOwner;
};

#if defined(_WIN32)

// Whether another user could change what the folder at path holds: the folder or one above it
// belongs to a user other than us and the system's own accounts (SYSTEM, Administrators,
// TrustedInstaller), or its access list lets everyone, all signed-in users or the Users group
// add, delete or write files in it. Nothing when no one else can; a folder whose security can't
// be read is left to the write itself to fail.
std::optional<UntrustedFolder> FindUntrustedFolder(const std::filesystem::path& folder);

#else

// The kernel's own rules for shared folders (fs.protected_symlinks and fs.protected_fifos) are
// kept here too, since a machine may have them off.

// Whether a folder's status shows a sticky folder that anyone can write, such as /tmp.
bool IsSharedStickyFolder(const struct stat& folder);

// Whether the file described by file, which stands in folder, is one that the kernel's
// protection of shared folders would keep us from following or opening: in a sticky folder that
// anyone can write, a link, pipe, socket, device or file that neither we nor the folder's owner
// own. Such a file was planted by another user, who would receive what we write to it.
bool IsPlantedInSharedFolder(const struct stat& folder, const struct stat& file);

// Whether another user could change what the folder open at folderFd holds: the folder or a
// folder above it (as the system reaches it, whatever links led there) is one that anyone may
// write without the sticky bit, or one that belongs to a user other than root, us and, when the
// folder itself is a shared sticky folder, the folder's owner. Under a user namespace the
// files of users it doesn't map, root's among them, show as the overflow user (65534); theirs
// count as root's, so a sandbox can use its own folders. Nothing when no one else can; a folder
// whose status can't be read is left to the write itself to fail.
std::optional<UntrustedFolder> FindUntrustedFolder(int folderFd);

#endif

}  // namespace glyphix
