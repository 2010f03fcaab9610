#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace glyphix {

// Letter case is the ASCII letters' only: A-Z and a-z are taken as equal, and every other byte,
// those of UTF-8 sequences and the rest of the 8-bit set included, only matches itself. The
// names and tags this compares are ASCII, and no other character of the 8-bit set lower-cases to
// one of them.
inline unsigned char LowerAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(LowerAscii(c));
    return lower;
}

inline bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

}  // namespace glyphix
