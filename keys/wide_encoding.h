#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace glyphix {

// The wide encoding ("UTF-16" or "UTF-32") that a text starting with these bytes was saved in,
// told by its byte-order mark or, without one, by the zero bytes that the first two characters
// have when they are ASCII, as a key file's are; nothing for any other text. The readers of key
// files read 8-bit text, in which such a file has no header line to find.
std::optional<std::string_view> WideEncodingOf(std::string_view start);

// The same for the regular file at path, from its first bytes; nothing when it can't be read.
std::optional<std::string_view> WideEncodingOfFile(const std::filesystem::path& path);

}  // namespace glyphix
