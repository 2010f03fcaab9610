#pragma once

#include <filesystem>
#include <string>

#include "core/key_folder.h"

namespace glyphix {

// What the place of the settings file depends on, read once from the process.
struct SettingsEnvironment {
    std::string XdgConfigHome;  // XDG_CONFIG_HOME
    std::string Home;           // HomeFolder()
    std::filesystem::path ExecutableDirectory;
    // Whether ExecutableDirectory may hold this user's settings: the user owns it and may make
    // and replace files in it. A folder that others can write too but don't own (a shared
    // program folder) could hold a file that another user planted there.
    bool ExecutableDirectoryIsOurs = false;
    std::string XdgStateHome;  // XDG_STATE_HOME
#if defined(_WIN32)
    std::string AppData;  // APPDATA, the user's roaming data folder
#endif
};

SettingsEnvironment ReadSettingsEnvironment(std::filesystem::path executableDirectory);

// The name of the settings file, in the user's config folder and in a portable copy's folder.
inline constexpr std::string_view kSettingsFileName = "glyphix.conf";

// The user's settings file: $XDG_CONFIG_HOME/glyphix/glyphix.conf, with ~/.config standing in
// for an XDG_CONFIG_HOME that is empty or not absolute. Empty when there is no absolute HOME to
// fall back on either: the settings are then neither read nor kept. On Windows:
// %APPDATA%\Glyphix\glyphix.conf, empty when APPDATA is not absolute.
std::filesystem::path UserSettingsFile(const SettingsEnvironment& environment);

// Where earlier versions kept the settings of every copy, installed or portable:
// $XDG_CONFIG_HOME/Glyphix!/Glyphix!.conf, a name that bash can't take even in double quotes.
// Empty like UserSettingsFile, and on Windows, where no earlier version ran.
std::filesystem::path FormerSettingsFile(const SettingsEnvironment& environment);

// The settings file of the layout. The portable layout keeps glyphix.conf in the program's own
// folder, so that the folder is all of the program and two copies never share a setting; a
// folder that isn't the user's own or that the process can't write falls back to the user's
// file. The system layout uses the user's file.
std::filesystem::path SettingsFile(KeyFolderLayout layout, const SettingsEnvironment& environment);

// Where the window keeps what it remembers rather than what the user set: the key used last.
// The system layout keeps it apart from the settings, in $XDG_STATE_HOME/glyphix/state.conf
// (~/.local/state standing in for an XDG_STATE_HOME that is empty or not absolute), as the
// freedesktop base directories ask; a portable copy in a folder of its own keeps it in its
// settings file, so that the folder stays all of the program. Empty like UserSettingsFile.
std::filesystem::path StateFile(KeyFolderLayout layout, const SettingsEnvironment& environment);

// The state file of the system layout: $XDG_STATE_HOME/glyphix/state.conf, and on Windows
// %APPDATA%\Glyphix\state.conf. Empty like UserSettingsFile.
std::filesystem::path UserStateFile(const SettingsEnvironment& environment);

// Whether the settings file at path may be read and replaced: not when it is a symbolic link
// that another user owns, which could lead a write into any file this user may write.
bool SettingsFileTrusted(const std::filesystem::path& path);

}  // namespace glyphix
