/*
 * Writes bytes either straight to an open descriptor or through a file replacement. OwnDescriptor
 * makes that choice from the path's text alone, for the one-shot WriteFileWhole and for
 * ResultOutput, which takes its bytes in pieces. After a successful Open a ResultOutput holds one
 * of the two; Finish must follow the last Write, because that is where a replacement is committed.
 */
#include "cli/output_file.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "keys/file_handle.h"
#include "keys/replace_file.h"

namespace glyphix::cli {

namespace fs = std::filesystem;

namespace {

// The descriptor that path names when it is one of the program's own.
std::optional<int> OwnDescriptor(const fs::path& path) {
    // Normalizing first lets spellings such as "/dev//stdout" or "/dev/./fd/1" match too.
    const std::string text = path.lexically_normal().string();
    if (text == "/dev/stdout") return 1;
    if (text == "/dev/stderr") return 2;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!text.starts_with(prefix) || text.size() == prefix.size()) continue;
        int fd = 0;
        for (const char c : std::string_view(text).substr(prefix.size())) {
            // The cap is tested before the multiplication, so fd never exceeds 1,000,009 and can't
            // overflow an int. For "/dev/fd/12" it goes 0, 1, 12.
            if (c < '0' || c > '9' || fd > 100000) return std::nullopt;
            fd = fd * 10 + (c - '0');
        }
        return fd;
    }
    return std::nullopt;
}

}  // namespace

Result<void> WriteFileWhole(const fs::path& path, std::string_view bytes) {
    if (const std::optional<int> fd = OwnDescriptor(path)) {
        if (const int failed = WriteAllTo(*fd, bytes); failed != 0)
            return SystemError("write", path, failed);
        return {};
    }
    return ReplaceFile(path, bytes);
}

Result<ResultOutput> ResultOutput::Open(const std::optional<fs::path>& path) {
    if (!path) {
        ResultOutput output("standard output");
        output.descriptor_ = STDOUT_FILENO;
        return output;
    }
    ResultOutput output(path->string());
    if (const std::optional<int> fd = OwnDescriptor(*path)) {
        output.descriptor_ = *fd;
        return output;
    }
    Result<FileReplacement> file = FileReplacement::Begin(*path);
    if (!file) return file.error();
    output.file_.emplace(std::move(*file));
    return output;
}

Result<void> ResultOutput::Write(std::string_view bytes) {
    if (bytes.empty()) return {};
    // Any byte that reaches a reader is the start of a result, so a failure even within the
    // first write leaves it cut short.
    std::size_t written = 0;
    if (file_) {
        Result<void> result = file_->Write(bytes, &written);
        // Bytes in a temporary aren't yet where the user reads the result, so only in-place
        // writing counts as begun, even when the write then failed.
        if (file_->InPlace() && written > 0) began_ = true;
        return result;
    }
    const int failed = WriteAllTo(*descriptor_, bytes, &written);
    if (written > 0) began_ = true;
    if (failed != 0) return SystemError("write", name_, failed);
    return {};
}

Result<void> ResultOutput::Finish() {
    if (file_) return file_->Commit();
    return {};
}

}  // namespace glyphix::cli
