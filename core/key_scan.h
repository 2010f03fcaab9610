#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_entry.h"
#include "keys/result.h"

namespace glyphix {

// The letters that the names of key files end in, letter case ignored.
inline constexpr std::string_view kCompiledKeySuffix = "dek";
inline constexpr std::string_view kSourceKeySuffix = "eky";

// The compiled keys of directory that can be offered by name, in the order of the directory
// search: files whose header can't be read or decoded, and those whose key name is empty, are
// left out; those whose pairs the file doesn't hold whole are Damaged.
// With leftOut, each file left out because its header can't be read or decoded is added to it,
// with why ("<path> is damaged: ...").
struct LeftOutKeyFile {
    std::string FileName;
    std::string Reason;
};
[[nodiscard]] std::vector<KeyEntry> ScanCompiledKeys(
    const std::filesystem::path& directory, std::vector<LeftOutKeyFile>* leftOut = nullptr);

// The source keys of directory that have a key name, in the order of the directory search. A
// file that can't be read is left out like one without a key name; with leftOut, those that
// can't be read, and those saved as UTF-16 or UTF-32, are told there with the reason. A file
// without a key name is no key to offer and is left out untold.
[[nodiscard]] std::vector<KeyEntry> ScanSourceKeys(const std::filesystem::path& directory,
                                                   std::vector<LeftOutKeyFile>* leftOut = nullptr);

// Why the files of the key folder can't be listed ("can't read the key folder keys: Permission
// denied"); nothing when they can. A folder whose listing fails would otherwise pass for one
// without keys.
[[nodiscard]] std::optional<Error> UnreadableKeyFolder(const std::filesystem::path& directory);

}  // namespace glyphix
