#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cli/context.h"
#include "keys/result.h"

namespace glyphix::cli {

// The file that a FILE operand names: a path relative to the working directory, as for every
// tool; a bare name that isn't there but is in the key folder is taken from the key folder.
// Found in neither: an error that names both places it looked.
[[nodiscard]] Result<std::filesystem::path> FindFile(const Context& context,
                                                     const std::string& argument);

// Why an existing FILE can't be read as a key file, when it plainly can't; nothing when it may
// be read.
std::optional<std::string> NotAFileProblem(const std::string& argument,
                                           const std::filesystem::path& path);

}  // namespace glyphix::cli
