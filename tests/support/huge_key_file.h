#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "keys/compiled_key.h"
#include "tests/support/temp_directory.h"

namespace glyphix::testing {

// Writes a compiled key of one pair whose plain side claims as many codes as fill the file to
// size bytes, which a sparse file holds without the disk: a reader of the whole record reads
// them all before it finds the coded side missing, a reader of the header stops long before.
// False when the key can't be made.
inline bool WriteHugeKeyFile(const std::filesystem::path& path, const std::string& keyName,
                             std::uintmax_t size) {
    const Result<CompiledKey> key = BuildCompiledKey(keyName, "", {{U"a", U"b"}});
    if (!key) return false;
    std::string bytes = SerializeCompiledKey(*key);
    // The pair's two arrays are a 10-byte head and one 4-byte code each; the plain side's head
    // starts 28 bytes before the end, its element count 2 bytes into it.
    const std::size_t plainHead = bytes.size() - 28;
    const std::uintmax_t codes = (size - plainHead - 10) / 4;
    for (int i = 0; i < 4; ++i)
        bytes[plainHead + 2 + static_cast<std::size_t>(i)] = static_cast<char>(codes >> (8 * i));
    bytes.resize(plainHead + 10);
    WriteFileBytes(path, bytes);
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    return !error;
}

}  // namespace glyphix::testing
