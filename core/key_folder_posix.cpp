#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/directory_search.h"
#include "core/home_folder.h"
#include "core/key_folder.h"
#include "core/key_folder_system.h"
#include "core/messages.h"
#include "keys/file_handle.h"
#include "keys/folder_trust.h"

// What the key folder takes from a POSIX system: folders made with mkdir and mkdtemp, moved into
// place with renameat2, and held to the trust rules by their owners and modes.
namespace glyphix {

namespace fs = std::filesystem;
using key_folder_system::CopySampleKeys;
using key_folder_system::WithoutTrailingSeparator;

namespace {

Error CreateFolderError(const fs::path& folder, std::string_view reason) {
    return Error{KeyFolderNotCreatedMessage(folder.string(), reason)};
}

// Creates folder and every missing folder above it with mode 0700; folders that exist are left
// as they are. The error is the reason, naming the folder it concerns.
Result<void> MakeFolders(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return {};
        return Error{NotAFolderReason(folder.string())};
    }
    // ENOTDIR: a file stands somewhere above, which the folder above names.
    if (errno != ENOENT && errno != ENOTDIR) return SystemError("open", folder, errno);
    if (folder.has_relative_path()) {
        if (Result<void> above = MakeFolders(folder.parent_path()); !above) return above;
    }
    if (::mkdir(folder.c_str(), 0700) == 0) return {};
    const int error = errno;
    // Another process may have made it in the meantime.
    if (error == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return {};
    }
    return SystemError("create", folder, error);
}

}  // namespace

// The copy is synced, so that the folder it is renamed into never holds an empty sample after a
// crash.
Result<void> CopyNewFile(const fs::path& source, const fs::path& target) {
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.IsOpen()) return Error{SystemReason(errno)};
    UniqueFd out(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.IsOpen()) return Error{SystemReason(errno)};

    std::array<char, std::size_t{64} * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Error{SystemReason(errno)};
        if (got == 0) break;
        if (const int error = WriteAllTo(
                out.Get(), std::string_view(buffer.data(), static_cast<std::size_t>(got)));
            error != 0) {
            return Error{SystemReason(error)};
        }
    }
    if (::fsync(out.Get()) != 0 || out.Close() != 0) return Error{SystemReason(errno)};
    return {};
}

namespace {

// Moves the folder from to to unless something is at to already; errno tells why it didn't.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // A file system that can't promise not to replace: rename(2) still never replaces a folder
    // that holds files, nor a file with a folder.
    if (errno != EINVAL) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

namespace key_folder_system {

// Why another user could swap keys into folder (FindUntrustedFolder), or nothing when no one
// can. Of a folder that doesn't exist yet, the part that does is looked at, since that is where
// it would be made.
std::optional<Error> UntrustedPlace(const fs::path& folder) {
    // The deepest part of the path that is there, with a link at its end followed, a dangling
    // one too: mkdir would make the folder where it points.
    fs::path wanted = folder;
    fs::path existing;
    struct stat status {};
    for (int hops = 0; hops < 40; ++hops) {
        existing = wanted;
        while (::lstat(existing.c_str(), &status) != 0 && existing.has_relative_path()) {
            existing = existing.parent_path();
        }
        if (!S_ISLNK(status.st_mode)) break;
        std::error_code error;
        const fs::path target = fs::read_symlink(existing, error);
        if (error) break;
        wanted = (target.is_absolute() ? target : existing.parent_path() / target) /
                 wanted.lexically_relative(existing);
    }
    const UniqueFd opened(::open(existing.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened) return std::nullopt;
    const std::optional<UntrustedFolder> untrusted = FindUntrustedFolder(opened.Get());
    if (!untrusted) return std::nullopt;
    const fs::path place = untrusted->Place.empty() ? existing : untrusted->Place;
    return Error{KeyFolderUntrustedMessage(folder.string(), place.string(),
                                           untrusted->Danger == FolderDanger::AnotherOwner)};
}

// Creates the user's key folder with the samples in it when it doesn't exist yet. The folder is
// filled under a hidden name beside it and renamed into place, so that it appears whole, with
// every sample, or not at all, and only the process that makes it seeds it: a key folder that
// exists is never seeded again.
Result<void> PrepareUserKeyFolder(const fs::path& folder, const fs::path& sampleFolder) {
    // As ssh refuses keys that others could change: the folder is ours alone or not used.
    if (std::optional<Error> untrusted = UntrustedPlace(folder)) return *untrusted;
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return {};
        return CreateFolderError(folder, kFileInTheWayReason);
    }
    if (errno != ENOENT && errno != ENOTDIR) return CreateFolderError(folder, SystemReason(errno));

    const fs::path parent = folder.parent_path();
    if (Result<void> made = MakeFolders(parent); !made) {
        return CreateFolderError(folder, made.error().Message);
    }
    // GCC 12 at -O3 warns that "." + a string may overlap itself: a false -Wrestrict in
    // GCC 12's view of libstdc++'s inlined operator+, fixed in later GCC; silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    std::string pattern = (parent / ("." + folder.filename().string() + "-XXXXXX")).string();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (::mkdtemp(pattern.data()) == nullptr) return CreateFolderError(folder, SystemReason(errno));
    const fs::path staging = pattern;

    Result<void> seeded = CopySampleKeys(sampleFolder, staging);
    int renameError = 0;
    if (seeded && RenameNoReplace(staging, folder)) return {};
    if (seeded) renameError = errno;
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    if (!seeded) return CreateFolderError(folder, seeded.error().Message);
    // Another process made the folder first and seeded it.
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};
    return CreateFolderError(folder, SystemReason(renameError));
}

Result<void> CheckNamedFolder(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Error{NamedKeyFolderMessage(folder.string(), true)};
        }
        return SystemError("open", folder, errno);
    }
    if (!S_ISDIR(status.st_mode)) return Error{NamedKeyFolderMessage(folder.string(), false)};
    return CheckKeyFolderTrusted(folder);
}

Result<fs::path> UserKeyFolder(const KeyFolderEnvironment& environment) {
    // A relative XDG_DATA_HOME is no data home at all: freedesktop base directories are
    // absolute, so it is ignored like an empty one.
    fs::path dataHome(environment.XdgDataHome);
    if (!dataHome.is_absolute()) {
        const fs::path home(environment.Home);
        if (!home.is_absolute()) {
            return Error{std::string(kKeyFolderNowhereMessage)};
        }
        dataHome = home / ".local" / "share";
    }
    return WithoutTrailingSeparator(dataHome) / "glyphix" / "keys";
}

}  // namespace key_folder_system

fs::path SampleKeyFolder(const fs::path& executableDirectory) {
    return key_folder_system::WithoutTrailingSeparator(executableDirectory).parent_path() /
           "share" / "glyphix";
}

}  // namespace glyphix
