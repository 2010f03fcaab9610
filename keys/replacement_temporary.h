#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What both sides of the file replacement share: how its temporaries are named. Only
// keys/replace_file_*.cpp include it.
namespace glyphix::replacement {

// The longest file name, in bytes on Linux's file systems and in UTF-16 units on Windows'.
inline constexpr std::size_t kMaxFileName = 255;

// A new name for a temporary of the file targetName, ".<name>.glyphix.XXXXXX" with a random
// suffix, the name cut short where the temporary's would be too long for the file system.
std::string NewTemporaryName(std::string_view targetName);

}  // namespace glyphix::replacement
