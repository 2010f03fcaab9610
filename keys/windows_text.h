#pragma once

// What every Windows side of the platform layer shares: UTF-16 at the system calls, UTF-8 in the
// program, and the system's errors in the same words as the POSIX side's. Only the *_windows.cpp
// files include it.
#if !defined(_WIN32)
#error "keys/windows_text.h is for the Windows side of the platform layer"
#endif

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they need before them.
#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>
// windows.h makes ReplaceFile a macro for ReplaceFileA or ReplaceFileW; the name is our own.
#undef ReplaceFile

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "keys/file_handle.h"
#include "keys/result.h"

namespace glyphix::windows_text {

// UTF-16 from UTF-8; a byte that is no UTF-8 becomes U+FFFD.
inline std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// UTF-8 from UTF-16; a lone surrogate becomes U+FFFD.
inline std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The errno that says what a Windows error says, so that both sides give a failure the same
// words ("Permission denied", "No space left on device"); 0 for one that has none.
inline int ErrnoFromWindows(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ENAMETOOLONG;
        case ERROR_CANT_RESOLVE_FILENAME:
            return ELOOP;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        default:
            return 0;
    }
}

// The system's own words for a Windows error that has no errno, without the final full stop.
inline std::string WindowsReason(DWORD error) {
    if (const int mapped = ErrnoFromWindows(error); mapped != 0) return SystemReason(mapped);
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string reason;
    if (length > 0 && buffer != nullptr) reason = Utf8FromWide(std::wstring_view(buffer, length));
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    if (reason.empty()) reason = "Windows error " + std::to_string(error);
    return reason;
}

// "can't <action> <path>: <reason>", as SystemError says it.
inline Error WindowsError(const char* action, const std::filesystem::path& path, DWORD error) {
    return Error{std::string("can't ") + action + " " + path.string() + ": " +
                 WindowsReason(error)};
}

// Sets errno from the thread's last Windows error, for the interfaces that report through it;
// an error with no errno of its own reads as EIO.
inline void SetErrnoFromLastError() {
    const int mapped = ErrnoFromWindows(::GetLastError());
    errno = mapped != 0 ? mapped : EIO;
}

}  // namespace glyphix::windows_text
