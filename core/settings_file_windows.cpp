#include <utility>

#include "core/home_folder.h"
#include "core/settings_file.h"
#include "keys/folder_trust.h"
#include "keys/utf8_path.h"
#include "keys/windows_text.h"

// Where the user's settings live on Windows: %APPDATA%\Glyphix for an installed copy, the
// program's own folder for a portable one that the user may write.
namespace glyphix {

namespace fs = std::filesystem;

namespace {

// The user's folder of Glyphix!'s own files; empty when APPDATA names none.
fs::path AppDataFolder(const SettingsEnvironment& environment) {
    const fs::path appData = PathFromUtf8(environment.AppData);
    if (!appData.is_absolute()) return {};
    return appData / "Glyphix";
}

// Whether a file can be made in folder: a probe that is removed as it is closed.
bool CanMakeFilesIn(const fs::path& folder) {
    const fs::path probe = folder / L".glyphix-write-probe";
    const HANDLE file =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

}  // namespace

SettingsEnvironment ReadSettingsEnvironment(fs::path executableDirectory) {
    SettingsEnvironment environment;
    environment.Home = HomeFolder();
    environment.AppData = EnvironmentText("APPDATA");
    // The settings file is replaced through a new file beside it, so the folder must take new
    // files, and no one else may change it (FindUntrustedFolder): a shared program folder could
    // hold a file that another user planted there.
    environment.ExecutableDirectoryIsOurs = !executableDirectory.empty() &&
                                            !FindUntrustedFolder(executableDirectory) &&
                                            CanMakeFilesIn(executableDirectory);
    environment.ExecutableDirectory = std::move(executableDirectory);
    return environment;
}

fs::path UserSettingsFile(const SettingsEnvironment& environment) {
    const fs::path base = AppDataFolder(environment);
    if (base.empty()) return {};
    return base / kSettingsFileName;
}

fs::path FormerSettingsFile(const SettingsEnvironment& /*environment*/) {
    return {};
}

fs::path UserStateFile(const SettingsEnvironment& environment) {
    const fs::path base = AppDataFolder(environment);
    if (base.empty()) return {};
    return base / "state.conf";
}

// A reparse point (a link) in the settings file's place is trusted only when it is the user's
// own, as a link is on POSIX systems.
bool SettingsFileTrusted(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return true;
    }
    const HANDLE link = ::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const bool read = ::GetSecurityInfo(link, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                        nullptr, nullptr, nullptr, &descriptor) == ERROR_SUCCESS;
    ::CloseHandle(link);
    bool ours = false;
    HANDLE token = nullptr;
    if (read && ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
        unsigned char buffer[256];
        DWORD size = 0;
        if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != 0) {
            ours = ::EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0;
        }
        ::CloseHandle(token);
    }
    if (descriptor != nullptr) ::LocalFree(descriptor);
    return ours;
}

}  // namespace glyphix
