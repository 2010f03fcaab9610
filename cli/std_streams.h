#pragma once

#include <cstdio>
#include <string_view>

#include "keys/result.h"

namespace glyphix::cli {

// Writes bytes and flushes them, so that a full disk or a closed pipe is reported here rather
// than lost when the program exits.
[[nodiscard]] Result<void> WriteAll(std::FILE* stream, std::string_view streamName,
                                    std::string_view bytes);

}  // namespace glyphix::cli
