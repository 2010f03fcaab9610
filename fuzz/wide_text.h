#pragma once

#include <cstddef>
#include <string>

#include "keys/charset.h"

namespace glyphix::fuzz {

// Bytes as code points: each byte is its Windows-1252 character, except that 0x01 makes the
// next byte a character from U+0100 up, most of which the 8-bit set can't hold, and 0x02 one
// from U+1F600 up, beyond the Basic Multilingual Plane.
inline std::u32string WideText(const std::string& bytes) {
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte == 0x01 || byte == 0x02) && i + 1 < bytes.size()) {
            const char32_t from = byte == 0x01 ? 0x100 : 0x1F600;
            text.push_back(from + static_cast<unsigned char>(bytes[++i]));
        } else {
            text.push_back(Cp1252ToUnicode(byte));
        }
    }
    return text;
}

}  // namespace glyphix::fuzz
