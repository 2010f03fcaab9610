#pragma once

#include <cstddef>
#include <string_view>

#include "engine/internal/bit_array.h"

namespace glyphix {

// Which characters, pairs and triples of adjacent characters a text holds, for ruling out a
// search text without scanning for it: a search text with a character, pair or triple that the
// summary lacks occurs nowhere in what was added. Pieces are only ever added, so the summary
// stays a superset as the text loses them, and "may hold" can be wrong where "can't" never is.
//
// Characters are those of the 8-bit set. In wide text the pieces that hold a character that the
// set can't hold are left out, and a search text that holds one is never ruled out.
class TextSummary {
public:
    // What one summary holds, whatever the size of the texts added.
    static constexpr std::size_t kBytes = ((1u << 8) + (1u << 16) + (1u << 24)) / 8;

    TextSummary();

    // Adds every piece of text.
    void Add(std::string_view text);
    void Add(std::u32string_view text);

    // False when text can't occur in anything added.
    bool MayHold(std::string_view text) const;
    bool MayHold(std::u32string_view text) const;

private:
    template <typename Char>
    void AddPieces(std::basic_string_view<Char> text);
    template <typename Char>
    bool HoldsPieces(std::basic_string_view<Char> text) const;

    // One bit for each character, pair and triple, indexed by their bytes as one number; a
    // summary costs only the pages that its text's pieces touch.
    BitArray bits_;
};

}  // namespace glyphix
