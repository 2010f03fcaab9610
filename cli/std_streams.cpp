#include "cli/std_streams.h"

#include <cerrno>

#include "keys/file_handle.h"

// A stream's name ("standard output") stands where a file's path would in the messages.
namespace glyphix::cli {

Result<void> WriteAll(std::FILE* stream, std::string_view streamName, std::string_view bytes) {
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        return SystemError("write", streamName, errno);
    }
    if (std::fflush(stream) != 0) return SystemError("write", streamName, errno);
    return {};
}

}  // namespace glyphix::cli
