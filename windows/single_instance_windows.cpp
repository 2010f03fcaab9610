#include <windows.h>

#include <QString>
#include <array>

#include "windows/single_instance.h"

// Windows has no runtime folder of the user's own: the socket is a named pipe, in one namespace
// for the whole machine. The session and the user's name keep apart the programs of two users,
// and of one user signed in twice; the server's pipe admits only this user
// (QLocalServer::UserAccessOption).
QString InstanceSocketPath() {
    DWORD session = 0;
    if (::ProcessIdToSessionId(::GetCurrentProcessId(), &session) == 0) return {};
    // UNLEN, the longest user name, is 256.
    std::array<wchar_t, 257> user{};
    auto size = static_cast<DWORD>(user.size());
    if (::GetUserNameW(user.data(), &size) == 0 || size < 2) return {};
    // The size counts the closing null.
    return QStringLiteral("glyphix-%1-%2")
        .arg(session)
        .arg(QString::fromWCharArray(user.data(), static_cast<qsizetype>(size) - 1));
}
