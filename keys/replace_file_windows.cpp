#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "keys/folder_trust.h"
#include "keys/replace_file.h"
#include "keys/replacement_temporary.h"
#include "keys/utf8_path.h"
#include "keys/windows_text.h"

// The file replacement on Windows: the temporary made beside the target, flushed with
// FlushFileBuffers, and put in the target's place with ReplaceFileW, which keeps the old file's
// access list and attributes, or MoveFileExW for a new file. A temporary that is being written is
// held open without sharing its writing, which is what tells it from one that a killed writer
// left; the console's Ctrl+C removes it.
namespace glyphix {
namespace {

namespace fs = std::filesystem;
using windows_text::Utf8FromWide;
using windows_text::WindowsError;
using windows_text::WindowsReason;

// The temporaries that replacements in progress are writing, for the console's handler to
// remove. The handler runs on a thread of its own, so a mutex guards them.
std::mutex gTemporariesMutex;
std::list<std::wstring> gTemporariesInProgress;  // guarded by gTemporariesMutex

// The folders written into while a ReplacementBatch lives, each looked through for stale
// temporaries once.
std::mutex gBatchMutex;
int gBatches = 0;                     // guarded by gBatchMutex
std::vector<fs::path> gBatchFolders;  // guarded by gBatchMutex

// The path without the "\\?\" that GetFinalPathNameByHandleW puts before it, as a user writes it.
fs::path WithoutLongPathPrefix(std::wstring path) {
    if (path.rfind(LR"(\\?\UNC\)", 0) == 0) return LR"(\\)" + path.substr(8);
    if (path.rfind(LR"(\\?\)", 0) == 0) return path.substr(4);
    return path;
}

// The file a replacement of path replaces: path itself, or the file that a link at its end
// names, so that the link stays a link, as on POSIX systems. The path is opened as the system
// follows it and the file's final name asked for, since Wine shows its links with the
// attributes of the files they name. A link that leads nowhere is refused: which file it would
// make is the link's own business.
Result<fs::path> ReplacedFile(const fs::path& path) {
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    if (error) return WindowsError("open", path, ERROR_INVALID_NAME);
    const HANDLE followed =
        ::CreateFileW(current.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (followed == INVALID_HANDLE_VALUE) {
        const DWORD failure = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(current.c_str());
        const bool link = attributes != INVALID_FILE_ATTRIBUTES &&
                          (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (link && failure == ERROR_CANT_RESOLVE_FILENAME) {
            return SystemError("open", path, ELOOP);
        }
        if (link) return Error{"can't open " + path.string() + ": it is a link that leads nowhere"};
        // A new file, or one whose own open will say what is wrong.
        return current;
    }
    std::wstring final(32768, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(followed, final.data(), static_cast<DWORD>(final.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(followed);
    // A device (NUL) or a volume without DOS names has no final name of that kind.
    if (length == 0 || length >= final.size()) return current;
    final.resize(length);
    return WithoutLongPathPrefix(std::move(final));
}

// The error for a folder that takes no new file from us: the folder's permission or its file
// system's, not the file's, which may be writable itself.
Error FolderNotWritableError(const fs::path& path, const fs::path& folder, DWORD error) {
    return Error{"can't write " + path.string() + ": the folder " + folder.string() +
                 " can't be written to: " + WindowsReason(error)};
}

Error UntrustedFolderError(const fs::path& path, const UntrustedFolder& untrusted) {
    const std::string place = untrusted.Place.empty() ? "its folder" : untrusted.Place.string();
    return Error{"can't open " + path.string() + ": " + place +
                 (untrusted.Danger == FolderDanger::AnyoneCanWrite ? " can be written by anyone"
                                                                   : " belongs to another user") +
                 ", who could change what is written there"};
}

// Whether the folder is looked through for stale temporaries after a rename into it: always
// outside a batch, at its first replacement inside one.
bool ListTemporariesAfterRename(const fs::path& folder) {
    const std::lock_guard<std::mutex> lock(gBatchMutex);
    if (gBatches == 0) return true;
    if (std::find(gBatchFolders.begin(), gBatchFolders.end(), folder) != gBatchFolders.end()) {
        return false;
    }
    gBatchFolders.push_back(folder);
    return true;
}

// Removes the temporaries of ours that no live writer holds: those of any file, and the ones of
// targetName that earlier builds named without their mark. A writer holds its temporary open
// without sharing its writing, so the open that would delete it fails while the writer lives.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& targetName) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder / L".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<fs::path> candidates;
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            0) {
            continue;
        }
        const std::string name = Utf8FromWide(found.cFileName);
        if (IsReplacementTemporary(name) || IsReplacementTemporary(name, targetName)) {
            candidates.push_back(folder / found.cFileName);
        }
    } while (::FindNextFileW(search, &found) != 0);
    ::FindClose(search);
    for (const fs::path& candidate : candidates) {
        const HANDLE stale =
            ::CreateFileW(candidate.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (stale != INVALID_HANDLE_VALUE) ::CloseHandle(stale);
    }
}

BOOL WINAPI RemoveTemporaryAndEnd(DWORD event) {
    RemoveTemporaryInProgress();
    // The console's own handler then ends the program, as it would have.
    static_cast<void>(event);
    return FALSE;
}

}  // namespace

void RemoveTemporaryInProgress() noexcept {
    const std::lock_guard<std::mutex> lock(gTemporariesMutex);
    for (const std::wstring& temporary : gTemporariesInProgress)
        ::DeleteFileW(temporary.c_str());
    gTemporariesInProgress.clear();
}

void RemoveTemporaryOnEndingSignals() {
    ::SetConsoleCtrlHandler(RemoveTemporaryAndEnd, TRUE);
}

ReplacementBatch::ReplacementBatch() {
    const std::lock_guard<std::mutex> lock(gBatchMutex);
    ++gBatches;
}

ReplacementBatch::~ReplacementBatch() {
    // What was added and not committed is abandoned, its temporaries removed.
    pending_.clear();
    const std::lock_guard<std::mutex> lock(gBatchMutex);
    if (--gBatches == 0) gBatchFolders.clear();
}

void FileReplacement::StartWritingOut() {
    // Windows has no call that starts the write-out without waiting for it; the sync does it all.
}

Result<void> FileReplacement::SyncContents() {
    if (::FlushFileBuffers(file_) == 0) return Fail("write", static_cast<int>(::GetLastError()));
    return {};
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, nullptr)),
      folder_(std::move(other.folder_)),
      temporaryName_(std::move(other.temporaryName_)),
      targetName_(std::move(other.targetName_)),
      inPlace_(other.inPlace_),
      slot_(std::exchange(other.slot_, -1)) {}

FileReplacement::~FileReplacement() {
    Abandon();
}

namespace {

// Forgets the temporary at path: it has its final name, or is gone.
void UnmarkTemporary(const fs::path& temporary) {
    const std::lock_guard<std::mutex> lock(gTemporariesMutex);
    gTemporariesInProgress.remove(temporary.native());
}

}  // namespace

void FileReplacement::Abandon() {
    if (file_ != nullptr) ::CloseHandle(std::exchange(file_, nullptr));
    if (slot_ >= 0 && !inPlace_) {
        const fs::path temporary = folder_ / PathFromUtf8(temporaryName_);
        UnmarkTemporary(temporary);
        ::DeleteFileW(temporary.c_str());
    }
    slot_ = -1;
}

Error FileReplacement::Fail(const char* action, int error) {
    Abandon();
    return WindowsError(action, path_, static_cast<DWORD>(error));
}

Result<FileReplacement> FileReplacement::Begin(const fs::path& path) {
    Result<fs::path> target = ReplacedFile(path);
    if (!target) return target.error();
    FileReplacement replacement;
    replacement.path_ = path;
    replacement.folder_ = target->parent_path();
    replacement.targetName_ = target->filename().string();
    if (replacement.targetName_.empty()) return SystemError("open", path, EISDIR);
    if (const std::optional<UntrustedFolder> untrusted = FindUntrustedFolder(replacement.folder_)) {
        return UntrustedFolderError(path, *untrusted);
    }

    // Opening the old file for writing (without writing) asks the system whether we may change
    // it, so a key that its owner made read-only stays refused, and tells what it is.
    const DWORD attributes = ::GetFileAttributesW(target->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SystemError("open", path, EISDIR);
    }
    // Windows refuses to write a read-only file, but a process with backup rights, or Wine run as
    // root, would open one all the same.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SystemError("open", path, EACCES);
    }
    const HANDLE existing = ::CreateFileW(target->c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD failure = ::GetLastError();
        if (failure != ERROR_FILE_NOT_FOUND) return WindowsError("open", path, failure);
    } else if (::GetFileType(existing) != FILE_TYPE_DISK) {
        // A device or a pipe can't be replaced by renaming, so it gets the bytes as any
        // writer's, as they come.
        replacement.file_ = existing;
        replacement.inPlace_ = true;
        return replacement;
    } else {
        ::CloseHandle(existing);
    }

    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = replacement::NewTemporaryName(replacement.targetName_);
        const fs::path temporary = replacement.folder_ / PathFromUtf8(name);
        // Made and marked under the handler's lock, so that no Ctrl+C lands between the two.
        const std::lock_guard<std::mutex> lock(gTemporariesMutex);
        const HANDLE file =
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD failure = ::GetLastError();
            if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS) continue;
            if (failure == ERROR_ACCESS_DENIED || failure == ERROR_WRITE_PROTECT) {
                return FolderNotWritableError(path, WithoutLongPathPrefix(replacement.folder_),
                                              failure);
            }
            return WindowsError("open", path, failure);
        }
        gTemporariesInProgress.push_back(temporary.native());
        replacement.file_ = file;
        replacement.temporaryName_ = std::move(name);
        replacement.slot_ = 0;
        return replacement;
    }
    return SystemError("open", path, EEXIST);
}

