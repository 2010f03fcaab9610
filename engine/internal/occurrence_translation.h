#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/internal/bit_array.h"
#include "engine/internal/search_text_set.h"
#include "engine/internal/substitution_step.h"
#include "engine/internal/translation_paths.h"

namespace glyphix {

// Translates a piece of text by where its search texts occur, rather than by one pass over the
// piece a step: one walk of the set of search texts lists every occurrence in the piece, and
// each step then takes its own occurrences in turn. The piece itself is written once, at the
// end.
//
// That gives the result of the pass-by-pass steps as long as no search text can meet a
// produced character: an occurrence is then made of source characters only, which a
// replacement never brings together (every step here writes something), so the occurrences a
// step meets are those that the piece held from the start and that no earlier replacement took
// a character of, and none of them is refused. Before each step the translation checks that
// its search text holds no character of what was written so far or of its own replacement; at
// the first step where it does, the translation stops and hands over the piece as it stands,
// for the pass-by-pass steps to go on from that step.
template <typename Char>
class OccurrenceTranslation {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    // steps are those that set was built from, text i of the set being the search text of step
    // i; both must outlive the translation. Every step writes something. Of thresholds, the
    // longest piece and what its occurrences may cost count.
    OccurrenceTranslation(const std::vector<SubstitutionStep<Char>>& steps,
                          SearchTextSet<Char>& set, const EngineThresholds& thresholds = {});

    // Applies the steps to piece in order as far as it can, and returns the index of the first
    // step it did not apply: steps.size() when it applied all. Each step's search begins as far
    // into the piece as carries says, and what it carries on into the next piece goes there.
    // The piece must outlive the results below.
    std::size_t Apply(View piece, PieceCarries& carries);

    // Why the last Apply stopped before the last step.
    enum class Stop {
        None,
        AtAStep,    // its search text may meet what was written
        TooLong,    // the piece is longer than the threshold
        TooCostly,  // its occurrences would cost more than the threshold allows
    };
    Stop Stopped() const { return stopped_; }

    // Whether the search text of step i occurs in the piece as it was given: a step whose text
    // doesn't replaces nothing, even after other steps.
    bool Occurs(std::size_t i) const { return occurs_[i] == stamp_; }

    // The piece as the applied steps left it.
    void AppendTo(Text& out) const;
    // The same, and which of its characters the steps produced.
    std::pair<Text, BitArray> TextAndMask() const;

private:
    struct Found {
        std::uint32_t StepIndex;
        std::uint32_t Start;
    };
    struct Replaced {
        std::uint32_t End;  // behind the last character replaced, in the piece as given
        std::uint32_t StepIndex;
    };

    void SortByStep();
    bool MeetsNothingProduced(std::size_t i) const;
    void ApplyStep(std::uint32_t i, PieceCarries& carries);
    struct Walked {
        std::size_t At;
        std::size_t Left;  // of the characters to walk, when the piece ended first
    };
    Walked WalkOn(std::size_t at, std::size_t count) const;
    void NoteProduced(View replacement);
    template <typename Visit>
    void ForEachPart(Visit visit) const;

    const std::vector<SubstitutionStep<Char>>& steps_;
    SearchTextSet<Char>& set_;
    std::size_t longestPiece_;
    std::size_t costPerCharacter_;
    Stop stopped_ = Stop::None;
    // Whether a step's search text and replacement share no character, and whether its
    // replacement holds a character that some search text holds.
    std::vector<bool> apart_;
    std::vector<bool> writesSearched_;
    // Every step's replacement, where replacementAt_ says, and a block's length of room behind
    // the last (see AppendTo).
    static constexpr std::size_t kBlock = 16;
    Text replacements_;
    std::vector<std::size_t> replacementAt_;

    View piece_;
    std::size_t length_ = 0;  // of the piece as it now stands
    // Per step: the stamp of the last piece that held its search text, and where its
    // occurrences in that piece are in starts_, from first_ to count_ (while they are counted,
    // count_ holds their number).
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> occurs_;
    std::vector<std::uint32_t> first_;
    std::vector<std::uint32_t> count_;
    // The steps whose search text the piece holds, one bit each as the walk finds them and then
    // in order, and every occurrence as found.
    BitArray occurringBits_;
    std::vector<std::uint32_t> occurring_;
    std::vector<Found> found_;
    std::vector<std::uint32_t> starts_;
    // One bit a character of the piece as given: taken by a replacement.
    BitArray replacedBits_;
    // For the first character of each replacement, its index in replaced_.
    std::vector<std::uint32_t> replacedAt_;
    std::vector<Replaced> replaced_;
    // One bit a character that a replacement wrote and some search text holds, by its number in
    // the set (SearchTextSet::ClassOf).
    BitArray produced_;
    // Whether produced_ holds any bit: while it doesn't, no search text can meet what was
    // written, which is most pieces of a key whose coded and plain sides share no character.
    bool producedAny_ = false;
};

extern template class OccurrenceTranslation<char>;
extern template class OccurrenceTranslation<char32_t>;

}  // namespace glyphix
