#include <optional>
#include <system_error>
#include <vector>

#include "keys/folder_trust.h"
#include "keys/windows_text.h"

// Folder trust on Windows: the owner and the access list of the folder and of every folder above
// it.
namespace glyphix {
namespace {

// The rights over a folder that let their holder put files into it or take them out of it.
constexpr DWORD kChangingRights =
    FILE_ADD_FILE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The user the process runs as; empty when the token can't be read.
std::vector<unsigned char> ProcessUser() {
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool read =
        size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
    ::CloseHandle(token);
    if (!read) return {};
    return user;
}

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
    return ::IsWellKnownSid(sid, type) != 0;
}

// Whether sid is one of the system's own accounts, which own the folders of Windows itself.
bool IsSystemAccount(PSID sid) {
    if (IsWellKnown(sid, WinLocalSystemSid) || IsWellKnown(sid, WinBuiltinAdministratorsSid)) {
        return true;
    }
    // TrustedInstaller, the owner of the system's program folders.
    PSID trustedInstaller = nullptr;
    if (::ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",
                                 &trustedInstaller) == 0) {
        return false;
    }
    const bool same = ::EqualSid(sid, trustedInstaller) != 0;
    ::LocalFree(trustedInstaller);
    return same;
}

// Whether sid stands for many users at once: everyone, every signed-in user, every user.
bool IsEveryone(PSID sid) {
    return IsWellKnown(sid, WinWorldSid) || IsWellKnown(sid, WinAuthenticatedUserSid) ||
           IsWellKnown(sid, WinBuiltinUsersSid);
}

// Whether the access list lets many users change what the folder holds. No list at all lets
// anyone do anything.
bool AnyoneCanChange(PACL dacl) {
    if (dacl == nullptr) return true;
    for (DWORD index = 0; index < dacl->AceCount; ++index) {
        void* entry = nullptr;
        if (::GetAce(dacl, index, &entry) == 0) continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // An entry that only folders below inherit says nothing of this one.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & kChangingRights) != 0 && IsEveryone(&allowed->SidStart)) return true;
    }
    return false;
}

// Whether the volume of path keeps access lists at all: FAT and exFAT, the file systems of most
// USB sticks, keep none, and show every folder as open to everyone.
bool VolumeKeepsAccessLists(const std::filesystem::path& path) {
    // Asked of the folder itself: asking of the volume's root opens the device, which Wine
    // refuses with a warning on the console.
    const HANDLE folder =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return true;
    DWORD flags = 0;
    const bool read = ::GetVolumeInformationByHandleW(folder, nullptr, 0, nullptr, nullptr, &flags,
                                                      nullptr, 0) != 0;
    ::CloseHandle(folder);
    return !read || (flags & FILE_PERSISTENT_ACLS) != 0;
}

}  // namespace

std::optional<UntrustedFolder> FindUntrustedFolder(const std::filesystem::path& folder) {
    std::vector<unsigned char> user = ProcessUser();
    if (user.empty()) return std::nullopt;
    const PSID us = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    std::error_code error;
    std::filesystem::path current = std::filesystem::absolute(folder, error);
    if (error) return std::nullopt;
    // A portable copy on a USB stick has nothing to be judged by: what the system can't tell is
    // left to the writes themselves, as a folder whose security can't be read is.
    if (!VolumeKeepsAccessLists(current)) return std::nullopt;
    for (;;) {
        PSID owner = nullptr;
        PACL dacl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (::GetNamedSecurityInfoW(current.c_str(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                    nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        std::optional<FolderDanger> danger;
        if (owner != nullptr && ::EqualSid(owner, us) == 0 && !IsSystemAccount(owner)) {
            danger = FolderDanger::AnotherOwner;
        } else if (AnyoneCanChange(dacl)) {
            danger = FolderDanger::AnyoneCanWrite;
        }
        ::LocalFree(descriptor);
        if (danger) return UntrustedFolder{current, *danger};
        const std::filesystem::path parent = current.parent_path();
        if (parent == current || parent.empty()) return std::nullopt;
        current = parent;
    }
}

}  // namespace glyphix
