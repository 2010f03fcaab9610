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
};

}  // namespace glyphix
