#include "core/settings_file.h"

// Which settings file a layout uses; where the user's own files are, and what the system says of
// the program's folder, is in settings_file_posix.cpp and settings_file_windows.cpp.
namespace glyphix {

namespace fs = std::filesystem;

fs::path SettingsFile(KeyFolderLayout layout, const SettingsEnvironment& environment) {
    if (layout == KeyFolderLayout::Portable && environment.ExecutableDirectoryIsOurs) {
        return environment.ExecutableDirectory / kSettingsFileName;
    }
    return UserSettingsFile(environment);
}

fs::path StateFile(KeyFolderLayout layout, const SettingsEnvironment& environment) {
    if (layout == KeyFolderLayout::Portable && environment.ExecutableDirectoryIsOurs) {
        return SettingsFile(layout, environment);
    }
    return UserStateFile(environment);
}

}  // namespace glyphix
