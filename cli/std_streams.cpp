#include "cli/std_streams.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "keys/file_handle.h"

// A stream's name ("standard output") stands where a file's path would in the messages.
namespace glyphix::cli {

Result<std::string> ReadAll(std::FILE* stream, std::string_view streamName) {
    std::string bytes;
    // A file given as the stream tells its size, so one buffer of the right size does; a pipe
    // grows the buffer as it goes.
    struct stat status {};
    if (fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    }
    constexpr std::size_t kChunk = 1 << 16;
    for (;;) {
        const std::size_t used = bytes.size();
        if (bytes.capacity() == used) bytes.reserve(std::max(2 * used, kChunk));
        bytes.resize(bytes.capacity());
        const std::size_t read = std::fread(bytes.data() + used, 1, bytes.size() - used, stream);
        bytes.resize(used + read);
        if (read == 0) break;
    }
    if (std::ferror(stream)) return SystemError("read", streamName, errno);
    return bytes;
}

Result<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return SystemError("open", path, errno);
    Result<std::string> bytes = ReadAll(file, path.string());
    std::fclose(file);
    return bytes;
}

Result<void> WriteAll(std::FILE* stream, std::string_view streamName, std::string_view bytes) {
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        return SystemError("write", streamName, errno);
    }
    if (std::fflush(stream) != 0) return SystemError("write", streamName, errno);
    return {};
}

}  // namespace glyphix::cli
