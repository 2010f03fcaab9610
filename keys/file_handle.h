#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "keys/result.h"

namespace glyphix {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A C stream closed when it goes out of scope; release() it to check fclose yourself.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// "can't <action> <path>: <the operating system's reason>"; an unknown reason reads as EIO.
inline Error SystemError(const char* action, const std::filesystem::path& path, int error) {
    return Error{std::string("can't ") + action + " " + path.string() + ": " +
                 std::strerror(error != 0 ? error : EIO)};
}

}  // namespace glyphix
