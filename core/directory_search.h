#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glyphix {

// The bare names of the regular files in directory whose names end in suffix, letter case
// ignored. Directories and hidden files (names starting with '.') are left out; the names are
// sorted with letter case ignored, so the order is the same on every machine. A directory that
// can't be read gives no names.
std::vector<std::string> FindFilesEndingWith(const std::filesystem::path& directory,
                                             std::string_view suffix);

// Whether path names a regular file that the search above would find.
bool KeyFileExists(const std::filesystem::path& path);

}  // namespace glyphix
