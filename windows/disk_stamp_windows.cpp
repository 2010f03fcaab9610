#include <windows.h>

#include "windows/disk_stamp.h"

namespace {

unsigned long long Joined(DWORD high, DWORD low) {
    return (static_cast<unsigned long long>(high) << 32U) | low;
}

}  // namespace

DiskStamp DiskStampOf(const QString& path) {
    if (path.isEmpty()) return {};
    // Attributes only, shared every way, so that the look never stands in another program's way.
    HANDLE file =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    const bool read = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!read) return {};
    // The last write time in 100 ns steps: Windows keeps no time of change apart from it.
    return {true, Joined(info.nFileIndexHigh, info.nFileIndexLow),
            static_cast<long long>(Joined(info.nFileSizeHigh, info.nFileSizeLow)),
            static_cast<long long>(
                Joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)) *
                100LL};
}
