#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/internal/substitution_step.h"

namespace glyphix {

// Working through a long text in pieces. A character that no search text holds is never part
// of an occurrence, so it is never replaced and no occurrence reaches across it. A piece ends
// behind such characters (PieceCut), and how far a search goes on past its end is carried into
// the next one, so the pieces can take every pair in turn, one piece after another, and come
// out as the whole text would. A piece fits in the processor's caches, so a pair reads it from
// there rather than from memory, and a pair whose search text the piece doesn't hold passes it
// by: a large key's pairs are mostly of that kind, piece by piece, even where each of them
// occurs somewhere. Only a pair that writes nothing could bring characters together, which
// would make occurrences that the piece didn't hold, and could join characters across a cut: a
// key with one is applied to the whole text.
constexpr std::size_t kPieceLength = std::size_t{16} << 10;
// Keys of fewer pairs gain too little from the pieces for what cutting them up, and taking
// each pair to each piece, costs: a key of 100 pairs on text where every character is replaced
// ran a fifth slower in pieces, one of 320 pairs a sixth to a quarter faster.
constexpr std::size_t kPiecewiseFromPairs = 128;

template <typename Char>
bool NoneWritesNothing(const std::vector<SubstitutionStep<Char>>& steps) {
    return std::none_of(steps.begin(), steps.end(), [](const SubstitutionStep<Char>& step) {
        return step.Replacement.empty();
    });
}

template <typename Char>
bool PiecesPayOff(const std::vector<SubstitutionStep<Char>>& steps, std::size_t textLength) {
    return steps.size() >= kPiecewiseFromPairs && textLength >= 2 * kPieceLength &&
           NoneWritesNothing(steps);
}

// Translates whole, which holds no step that writes nothing, piece by piece, each about
// pieceLength characters long; the result is the whole text's.
template <typename Char>
std::basic_string<Char> RunInPieces(const std::vector<SubstitutionStep<Char>>& allSteps,
                                    std::basic_string<Char> whole, std::size_t pieceLength);

extern template std::string RunInPieces(const std::vector<SubstitutionStep<char>>&, std::string,
                                        std::size_t);
extern template std::u32string RunInPieces(const std::vector<SubstitutionStep<char32_t>>&,
                                           std::u32string, std::size_t);

}  // namespace glyphix
