/*
 * Tells UTF-16 and UTF-32 texts from others by their first bytes. The file variant reads up to
 * eight bytes and hands them to the byte test, which tries the marks before the zero-byte
 * patterns.
 */
#include "keys/wide_encoding.h"

#include <fstream>
#include <string>

namespace glyphix {

std::optional<std::string_view> WideEncodingOf(std::string_view start) {
    using namespace std::string_view_literals;
    // UTF-32's marks first: little-endian UTF-32's begins with UTF-16's.
    if (start.starts_with("\xFF\xFE\0\0"sv) || start.starts_with("\0\0\xFE\xFF"sv)) {
        return "UTF-32";
    }
    if (start.starts_with("\xFF\xFE"sv) || start.starts_with("\xFE\xFF"sv)) return "UTF-16";
    // The patterns below index bytes 0 to 3, so a shorter text ends here.
    if (start.size() < 4) return std::nullopt;
    const auto zero = [&](std::size_t i) { return start[i] == '\0'; };
    const auto ascii = [&](std::size_t i) {
        return start[i] != '\0' && static_cast<unsigned char>(start[i]) < 0x80;
    };
    if ((ascii(0) && zero(1) && zero(2) && zero(3)) ||
        (zero(0) && zero(1) && zero(2) && ascii(3))) {
        return "UTF-32";
    }
    // "[k" in little-endian UTF-16 is 5B 00 6B 00, which matches the first pattern.
    if ((ascii(0) && zero(1) && ascii(2) && zero(3)) ||
        (zero(0) && ascii(1) && zero(2) && ascii(3))) {
        return "UTF-16";
    }
    return std::nullopt;
}

std::optional<std::string_view> WideEncodingOfFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    char start[8] = {};
    file.read(start, sizeof start);
    // A short file sets only eofbit and failbit, so its bytes still count.
    if (file.bad()) return std::nullopt;
    return WideEncodingOf(std::string_view(start, static_cast<std::size_t>(file.gcount())));
}

}  // namespace glyphix
