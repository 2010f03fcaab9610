#pragma once

#include <string>
#include <string_view>

namespace glyphix::cli {

// Texts shown one a line: control characters become "\t", "\n", "\r" or "\xHH", so that a key
// name or a file name never breaks a line or a tab-separated field. Backslashes stay as they
// are, so names without control characters are shown exactly.

// A key's name or version in UTF-8; C1 controls (U+0080 to U+009F) are escaped too, by their
// value ("\x81").
std::string EscapedKeyText(std::string_view utf8);

// A file name as the file system spells it.
std::string EscapedFileName(std::string_view name);

}  // namespace glyphix::cli
