#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "tests/support/temp_directory.h"

namespace glyphix::fuzz {

// A file holding the given bytes, removed when the object dies. It lies in a directory of the
// process's own under the temporary directory, made once and reused for every input. A file
// that can't be written throws, which stops the fuzzer as a crash would.
class TempFile {
public:
    explicit TempFile(std::string_view bytes) : path_(Directory().WriteFile("input.bin", bytes)) {}
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    static const testing::TempDirectory& Directory() {
        static const testing::TempDirectory kDirectory("fuzz");
        return kDirectory;
    }

    std::filesystem::path path_;
};

// Whether an input should also go through the file form: about one in sixteen, chosen by its
// bytes so that a saved input replays the same way.
inline bool AlsoThroughFile(const unsigned char* data, std::size_t size) {
    unsigned hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return (hash & 15) == 0;
}

}  // namespace glyphix::fuzz
