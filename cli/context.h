#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/key_folder.h"
#include "keys/result.h"

namespace glyphix::cli {

// What every command works with: the key folder and how key texts are written out.
struct Context {
    std::filesystem::path KeyFolder;
    // The read-only gallery of ready keys that ships with the program.
    std::filesystem::path Gallery;
    // The read-only sample keys of the program's tree, which restore-samples brings back.
    std::filesystem::path SampleFolder;
    bool Raw = false;

    // A key's name (or entry text, or check's line about it) in UTF-8 as it is written out,
    // control characters escaped (EscapedKeyText); with --raw in 8-bit bytes, where a character
    // that Windows-1252 lacks is written as "\u0436" or "\U0001F600".
    std::string ShownName(std::string_view utf8) const;
};

// The directory of the running executable.
std::filesystem::path ExecutableDirectory(const char* argv0);

// The key folder when --dir names none: the layout's own or GLYPHIX_KEY_DIR's, made ready for use.
[[nodiscard]] Result<std::filesystem::path> DefaultKeyFolder(KeyFolderLayout layout,
                                                             const char* argv0);

}  // namespace glyphix::cli
