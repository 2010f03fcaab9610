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
// An occurrence that is replaced holds source characters only, which a replacement never brings
// together (every step here writes something): the occurrences a step replaces are those the
// piece held from the start that no earlier replacement took a character of. Every other
// occurrence a step meets holds a produced character, so it is refused, and matters only for
// where the search goes on. Produced characters never change once written, so those are found
// where they arise, when a replacement is written: the search texts its own text holds (listed
// once a step, when the translation is made), and those that cross one of its ends, which lie
// within the longest search text of that end (found by walking the set over that window of the
// piece as it stands). Each is handed to its step, and is met again in order of place when the
// step comes: one that a later replacement took a source character of no longer reads as its
// search text there, and is passed over. So each step walks only its own occurrences, as the
// pass-by-pass steps would meet them, and no step scans the piece.
template <typename Char>
class OccurrenceTranslation {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    // steps are those that set was built from, text i of the set being the search text of step
    // i; both must outlive the translation. Every step writes something. Of thresholds, the
    // longest piece and what its occurrences, and those in produced text, may cost count.
    OccurrenceTranslation(const std::vector<SubstitutionStep<Char>>& steps,
                          SearchTextSet<Char>& set, const EngineThresholds& thresholds = {});

    // Applies the steps to piece in order, and returns the number of steps it applied: all of
    // them, or none when the piece is too long or its occurrences too costly (Stopped says
    // which), for the pass-by-pass steps to take it from the start. Each step's search begins as
    // far into the piece as carries says, and what it carries on into the next piece goes
    // there (only when all were applied). The piece must outlive the results below.
    std::size_t Apply(View piece, PieceCarries& carries);

    // Why the last Apply applied no step.
    enum class Stop {
        None,
        TooLong,    // the piece is longer than the threshold
        TooCostly,  // its occurrences would cost more than the threshold allows
    };
    Stop Stopped() const { return stopped_; }

    // Whether the search text of step i occurs in the piece as it was given: a step whose text
    // doesn't replaces nothing, even after other steps.
    bool Occurs(std::size_t i) const { return occurs_[i] == stamp_; }
    // Whether step i's search text holds a character that it or a step before it writes: only
    // then may it meet produced text, and be refused.
    bool MayBeRefused(std::size_t i) const { return mayBeRefused_[i]; }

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
        std::uint32_t Start;  // of the characters replaced, in the piece as given
        std::uint32_t End;    // behind the last of them
        std::uint32_t StepIndex;
    };
    // An occurrence of a search text in a replacement's own text.
    struct Inside {
        std::uint32_t Offset;
        std::uint32_t StepIndex;
    };
    // A character of the piece as it now stands, in an order that stays the text's order
    // whatever is replaced: (s << 32) + 0 for the source's own character s, (s << 32) + k + 1
    // for character k of the replacement that took the characters from s. Replacements are
    // never nested, and a source character is only ever taken away, so each place keeps its
    // character once written.
    using Place = std::uint64_t;
    static Place PlaceOf(std::size_t source, std::size_t offset) {
        return static_cast<Place>(source) << 32 | offset;
    }
    static std::size_t SourceOf(Place place) { return static_cast<std::size_t>(place >> 32); }
    static std::size_t OffsetOf(Place place) {
        return static_cast<std::size_t>(place & 0xffffffffU);
    }
    static constexpr Place kNowhere = ~Place{0};

    bool List(View piece);
    void SortByStep();
    void Undo(std::uint32_t i);
    struct Walked {
        Place At;
        std::size_t Left;  // of the characters to walk, when the piece ended first
    };
    bool ApplyStep(std::uint32_t i, PieceCarries& carries);
    Walked WalkOn(Place at, std::size_t count) const;
    bool ReadsAt(Place at, View search, bool& produced) const;
    bool Replace(std::uint32_t i, std::size_t start, Walked& resume);
    // The occurrences in produced text, in produced_occurrences.cpp.
    bool MeetInOrder(std::uint32_t i, std::uint32_t at, std::uint32_t end, Walked& resume);
    bool NoteWritten(std::uint32_t i, std::size_t start);
    bool Hand(std::uint32_t step, Place at, std::uint32_t writer);
    template <typename Visit>
    void ForEachPart(Visit visit) const;

    const std::vector<SubstitutionStep<Char>>& steps_;
    SearchTextSet<Char>& set_;
    std::size_t longestPiece_;
    std::size_t costPerCharacter_;
    std::size_t producedPerCharacter_;
    Stop stopped_ = Stop::None;
    // Whether a step's replacement holds a character that some search text holds (else nothing
    // ever meets what it writes), whether its search text holds one of its replacement's (else
    // its writes make no occurrence of its own), and whether it or a step before it writes one
    // of its search text's characters.
    std::vector<bool> writesSearched_;
    bool anyWritesSearched_ = false;
    std::vector<bool> meetsItself_;
    std::vector<bool> mayBeRefused_;
    std::size_t longestSearch_ = 0;
    // Every step's replacement, where replacementAt_ says, and a block's length of room behind
    // the last (see AppendTo).
    static constexpr std::size_t kBlock = 16;
    Text replacements_;
    std::vector<std::size_t> replacementAt_;
    // The occurrences in each step's replacement of its own and later steps' search texts,
    // from insideAt_[i] to insideAt_[i + 1]; insideKnown_ is false for the steps past the
    // limit on their number, whose writes make a piece too costly.
    std::vector<Inside> inside_;
    std::vector<std::size_t> insideAt_;
    std::vector<bool> insideKnown_;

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
    // How many more occurrences in produced text the piece's replacements may make.
    std::size_t budget_ = 0;
    // One bit a character of the piece as given: taken by a replacement.
    BitArray replacedBits_;
    // For the first and (when some step writes what a search text holds) the last character of
    // each replacement, its index in replaced_.
    std::vector<std::uint32_t> replacedAt_;
    std::vector<Replaced> replaced_;
    // The occurrences in produced text handed to each later step, and the steps that hold
    // some, least first (a heap); the step going now keeps those its own writes make in a heap
    // of places, least first.
    std::vector<std::vector<Place>> handed_;
    std::vector<std::uint32_t> handedSteps_;
    std::vector<Place> own_;
    // How far each applied step's search goes on into the next piece, given to the carries
    // once every step is applied.
    std::vector<std::pair<std::uint32_t, std::size_t>> carriedOut_;
    // The window of the piece as it stands around a replacement just written, and the place of
    // each of its characters.
    Text window_;
    std::vector<Place> windowPlaces_;
};

extern template class OccurrenceTranslation<char>;
extern template class OccurrenceTranslation<char32_t>;

}  // namespace glyphix
