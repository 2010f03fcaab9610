#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "keys/result.h"

namespace glyphix {

// The bare names of the regular files in directory whose names end in suffix, letter case
// ignored. Directories and hidden files (names starting with '.') are left out; the names are
// sorted with letter case ignored, so the order is the same on every machine. A directory that
// can't be read gives no names.
std::vector<std::string> FindFilesEndingWith(const std::filesystem::path& directory,
                                             std::string_view suffix);

// Whether path names a regular file that the search above would find.
bool KeyFileExists(const std::filesystem::path& path);

// directory joined with a bare file name, as text for messages (UTF-8 on Linux).
std::string FullPathText(const std::filesystem::path& directory, const std::string& fileName);

// "<path> could not be found."
std::string NotFoundMessage(const std::string& pathText);

// "<path> <what>: <reason>.", for a reason that doesn't name the file itself, e.g.
// "/keys/Bad.dek could not be loaded: the plain side of pair 2 doesn't decode: ...".
std::string FileFailureMessage(const std::string& pathText, std::string_view what,
                               const Error& reason);

// An error of a file operation, which already names its file ("can't open /keys/Leet.dek: Is a
// directory"), as a sentence for the message box: capital first letter, full stop.
std::string FileErrorMessage(const Error& error);

}  // namespace glyphix
