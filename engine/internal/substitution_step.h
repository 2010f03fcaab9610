#pragma once

#include <cstddef>
#include <string_view>

namespace glyphix {

// One pair as a translation applies it, in the direction of the call.
template <typename Char>
struct SubstitutionStep {
    std::basic_string_view<Char> Search;
    std::basic_string_view<Char> Replacement;
    std::size_t Length = 0;  // how far the search goes on after an occurrence: the plain side's

    // How far beyond the end of written characters, from an occurrence's start on, the search
    // goes on after it: beyond a replacement (written = Replacement.size()) or a refused
    // occurrence (written = Search.size()). The one place where that is reckoned.
    std::size_t GoesOnBeyond(std::size_t written) const {
        return Length > written ? Length - written : 0;
    }
};

}  // namespace glyphix
