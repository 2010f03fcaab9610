#pragma once

// Pairs written as Windows-1252 bytes, the way most tests and benchmarks spell their keys
// ("\xE9" for é, "\x80" for the euro sign), turned into the code points a CodePair holds.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "keys/charset.h"
#include "keys/code_pair.h"

namespace glyphix::testing {

using BytePairs = std::vector<std::pair<std::string, std::string>>;

inline CodePair PairOfBytes(std::string_view fromText, std::string_view toText) {
    return {Cp1252ToUtf32(fromText), Cp1252ToUtf32(toText)};
}

inline std::vector<CodePair> PairsOfBytes(const BytePairs& pairs) {
    std::vector<CodePair> out;
    out.reserve(pairs.size());
    for (const auto& [fromText, toText] : pairs)
        out.push_back(PairOfBytes(fromText, toText));
    return out;
}

// The Windows-1252 bytes of a text that the 8-bit set holds; others are not asked for.
inline std::string BytesOf(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text)
        out.push_back(static_cast<char>(UnicodeToCp1252(c).value_or('?')));
    return out;
}

}  // namespace glyphix::testing
