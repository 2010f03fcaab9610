#pragma once

#include <cstddef>
#include <string_view>

namespace glyphix {

// One pair as a translation applies it, in the direction of the call.
template <typename Char>
struct SubstitutionStep {
    std::basic_string_view<Char> Search;
    std::basic_string_view<Char> Replacement;
    // How far the search goes on from an occurrence's start, replaced or refused: the length
    // of the plain side, in either direction.
    std::size_t Advance = 0;

    // How far beyond the end of the characters at an occurrence's start the search goes on
    // after it: beyond a replacement (written = Replacement.size()) or a refused occurrence
    // (written = Search.size()). The one place where that is reckoned.
    std::size_t GoesOnBeyond(std::size_t written) const {
        return Advance > written ? Advance - written : 0;
    }
};

}  // namespace glyphix
