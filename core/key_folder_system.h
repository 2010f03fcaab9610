#pragma once

#include <filesystem>
#include <optional>

#include "core/key_folder.h"
#include "keys/result.h"

// What the key folder takes from the system, with a side for POSIX systems
// (key_folder_posix.cpp) and one for Windows (key_folder_windows.cpp). Only core/key_folder*.cpp
// include it.
namespace glyphix::key_folder_system {

// "/keys/" and "/keys" are one folder; messages name it without the separator at its end.
std::filesystem::path WithoutTrailingSeparator(std::filesystem::path path);

// Copies every sample key (*.eky, *.dek) of sampleFolder into target with CopyNewFile. A missing
// sample folder gives no samples.
[[nodiscard]] Result<void> CopySampleKeys(const std::filesystem::path& sampleFolder,
                                          const std::filesystem::path& target);

// The user's own key folder of the system layout; fails when the environment names none.
[[nodiscard]] Result<std::filesystem::path> UserKeyFolder(const KeyFolderEnvironment& environment);

// Why another user could swap keys into folder, or nothing when no one can. Of a folder that
// doesn't exist yet, the part that does is looked at, since that is where it would be made.
std::optional<Error> UntrustedPlace(const std::filesystem::path& folder);

// Creates the user's key folder with the samples in it when it doesn't exist yet, whole or not
// at all (PrepareKeyFolder).
[[nodiscard]] Result<void> PrepareUserKeyFolder(const std::filesystem::path& folder,
                                                const std::filesystem::path& sampleFolder);

// A folder named by GLYPHIX_KEY_DIR: it must exist, be a folder and be trusted.
[[nodiscard]] Result<void> CheckNamedFolder(const std::filesystem::path& folder);

}  // namespace glyphix::key_folder_system
