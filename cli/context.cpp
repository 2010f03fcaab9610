#include "cli/context.h"

#include <system_error>

#include "keys/charset.h"

namespace glyphix::cli {

std::string Context::Shown(std::string_view keyText) const {
    return Raw ? std::string(keyText) : Cp1252ToUtf8(keyText);
}

namespace {

std::filesystem::path ExecutableDirectory(const char* argv0) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argv0 != nullptr) executable = std::filesystem::absolute(argv0, error);
    return executable.parent_path();
}

}  // namespace

Result<std::filesystem::path> DefaultKeyFolder(KeyFolderLayout layout, const char* argv0) {
    Result<KeyFolder> folder =
        OpenKeyFolder(layout, ReadKeyFolderEnvironment(ExecutableDirectory(argv0)));
    if (!folder) return folder.error();
    return folder->Path;
}

}  // namespace glyphix::cli
