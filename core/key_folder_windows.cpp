#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "core/key_folder.h"
#include "core/key_folder_system.h"
#include "core/messages.h"
#include "keys/folder_trust.h"
#include "keys/utf8_path.h"
#include "keys/windows_text.h"

// What the key folder takes from Windows: folders made with CreateDirectoryW and moved into
// place with MoveFileExW, which never replaces; trust by owners and access lists.
namespace glyphix {

namespace fs = std::filesystem;
using key_folder_system::CopySampleKeys;
using key_folder_system::WithoutTrailingSeparator;
using windows_text::WindowsReason;

namespace {

Error CreateFolderError(const fs::path& folder, std::string_view reason) {
    return Error{KeyFolderNotCreatedMessage(folder.string(), reason)};
}

bool IsFolder(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates folder and every missing folder above it; folders that exist are left as they are.
// New folders take the access list that their parent hands down, which in the user's own
// folders is the user's alone. The error is the reason, naming the folder it concerns.
Result<void> MakeFolders(const fs::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
        return Error{NotAFolderReason(folder.string())};
    }
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (Result<void> above = MakeFolders(parent); !above) return above;
    }
    if (::CreateDirectoryW(folder.c_str(), nullptr) != 0) return {};
    const DWORD error = ::GetLastError();
    // Another process may have made it in the meantime.
    if (error == ERROR_ALREADY_EXISTS && IsFolder(folder)) return {};
    return windows_text::WindowsError("create", folder, error);
}

std::string RandomLetters() {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string letters(6, '\0');
    for (char& c : letters)
        c = kLetters[pick(device)];
    return letters;
}

}  // namespace

// The copy is flushed, so that the folder it is moved into never holds an empty sample after a
// crash. CopyFileW with its last argument set never replaces what is at target, a link included.
Result<void> CopyNewFile(const fs::path& source, const fs::path& target) {
    if (::CopyFileW(source.c_str(), target.c_str(), TRUE) == 0) {
        return Error{WindowsReason(::GetLastError())};
    }
    const HANDLE copy = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) return Error{WindowsReason(::GetLastError())};
    const bool flushed = ::FlushFileBuffers(copy) != 0;
    const DWORD error = ::GetLastError();
    ::CloseHandle(copy);
    if (!flushed) return Error{WindowsReason(error)};
    return {};
}

namespace key_folder_system {

std::optional<Error> UntrustedPlace(const fs::path& folder) {
    std::error_code ignored;
    fs::path existing = fs::absolute(folder, ignored);
    while (::GetFileAttributesW(existing.c_str()) == INVALID_FILE_ATTRIBUTES &&
           existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    const std::optional<UntrustedFolder> untrusted = FindUntrustedFolder(existing);
    if (!untrusted) return std::nullopt;
    const fs::path place = untrusted->Place.empty() ? existing : untrusted->Place;
    return Error{KeyFolderUntrustedMessage(folder.string(), place.string(),
                                           untrusted->Danger == FolderDanger::AnotherOwner)};
}

// Filled under a hidden name beside it and moved into place, so that it appears whole, with every
// sample, or not at all, and only the process that makes it seeds it.
Result<void> PrepareUserKeyFolder(const fs::path& folder, const fs::path& sampleFolder) {
    if (std::optional<Error> untrusted = UntrustedPlace(folder)) return *untrusted;
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
        return CreateFolderError(folder, kFileInTheWayReason);
    }
    const fs::path parent = folder.parent_path();
    if (Result<void> made = MakeFolders(parent); !made) {
        return CreateFolderError(folder, made.error().Message);
    }
    fs::path staging;
    for (int attempt = 0;; ++attempt) {
        staging = parent / (L"." + folder.filename().native() + L"-" +
                            windows_text::WideFromUtf8(RandomLetters()));
        if (::CreateDirectoryW(staging.c_str(), nullptr) != 0) break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS || attempt >= 100) {
            return CreateFolderError(folder, WindowsReason(error));
        }
    }

    Result<void> seeded = CopySampleKeys(sampleFolder, staging);
    // Without MOVEFILE_REPLACE_EXISTING the move never replaces what is there.
    if (seeded && ::MoveFileExW(staging.c_str(), folder.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
        return {};
    }
    const DWORD moveError = ::GetLastError();
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    if (!seeded) return CreateFolderError(folder, seeded.error().Message);
    // Another process made the folder first and seeded it.
    if (IsFolder(folder)) return {};
    return CreateFolderError(folder, WindowsReason(moveError));
}

Result<void> CheckNamedFolder(const fs::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return Error{NamedKeyFolderMessage(folder.string(), true)};
        }
        return windows_text::WindowsError("open", folder, error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Error{NamedKeyFolderMessage(folder.string(), false)};
    }
    return CheckKeyFolderTrusted(folder);
}

Result<fs::path> UserKeyFolder(const KeyFolderEnvironment& environment) {
    const fs::path appData = PathFromUtf8(environment.AppData);
    if (!appData.is_absolute()) return Error{std::string(kKeyFolderNoAppDataMessage)};
    return WithoutTrailingSeparator(appData) / "Glyphix" / "keys";
}

}  // namespace key_folder_system

fs::path SampleKeyFolder(const fs::path& executableDirectory) {
    return WithoutTrailingSeparator(executableDirectory) / "samples";
}

}  // namespace glyphix
