#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace glyphix {

// The path that UTF-8 text names. On POSIX systems a path is its bytes; on Windows a path is
// UTF-16, and the standard library would read a plain string in the system's code page instead.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
#if defined(_WIN32)
    return {std::u8string(text.begin(), text.end())};
#else
    return {std::string(text)};
#endif
}

}  // namespace glyphix
