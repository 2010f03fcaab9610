#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace glyphix::fuzz {

// A file under the temporary directory holding the given bytes, removed when the object dies;
// one per process, rewritten for every input that uses it.
class TempFile {
public:
    explicit TempFile(std::string_view bytes) {
        path_ = std::filesystem::temp_directory_path() /
                ("glyphix-fuzz-" + std::to_string(::getpid()) + ".bin");
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr) std::abort();
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (std::fclose(file) != 0 || !written) std::abort();
    }
    ~TempFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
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
