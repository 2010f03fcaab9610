#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal/substitution_step.h"
#include "keys/code_pair.h"

namespace glyphix {

// A key's pairs in the engine's own form, in one character type: every pair's plain side and
// coded side, all of them in one block of text.
template <typename Char>
class EngineKey {
public:
    using View = std::basic_string_view<Char>;

    void Add(View fromText, View toText);

    std::size_t Size() const { return bounds_.size() / 2; }
    View FromText(std::size_t pair) const { return Part(2 * pair); }
    View ToText(std::size_t pair) const { return Part(2 * pair + 1); }

    // The pairs as a translation in the direction bWay applies them, in key order: views into
    // this key. Pairs with an empty search text or an empty plain side are left out: an empty
    // search text is found at every position, and with an empty plain side a refused occurrence
    // is found again where it was, so either would never end.
    std::vector<SubstitutionStep<Char>> Steps(bool bWay) const;

private:
    View Part(std::size_t part) const {
        const std::size_t begin = part == 0 ? 0 : bounds_[part - 1];
        return View(texts_).substr(begin, bounds_[part] - begin);
    }

    std::basic_string<Char> texts_;
    // Where each part (the plain side, then the coded side, of each pair in turn) ends.
    std::vector<std::size_t> bounds_;
};

// The one place where the engine reads CodePair. Its texts are code points, which the wide form
// takes as they are; the 8-bit form takes the Windows-1252 bytes of a key that
// HoldsOnlyWindows1252, and its callers ask for no other.
template <typename Char>
EngineKey<Char> EngineKeyOf(const std::vector<CodePair>& pairs);

extern template class EngineKey<char>;
extern template class EngineKey<char32_t>;

}  // namespace glyphix
