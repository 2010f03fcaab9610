#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace glyphix::testing {

// The whole file, or nothing when it can't be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Creates or truncates the file and writes bytes as they stand. Throws
// std::filesystem::filesystem_error when they can't all be written, so that a fixture that
// can't be laid out fails its test with the reason instead of testing something else.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// A fresh, empty directory of its own under the system's temporary directory, named
// "glyphix-<prefix>-XXXXXX" and made by mkdtemp, so no other test or process shares it; others
// may read it, as the fault tests' unprivileged children must. Removed with everything in it
// when the object dies. Throws std::filesystem::filesystem_error when it
// can't be made: a test then fails with the reason, a fuzzer stops.
class TempDirectory {
public:
    explicit TempDirectory(std::string_view prefix = "test");
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes the file name (a path relative to the directory) as WriteFileBytes does; returns
    // its full path.
    std::filesystem::path WriteFile(std::string_view name, std::string_view bytes) const;
    std::string ReadFile(std::string_view name) const { return ReadFileBytes(path_ / name); }

private:
    std::filesystem::path path_;
};

}  // namespace glyphix::testing
