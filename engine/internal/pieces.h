#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/internal/occurrence_translation.h"
#include "engine/internal/search_text_set.h"
#include "engine/internal/substitution_step.h"
#include "engine/internal/translation_paths.h"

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
// key with one is applied to the whole text. Keys of few steps, and short texts, gain too little
// from the pieces for what cutting them up, and taking each step to each piece, costs
// (EngineThresholds).

// How pieces are cut. A search goes on the advance (the plain side's length) behind an
// occurrence's start: beyond the end of a refused occurrence where the advance is longer than
// the search text (decoding with a shorter coded side), beyond the end of a replacement where it
// is longer than what was written (encoding with a shorter coded side). How far it goes on into
// the next piece is carried there (PieceCarries): the occurrence translation meets every
// occurrence a step replaces or refuses, so every step that goes on past a piece's end is one
// it took to the piece. A piece ends behind any one character that no search text holds, and
// holds at least as many of them as the farthest a search goes on, so that a search carried
// into it ends in it. Only a step whose search text holds a character that it or a step before
// it writes can be refused at all.
struct PieceCut {
    std::size_t Carry = 0;  // the farthest a search goes on into the next piece
};

// searched holds the search texts of steps.
template <typename Char>
PieceCut PieceCutFor(const std::vector<SubstitutionStep<Char>>& steps,
                     const SearchTextSet<Char>& searched);

// The end of the piece that begins at begin: at least pieceLength on, behind a character that
// no search text holds, so that no occurrence crosses it, with at least as many such
// characters in the piece as a search carries into it, or the text's end. No pair takes
// those characters away, so a search carried in from the piece in front ends inside this one.
template <typename Char>
std::size_t PieceEnd(std::basic_string_view<Char> source, std::size_t begin,
                     std::size_t pieceLength, PieceCut cut, const SearchTextSet<Char>& searched);

// Translates the next piece of a text cut by PieceEnd, appending its result to out: carries
// holds how far the searches go on into it from the piece in front, and takes how far they go
// on into the one behind. byOccurrence was made for steps, every one of which writes something.
// path, when given, counts how the piece went.
template <typename Char>
void TranslatePiece(const std::vector<SubstitutionStep<Char>>& steps,
                    OccurrenceTranslation<Char>& byOccurrence, PieceCarries& carries,
                    std::basic_string_view<Char> piece, std::basic_string<Char>& out,
                    TranslationPath* path = nullptr);

// Translates whole, which holds no step that writes nothing, piece by piece, each about
// thresholds.PieceLength characters long; the result is the whole text's. path, when given,
// says which way it went.
template <typename Char>
std::basic_string<Char> RunInPieces(const std::vector<SubstitutionStep<Char>>& allSteps,
                                    std::basic_string<Char> whole,
                                    const EngineThresholds& thresholds,
                                    TranslationPath* path = nullptr);

extern template PieceCut PieceCutFor(const std::vector<SubstitutionStep<char>>&,
                                     const SearchTextSet<char>&);
extern template PieceCut PieceCutFor(const std::vector<SubstitutionStep<char32_t>>&,
                                     const SearchTextSet<char32_t>&);
extern template std::size_t PieceEnd(std::string_view, std::size_t, std::size_t, PieceCut,
                                     const SearchTextSet<char>&);
extern template std::size_t PieceEnd(std::u32string_view, std::size_t, std::size_t, PieceCut,
                                     const SearchTextSet<char32_t>&);
extern template void TranslatePiece(const std::vector<SubstitutionStep<char>>&,
                                    OccurrenceTranslation<char>&, PieceCarries&, std::string_view,
                                    std::string&, TranslationPath*);
extern template void TranslatePiece(const std::vector<SubstitutionStep<char32_t>>&,
                                    OccurrenceTranslation<char32_t>&, PieceCarries&,
                                    std::u32string_view, std::u32string&, TranslationPath*);
extern template std::string RunInPieces(const std::vector<SubstitutionStep<char>>&, std::string,
                                        const EngineThresholds&, TranslationPath*);
extern template std::u32string RunInPieces(const std::vector<SubstitutionStep<char32_t>>&,
                                           std::u32string, const EngineThresholds&,
                                           TranslationPath*);

}  // namespace glyphix
