#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "core/home_folder.h"
#include "core/settings_file.h"

// Where the user's settings live on POSIX systems, after the freedesktop base directories, and
// whether the program's folder and a settings file are the user's own.
namespace glyphix {

namespace fs = std::filesystem;

namespace {

// The base of the user's config files; empty when none can be told.
fs::path ConfigHome(const SettingsEnvironment& environment) {
    // freedesktop base directories are absolute; a relative one is ignored like an empty one.
    fs::path configHome(environment.XdgConfigHome);
    if (configHome.is_absolute()) return configHome;
    const fs::path home(environment.Home);
    if (!home.is_absolute()) return {};
    return home / ".config";
}

// The base of the user's state files; empty when none can be told.
fs::path StateHome(const SettingsEnvironment& environment) {
    fs::path stateHome(environment.XdgStateHome);
    if (stateHome.is_absolute()) return stateHome;
    const fs::path home(environment.Home);
    if (!home.is_absolute()) return {};
    return home / ".local" / "state";
}

}  // namespace

SettingsEnvironment ReadSettingsEnvironment(fs::path executableDirectory) {
    SettingsEnvironment environment;
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME")) {
        environment.XdgConfigHome = configHome;
    }
    if (const char* stateHome = std::getenv("XDG_STATE_HOME")) environment.XdgStateHome = stateHome;
    environment.Home = HomeFolder();
    // The settings file is replaced through a new file beside it, so the folder must be
    // writable, not only the file.
    struct stat folder {};
    environment.ExecutableDirectoryIsOurs =
        !executableDirectory.empty() && ::stat(executableDirectory.c_str(), &folder) == 0 &&
        folder.st_uid == ::geteuid() && ::access(executableDirectory.c_str(), W_OK) == 0;
    environment.ExecutableDirectory = std::move(executableDirectory);
    return environment;
}

fs::path UserSettingsFile(const SettingsEnvironment& environment) {
    const fs::path base = ConfigHome(environment);
    if (base.empty()) return {};
    return base / "glyphix" / kSettingsFileName;
}

fs::path FormerSettingsFile(const SettingsEnvironment& environment) {
    const fs::path base = ConfigHome(environment);
    if (base.empty()) return {};
    return base / "Glyphix!" / "Glyphix!.conf";
}

fs::path UserStateFile(const SettingsEnvironment& environment) {
    const fs::path base = StateHome(environment);
    if (base.empty()) return {};
    return base / "glyphix" / "state.conf";
}

bool SettingsFileTrusted(const fs::path& path) {
    struct stat file {};
    if (::lstat(path.c_str(), &file) != 0) return true;
    return !S_ISLNK(file.st_mode) || file.st_uid == ::geteuid();
}

}  // namespace glyphix
