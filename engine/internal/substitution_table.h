#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/internal/substitution_step.h"

namespace glyphix {

// Whether a step can go by the table: its search text is one character and its replacement
// writes something. Then every source character that the search text is, and that no earlier
// step took, is replaced, whatever stands around it: a replaced occurrence goes on inside or right
// behind what it wrote (when encoding the advance is 1, when decoding it is the replacement's
// length), and a refused one, where an earlier step wrote that character, goes on by one, except
// when decoding with a longer plain side, where it would pass over the characters behind it.
// written says whether the steps in front of it write its search text's character, which is
// what rules that out.
inline bool GoesByTable(const SubstitutionStep<char>& step, bool written) {
    return step.Search.size() == 1 && !step.Replacement.empty() && (step.Advance == 1 || !written);
}

// A run of steps that all go by the table, applied in one pass over the text instead of one a
// step: each source character is replaced by what the first of them whose search text it is
// writes, or kept. A produced character is never one a step may take, so the steps' order
// matters only between steps of the same character, where the first takes them all.
class SubstitutionTable {
public:
    SubstitutionTable(const std::vector<SubstitutionStep<char>>& steps, std::size_t begin,
                      std::size_t end) {
        for (std::size_t b = 0; b < 256; ++b)
            byte_[b] = static_cast<unsigned char>(b);
        for (std::size_t i = begin; i < end; ++i) {
            const auto c = static_cast<unsigned char>(steps[i].Search[0]);
            if (replaces_[c]) continue;
            replaces_[c] = true;
            replacement_[c] = steps[i].Replacement;
            if (replacement_[c].size() == 1) {
                byte_[c] = static_cast<unsigned char>(replacement_[c][0]);
            } else {
                oneForOne_ = false;
            }
        }
    }

    // Every replacement one character: the text keeps its length, and the pass is a lookup a
    // character.
    bool OneForOne() const { return oneForOne_; }
    bool Replaces(unsigned char c) const { return replaces_[c]; }
    // The byte each byte becomes, itself where none replaces it; for a table OneForOne.
    const unsigned char* Bytes() const { return byte_.data(); }
    std::string_view Replacement(unsigned char c) const { return replacement_[c]; }

private:
    std::array<unsigned char, 256> byte_{};
    std::array<bool, 256> replaces_{};
    std::array<std::string_view, 256> replacement_{};
    bool oneForOne_ = true;
};

}  // namespace glyphix