Result<void> FileReplacement::Write(std::string_view bytes, std::size_t* written) {
    if (written != nullptr) *written = 0;
    if (file_ == nullptr) return SystemError("write", path_, EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, DWORD{1} << 30U));
        DWORD took = 0;
        if (::WriteFile(file_, bytes.data() + done, want, &took, nullptr) == 0 || took == 0) {
            const DWORD failure = took == 0 && ::GetLastError() == ERROR_SUCCESS
                                      ? static_cast<DWORD>(ERROR_WRITE_FAULT)
                                      : ::GetLastError();
            if (written != nullptr) *written = done;
            return Fail("write", static_cast<int>(failure));
        }
        done += took;
    }
    if (written != nullptr) *written = done;
    return {};
}

Result<void> FileReplacement::Commit() {
    if (file_ == nullptr) return SystemError("write", path_, EBADF);
    if (!inPlace_) {
        if (Result<void> synced = SyncContents(); !synced) return synced;
    }
    return PutInPlace();
}

Result<void> FileReplacement::PutInPlace() {
    if (file_ == nullptr) return SystemError("write", path_, EBADF);
    if (inPlace_) {
        ::CloseHandle(std::exchange(file_, nullptr));
        return {};
    }
    // Held open through the move: a temporary that no writer holds is one that another
    // process's sweep takes for a killed writer's and removes. The handle shares deletion, which
    // lets the move take it.
    const fs::path temporary = folder_ / PathFromUtf8(temporaryName_);
    const fs::path target = folder_ / PathFromUtf8(targetName_);
    // ReplaceFileW keeps what the old file had: its access list, attributes and creation time.
    bool moved = ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    DWORD failure = moved ? ERROR_SUCCESS : ::GetLastError();
    // A new file, or a file system that can't replace: the plain rename, written through.
    if (!moved) {
        moved = ::MoveFileExW(temporary.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!moved) failure = ::GetLastError();
    }
    if (!moved) return Fail("write", static_cast<int>(failure));
    ::CloseHandle(std::exchange(file_, nullptr));
    UnmarkTemporary(temporary);
    slot_ = -1;
    if (ListTemporariesAfterRename(folder_)) RemoveStaleTemporaries(folder_, targetName_);
    return {};
}

}  // namespace glyphix
