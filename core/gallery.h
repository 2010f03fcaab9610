#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/key_folder.h"
#include "keys/result.h"

namespace glyphix {

// The gallery: read-only source keys shipped with the program, each naming the public table it
// follows ([source=...]) and saying what it does ([description=...]). A user adds one to the key
// folder, where it becomes a key of theirs like any other.

// Where the gallery is: a folder "gallery" beside the executables in the portable layout, and
// <prefix>/share/glyphix/gallery in the system layout.
std::filesystem::path GalleryFolder(KeyFolderLayout layout,
                                    const std::filesystem::path& executableDirectory);

// One key of the gallery, its texts in UTF-8.
struct GalleryKey {
    std::string FileName;
    std::string KeyName;
    std::string Version;
    std::string Source;
    std::string Description;
};

// The keys of the gallery folder that have a key name, sorted by key name with letter case
// ignored. A missing or unreadable folder gives none; a file that can't be read is left out.
[[nodiscard]] std::vector<GalleryKey> ListGallery(const std::filesystem::path& folder);

// The gallery key whose key name is name, else the one whose key name or file name (with or
// without ".eky") matches it with letter case ignored.
const GalleryKey* FindGalleryKey(const std::vector<GalleryKey>& keys, const std::string& name);

enum class GalleryAddStatus {
    Added,
    // The key folder already holds a key of that name, or files of its file names; nothing was
    // written.
    NameTaken,
    // The name can't be a key name (empty, or holding a bracket or a line break).
    BadName,
    // The gallery file can't be read or the copy can't be written.
    NotCopied,
    // The copy was written but didn't compile; it was removed again.
    NotCompiled,
};

struct [[nodiscard]] GalleryAddOutcome {
    GalleryAddStatus Status = GalleryAddStatus::NotCopied;
    // The key name the copy has, and the bare names of its files in the key folder.
    std::string KeyName;
    std::string SourceFileName;
    std::string CompiledFileName;
    // For NameTaken: a free name to offer instead ("Morse Code 2").
    std::string FreeName;
    // What the user is told.
    std::string Message;

    bool Added() const { return Status == GalleryAddStatus::Added; }
};

// Whether compiling follows the copy: Add compiles it, Edit a Copy leaves that to the editor.
enum class GalleryCopyKind { CopyAndCompile, CopyOnly };

// Copies the gallery key into keyFolder, under its own name or under newName (whose key name
// line then names it), and compiles it there for CopyAndCompile. Never replaces anything: a key
// of the key folder with the same key name, or a file with the copy's file names, makes it
// NameTaken with a free name to offer.
GalleryAddOutcome AddGalleryKey(const GalleryKey& key, const std::filesystem::path& galleryFolder,
                                const std::filesystem::path& keyFolder,
                                const std::optional<std::string>& newName, GalleryCopyKind kind);

}  // namespace glyphix
