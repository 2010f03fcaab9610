#pragma once

#include <filesystem>
#include <string_view>

#include "keys/result.h"

namespace glyphix::cli {

// Writes bytes as the whole new content of the file at path, or leaves the file as it was, as
// ReplaceFile does for key files. One of the program's own descriptors named as /dev/stdout,
// /dev/fd/N or /proc/self/fd/N is written to directly: the name leads through /proc to whatever
// the descriptor is open on, and replacing that file would throw away what the shell has
// written to it so far.
[[nodiscard]] Result<void> WriteFileWhole(const std::filesystem::path& path,
                                          std::string_view bytes);

}  // namespace glyphix::cli
