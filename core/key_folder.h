#pragma once

#include <filesystem>
#include <string>

#include "keys/result.h"

namespace glyphix {

// How a build lays out its files. Portable: everything in one folder the user owns, the keys
// beside the executables (the build tree, the portable archive). System: executables in bin/,
// read-only data in share/glyphix/ beside it, the keys in the user's own data folder.
enum class KeyFolderLayout { Portable, System };

// The layout this build was configured with.
KeyFolderLayout BuildLayout();

// What the place of the key folder depends on, read once from the process.
struct KeyFolderEnvironment {
    std::string KeyDir;       // GLYPHIX_KEY_DIR
    std::string XdgDataHome;  // XDG_DATA_HOME
    std::string Home;         // HOME, else the password database's (HomeFolder)
    std::filesystem::path ExecutableDirectory;
#if defined(_WIN32)
    std::string AppData;  // APPDATA, the user's roaming data folder
#endif
};

// GLYPHIX_KEY_DIR (made absolute against the working directory) and XDG_DATA_HOME from the
// process's environment, an unset variable as the empty text, and the home folder (HomeFolder).
KeyFolderEnvironment ReadKeyFolderEnvironment(std::filesystem::path executableDirectory);

// Why the key folder is where it is; this decides what its first use does.
enum class KeyFolderKind {
    ProgramDirectory,  // the executable's directory: there already
    UserData,          // the user's data folder: created and seeded on first use
    Named,             // named by GLYPHIX_KEY_DIR: used as it stands, never created
};

struct KeyFolder {
    std::filesystem::path Path;
    KeyFolderKind Kind = KeyFolderKind::ProgramDirectory;
};

// Where the key folder is: GLYPHIX_KEY_DIR when it isn't empty; otherwise the executable's
// directory in the portable layout, and $XDG_DATA_HOME/glyphix/keys in the system layout, with
// ~/.local/share standing in for an XDG_DATA_HOME that is empty or not absolute. Fails only when
// the system layout finds no absolute HOME to fall back on. On Windows the system layout (the
// installed one) keeps the keys in %APPDATA%\Glyphix\keys, and fails when APPDATA is not
// absolute.
[[nodiscard]] Result<KeyFolder> LocateKeyFolder(KeyFolderLayout layout,
                                                const KeyFolderEnvironment& environment);

// The read-only sample keys of an installed tree: <executable directory>/../share/glyphix, and
// on Windows <executable directory>\samples.
std::filesystem::path SampleKeyFolder(const std::filesystem::path& executableDirectory);

// Makes the key folder ready for use. The user's data folder is created on first use, with mode
// 0700 for every folder made, holding a copy of each sample key (*.eky, *.dek) of sampleFolder;
// a folder that already exists is left exactly as it is, so a deleted sample stays deleted. A
// folder named by GLYPHIX_KEY_DIR must exist. Each is held to CheckKeyFolderTrusted. The error
// says what keeps the folder from use.
[[nodiscard]] Result<void> PrepareKeyFolder(const KeyFolder& folder,
                                            const std::filesystem::path& sampleFolder);

// Refuses a key folder that another user could change, where they could swap in keys of their
// own or replace the ones we compile: the folder or one above it can be written by anyone
// without the sticky bit, or belongs to a user other than root and us (FindUntrustedFolder).
// Every key folder is held to it, however it was named.
[[nodiscard]] Result<void> CheckKeyFolderTrusted(const std::filesystem::path& folder);

// Copies the regular file source to target, which must not exist yet: a file already there is
// never overwritten (O_EXCL), and a link in its place is never followed. The error is the
// system's reason alone.
[[nodiscard]] Result<void> CopyNewFile(const std::filesystem::path& source,
                                       const std::filesystem::path& target);

// LocateKeyFolder, then PrepareKeyFolder with the samples of the executable's tree.
[[nodiscard]] Result<KeyFolder> OpenKeyFolder(KeyFolderLayout layout,
                                              const KeyFolderEnvironment& environment);

}  // namespace glyphix
