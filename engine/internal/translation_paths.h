#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/internal/engine_key.h"
#include "engine/internal/substitution_step.h"
#include "engine/internal/substitution_table.h"

namespace glyphix {

// The figures that choose which way a call takes through the engine. The defaults are the
// engine's own, each with what justified it; the tests and the fuzzer pass tiny ones, so that a
// short text under a small key takes the large key's way, its pieces, the occurrences and
// every hand-over from them to the pass by pass.
struct EngineThresholds {
    // A key of fewer stages (PlanFor: a step, or a run of steps by the table) goes pass by pass
    // over the whole text. Measured on 2027-01-03 on 10 MB, the first n pairs of the 100-pair
    // and the 32,768-pair keys, prose and dense text, both ways: in pieces from 1.9 times slower
    // to 2.7 times faster at 16 stages, from 1.2 times slower (the 100-pair key's first 24 pairs
    // encoding prose, the one row slower) to 3.6 times faster at 24, and 1.1 to 3.7 times
    // faster at 32; 2 stages (Leet) 2 to 14 times slower.
    std::size_t PiecewiseFromSteps = 24;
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
    // How many occurrences in produced text (each refused when met, a place of 8 bytes while
    // it waits for its step) a piece's replacements may make, for each character of the piece;
    // beyond that the piece goes pass by pass. A replacement that holds many search texts, under
    // a key that writes its own search texts over and over, makes many (reasoned: 2 MB for a
    // piece of 16 KiB).
    std::size_t ProducedOccurrencesPerCharacter = 16;
    // The most transitions the search text set keeps in one table of states by characters;
    // a larger set takes its sparse form (reasoned from memory: 32 MB).
    std::size_t SearchTableTransitions = std::size_t{1} << 23;
    // A run of at least this many steps that can go by the table (GoesByTable) takes one pass
    // over the text for all of them.
    std::size_t TableFromSteps = 1;
    // About how long a stream's piece is when its key goes pass by pass rather than in pieces:
    // long enough that a step's search and the pass's own costs are paid once for much text.
    std::size_t PassPieceLength = std::size_t{256} << 10;
};

// In pieces of pieceLength, whatever the key's size or the text's length.
inline EngineThresholds InPiecesOf(std::size_t pieceLength) {
    EngineThresholds thresholds;
    thresholds.PiecewiseFromSteps = 0;
    thresholds.PiecewiseFromLength = 0;
    thresholds.PieceLength = pieceLength;
    thresholds.PassPieceLength = pieceLength;
    return thresholds;
}

// How one call translates, decided from its steps and the thresholds alone, the one decision
// that TranslateWith, the UTF-16 entry and the stream all take.
struct TranslationPlan {
    // Cut into pieces, each translated by its occurrences (a large key on a long text); else
    // stage by stage over the whole text, or, in a stream, over long pieces.
    bool InPieces = false;
    // The stages of the pass by pass, in key order: steps [Begin, End), either one step by its
    // own pass or a run of steps by one pass of a SubstitutionTable.
    struct Stage {
        std::size_t Begin;
        std::size_t End;
        bool ByTable;
    };
    std::vector<Stage> Stages;
};

template <typename Char>
bool NoneWritesNothing(const std::vector<SubstitutionStep<Char>>& steps) {
    return std::none_of(steps.begin(), steps.end(), [](const SubstitutionStep<Char>& step) {
        return step.Replacement.empty();
    });
}

// textLength is how long the text is; a stream, which can't know, passes the longest there is.
// The table serves 8-bit text and symbols; text of code points goes a step a pass.
template <typename Char>
TranslationPlan PlanFor(const std::vector<SubstitutionStep<Char>>& steps, std::size_t textLength,
                        const EngineThresholds& thresholds) {
    TranslationPlan plan;
    std::array<bool, 256> written{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        bool byTable = false;
        if constexpr (std::is_same_v<Char, char>) {
            byTable =
                GoesByTable(steps[i], written[static_cast<unsigned char>(steps[i].Search[0])]);
            for (const char c : steps[i].Replacement)
                written[static_cast<unsigned char>(c)] = true;
        }
        if (byTable && !plan.Stages.empty() && plan.Stages.back().ByTable) {
            ++plan.Stages.back().End;
        } else {
            plan.Stages.push_back({i, i + 1, byTable});
        }
    }
    // A run too short for the table goes a step a pass.
    std::vector<TranslationPlan::Stage> stages;
    for (const TranslationPlan::Stage& stage : plan.Stages) {
        if (!stage.ByTable || stage.End - stage.Begin >= thresholds.TableFromSteps) {
            stages.push_back(stage);
            continue;
        }
        for (std::size_t i = stage.Begin; i < stage.End; ++i)
            stages.push_back({i, i + 1, false});
    }
    plan.Stages = std::move(stages);
    // Pieces pay off for many passes on a long text; a step that writes nothing would join
    // characters across a cut.
    plan.InPieces = plan.Stages.size() >= thresholds.PiecewiseFromSteps &&
                    textLength >= thresholds.PiecewiseFromLength && NoneWritesNothing(steps);
    return plan;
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
    // Of the pieces: those translated by occurrences, and those handed over to the pass by
    // pass for being too long, or for holding occurrences that cost too much.
    std::size_t ByOccurrences = 0;
    std::size_t HandedOverTooLong = 0;
    std::size_t HandedOverTooCostly = 0;
    // Of the stages of the pass by pass, those that went by the table.
    std::size_t ByTable = 0;

    bool operator==(const TranslationPath&) const = default;
};

// The translations of substitution_engine.h with a key in the engine's form, for the tests and
// the fuzzer, whose wide keys may hold any code point. They may pass thresholds of their own, so
// that short texts take every path, and a path to learn which way the call went.
std::string TranslateKey(const EngineKey<char>& key, std::string sSource, bool bWay,
                         const EngineThresholds& thresholds = {}, TranslationPath* path = nullptr);
std::u32string TranslateKey(const EngineKey<char32_t>& key, std::u32string sSource, bool bWay,
                            const EngineThresholds& thresholds = {},
                            TranslationPath* path = nullptr);
std::string TranslateKeyInPieces(const EngineKey<char>& key, std::string sSource, bool bWay,
                                 std::size_t pieceLength);
std::u32string TranslateKeyInPieces(const EngineKey<char32_t>& key, std::u32string sSource,
                                    bool bWay, std::size_t pieceLength);

}  // namespace glyphix
