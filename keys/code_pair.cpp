/*
 * Checks both sides of each pair against the 8-bit set and stops at the first character without a
 * byte; an empty list or text passes.
 */
#include "keys/code_pair.h"

#include <algorithm>

#include "keys/charset.h"

namespace glyphix {

bool HoldsOnlyWindows1252(const std::vector<CodePair>& pairs) {
    const auto narrow = [](const std::u32string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char32_t c) { return UnicodeToCp1252(c).has_value(); });
    };
    return std::all_of(pairs.begin(), pairs.end(), [&](const CodePair& pair) {
        return narrow(pair.FromText) && narrow(pair.ToText);
    });
}

}  // namespace glyphix
