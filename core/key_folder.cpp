#include "core/key_folder.h"

#include <string_view>
#include <system_error>
#include <utility>

#include "core/directory_search.h"
#include "core/home_folder.h"
#include "core/key_folder_system.h"
#include "core/messages.h"
#include "keys/utf8_path.h"

#if !defined(GLYPHIX_SYSTEM_LAYOUT)
#error "GLYPHIX_SYSTEM_LAYOUT comes from the GLYPHIX_LAYOUT option of the build"
#endif

// Where the key folder is and what its first use does; what it takes from the system is in
// key_folder_posix.cpp and key_folder_windows.cpp.
namespace glyphix {

namespace fs = std::filesystem;

namespace key_folder_system {

// "/keys/" and "/keys" are one folder; messages name it without the separator at its end.
fs::path WithoutTrailingSeparator(fs::path path) {
    while (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

// Copies every sample key of sampleFolder into target. A missing sample folder gives no
// samples: the key folder is then made empty.
Result<void> CopySampleKeys(const fs::path& sampleFolder, const fs::path& target) {
    for (const char* suffix : {"eky", "dek"}) {
        for (const std::string& name : FindFilesEndingWith(sampleFolder, suffix)) {
            if (Result<void> copied =
                    CopyNewFile(sampleFolder / PathFromUtf8(name), target / PathFromUtf8(name));
                !copied) {
                return Error{SampleNotCopiedReason((sampleFolder / PathFromUtf8(name)).string(),
                                                   copied.error().Message)};
            }
        }
    }
    return {};
}

}  // namespace key_folder_system

using key_folder_system::WithoutTrailingSeparator;

Result<void> CheckKeyFolderTrusted(const fs::path& folder) {
    if (std::optional<Error> untrusted = key_folder_system::UntrustedPlace(folder))
        return *untrusted;
    return {};
}

KeyFolderLayout BuildLayout() {
    return GLYPHIX_SYSTEM_LAYOUT ? KeyFolderLayout::System : KeyFolderLayout::Portable;
}

KeyFolderEnvironment ReadKeyFolderEnvironment(fs::path executableDirectory) {
    KeyFolderEnvironment environment;
    environment.KeyDir = EnvironmentText("GLYPHIX_KEY_DIR");
    if (!environment.KeyDir.empty()) {
        std::error_code error;
        const fs::path absolute = fs::absolute(PathFromUtf8(environment.KeyDir), error);
        if (!error) environment.KeyDir = absolute.string();
    }
    environment.XdgDataHome = EnvironmentText("XDG_DATA_HOME");
    environment.Home = HomeFolder();
#if defined(_WIN32)
    environment.AppData = EnvironmentText("APPDATA");
#endif
    environment.ExecutableDirectory = std::move(executableDirectory);
    return environment;
}

Result<KeyFolder> LocateKeyFolder(KeyFolderLayout layout, const KeyFolderEnvironment& environment) {
    if (!environment.KeyDir.empty()) {
        return KeyFolder{WithoutTrailingSeparator(PathFromUtf8(environment.KeyDir)),
                         KeyFolderKind::Named};
    }
    if (layout == KeyFolderLayout::Portable) {
        return KeyFolder{environment.ExecutableDirectory, KeyFolderKind::ProgramDirectory};
    }
    Result<fs::path> userFolder = key_folder_system::UserKeyFolder(environment);
    if (!userFolder) return userFolder.error();
    return KeyFolder{std::move(*userFolder), KeyFolderKind::UserData};
}

Result<void> PrepareKeyFolder(const KeyFolder& folder, const fs::path& sampleFolder) {
    switch (folder.Kind) {
        case KeyFolderKind::ProgramDirectory:
            return CheckKeyFolderTrusted(folder.Path);
        case KeyFolderKind::UserData:
            return key_folder_system::PrepareUserKeyFolder(folder.Path, sampleFolder);
        case KeyFolderKind::Named:
            return key_folder_system::CheckNamedFolder(folder.Path);
    }
    return {};
}

Result<KeyFolder> OpenKeyFolder(KeyFolderLayout layout, const KeyFolderEnvironment& environment) {
    Result<KeyFolder> folder = LocateKeyFolder(layout, environment);
    if (!folder) return folder;
    if (Result<void> ready =
            PrepareKeyFolder(*folder, SampleKeyFolder(environment.ExecutableDirectory));
        !ready) {
        return ready.error();
    }
    return folder;
}

}  // namespace glyphix
