#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "keys/result.h"

namespace glyphix::cli {

// All of a stream's bytes, read in binary until its end.
[[nodiscard]] Result<std::string> ReadAll(std::FILE* stream, std::string_view streamName);

// All bytes of the file at path.
[[nodiscard]] Result<std::string> ReadFileBytes(const std::filesystem::path& path);

// Writes bytes and flushes them, so that a full disk or a closed pipe is reported here rather
// than lost when the program exits.
[[nodiscard]] Result<void> WriteAll(std::FILE* stream, std::string_view streamName,
                                    std::string_view bytes);

}  // namespace glyphix::cli
