#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "keys/replace_file.h"
#include "keys/result.h"

namespace glyphix::cli {

// Writes bytes as the whole new content of the file at path, or leaves the file as it was, as
// ReplaceFile does for key files. One of the program's own descriptors named as /dev/stdout,
// /dev/fd/N or /proc/self/fd/N is written to directly: the name leads through /proc to whatever
// the descriptor is open on, and replacing that file would throw away what the shell has
// written to it so far.
[[nodiscard]] Result<void> WriteFileWhole(const std::filesystem::path& path,
                                          std::string_view bytes);

// Where a result goes as it is made: standard output, or the file of --output, which is
// replaced only once the whole result is written (its temporary grows as the result comes),
// and which is left as it was when the result is not finished. One of the program's own
// descriptors named as a file is written to directly, as WriteFileWhole does.
class ResultOutput {
public:
    // path empty: standard output.
    [[nodiscard]] static Result<ResultOutput> Open(
        const std::optional<std::filesystem::path>& path);

    [[nodiscard]] Result<void> Write(std::string_view bytes);
    // The whole result is written: the file takes its place.
    [[nodiscard]] Result<void> Finish();

    // Whether some of the result may already be where the user reads it, so that a failure
    // leaves a result cut short.
    bool Began() const { return began_; }

private:
    explicit ResultOutput(std::string name) : name_(std::move(name)) {}

    std::string name_;
    std::optional<int> descriptor_;  // standard output or one of the program's own
    std::optional<FileReplacement> file_;
    bool began_ = false;
};

}  // namespace glyphix::cli
