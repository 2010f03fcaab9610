#pragma once

#include <string>
#include <string_view>

namespace glyphix::cli {

// Texts shown one a line: control characters become "\t", "\n", "\r" or "\xHH", so that a key
// name or a file name never breaks a line or a tab-separated field. Backslashes stay as they
// are, so names without control characters are shown exactly.

// A key's 8-bit text; the five bytes that Windows-1252 leaves undefined stand for C1 controls,
// so they are escaped too.
std::string EscapedKeyText(std::string_view cp1252);

// A file name as the file system spells it.
std::string EscapedFileName(std::string_view name);

}  // namespace glyphix::cli
