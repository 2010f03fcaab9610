#pragma once

#include <cstddef>

namespace glyphix {

// The figures that choose which way a call takes through the engine. The defaults are the
// engine's own, each with what justified it; the tests and the fuzzer pass tiny ones, so that a
// short text under a small key takes the large key's way, its pieces, the occurrences and
// every hand-over from them to the pass by pass.
struct EngineThresholds {
    // A key of fewer steps goes pass by pass over the whole text: a key of 100 pairs on text
    // where every character is replaced ran a fifth slower in pieces, one of 320 pairs a sixth
    // to a quarter faster (measured).
    std::size_t PiecewiseFromSteps = 128;
    // A shorter text goes pass by pass too: two pieces at least, or the cut costs more than it
    // saves (reasoned).
    std::size_t PiecewiseFromLength = std::size_t{32} << 10;
    // About how long a piece is: one that fits in the processor's caches, so that a step reads
    // it from there rather than from memory (measured).
    std::size_t PieceLength = std::size_t{16} << 10;
    // A longer piece (one that could not be cut sooner) goes pass by pass: its lists of
    // occurrences and of replacements would cost several times its own size (reasoned).
    std::size_t LongestPieceByOccurrences = std::size_t{1} << 20;
    // What listing a piece's occurrences may cost, for each character of the piece, in units of
    // one occurrence of a search text of up to 64 characters. Text of few characters under a
    // key whose search texts are runs of them holds an occurrence of many of them at every
    // position; such a piece goes pass by pass (reasoned).
    std::size_t OccurrenceCostPerCharacter = 4;
    // The most transitions the search text set keeps in one table of states by characters;
    // a larger set takes its sparse form (reasoned from memory: 32 MB).
    std::size_t SearchTableTransitions = std::size_t{1} << 23;
};

// In pieces of pieceLength, whatever the key's size or the text's length.
inline EngineThresholds InPiecesOf(std::size_t pieceLength) {
    EngineThresholds thresholds;
    thresholds.PiecewiseFromSteps = 0;
    thresholds.PiecewiseFromLength = 0;
    thresholds.PieceLength = pieceLength;
    return thresholds;
}

// Which way one call went, for the tests and the fuzzer to see that a path was taken; the
// engine's callers pass none.
struct TranslationPath {
    enum class Way {
        Whole,            // pass by pass over the whole text: a small key or a short text
        WholeWithoutSet,  // the search text set couldn't be built
        WholeCantBeCut,   // the text's first piece reached its end
        InPieces,         // cut into pieces
    };
    Way Taken = Way::Whole;
    // Of the pieces: those translated wholly by occurrences, and those handed over to the pass
    // by pass at a step whose search text may meet what was written, for being too long, or
    // for holding occurrences that cost too much.
    std::size_t ByOccurrences = 0;
    std::size_t HandedOverAtAStep = 0;
    std::size_t HandedOverTooLong = 0;
    std::size_t HandedOverTooCostly = 0;

    bool operator==(const TranslationPath&) const = default;
};

}  // namespace glyphix
