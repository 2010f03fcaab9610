/*
 * Prepares key texts for printing and finds the key folder when none was named. ShownName escapes
 * control characters first and converts to Windows-1252 only afterwards, and only when the Raw
 * flag of its Context is set. DefaultKeyFolder gives the result of ExecutableDirectory to the
 * environment reader and passes on an error of OpenKeyFolder.
 */
#include "cli/context.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "cli/escape.h"
#include "cli/process.h"
#include "keys/charset.h"
#include "keys/utf8_path.h"

namespace glyphix::cli {

std::string Context::ShownName(std::string_view utf8) const {
    std::string escaped = EscapedKeyText(utf8);
    if (!Raw) return escaped;
    std::string bytes;
    bytes.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size();) {
        char32_t character = 0;
        // Escaped text is well-formed UTF-8: a byte that wasn't is now an escape.
        const std::size_t length =
            std::max<std::size_t>(DecodeUtf8Sequence(escaped, i, character), 1);
        i += length;
        if (const std::optional<unsigned char> byte = UnicodeToCp1252(character)) {
            bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        char escape[16];
        std::snprintf(escape, sizeof escape, character > 0xFFFF ? "\\U%08X" : "\\u%04X",
                      static_cast<unsigned>(character));
        bytes += escape;
    }
    return bytes;
}

std::filesystem::path ExecutableDirectory(const char* argv0) {
    std::error_code error;
    std::filesystem::path executable = ExecutableFile();
    // argv0 is only the fallback; if absolute fails too, the path is empty and so is the result.
    if (executable.empty() && argv0 != nullptr) {
        executable = std::filesystem::absolute(PathFromUtf8(argv0), error);
    }
    return executable.parent_path();
}

Result<std::filesystem::path> DefaultKeyFolder(KeyFolderLayout layout, const char* argv0) {
    Result<KeyFolder> folder =
        OpenKeyFolder(layout, ReadKeyFolderEnvironment(ExecutableDirectory(argv0)));
    if (!folder) return folder.error();
    return folder->Path;
}

}  // namespace glyphix::cli
