#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/internal/character_classes.h"

namespace glyphix {

// Which of many search texts occur in a text, and where, found in one pass over the text
// whatever their number: an Aho-Corasick automaton over the search texts, its transitions in one
// table over classes of characters (every character that no search text holds is one class).
template <typename Char>
class SearchTextSet {
public:
    using View = std::basic_string_view<Char>;

    // The most transitions a set may hold (4 bytes each); beyond that Build gives nothing, and
    // the caller does without.
    static constexpr std::size_t kMaxTransitions = std::size_t{1} << 23;
    // The most texts that may end at the states, counted at each state of whose fail chain they
    // end (8 bytes each).
    static constexpr std::size_t kMaxEndings = std::size_t{1} << 21;

    // The set keeps no view of the texts. An empty text never occurs.
    static std::optional<SearchTextSet> Build(const std::vector<View>& texts);

    // Sets stamps[i] to stamp for every text i that occurs in text; leaves the others as they
    // are. stamps holds one entry a text; a stamp is never 0 and differs from every earlier one.
    void MarkOccurring(View text, std::vector<std::uint32_t>& stamps, std::uint32_t stamp);

    // Calls found(i, start, length) for every occurrence of every text i in text, length being
    // that of text i, in increasing order of their ends; found returns false to stop the walk.
    // Returns whether the walk went through to the text's end.
    template <typename Found>
    bool ForEachOccurrence(View text, Found found) const {
        // Held in locals: found may write to memory, which would otherwise make every step of
        // the walk read the members again.
        const typename CharacterClasses<Char>::Lookup classOf = classes_.Look();
        const std::uint32_t* const next = next_.data();
        const Endings* const endingsAt = endingsAt_.data();
        const Ending* const endings = endings_.data();
        const std::size_t classes = classes_.Count();
        const Ending* const singleEnding = singleEnding_.data();
        const std::uint32_t withEndingsFrom = withEndingsFrom_;
        const std::uint32_t withSeveralEndingsFrom = withSeveralEndingsFrom_;
        std::uint32_t state = 0;
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            // A character that no search text holds leads from every state back to the root,
            // without a look at the table; most text is made of such characters.
            const std::size_t cls = classOf(text[pos]);
            if (cls == 0) {
                state = 0;
                continue;
            }
            state = next[state * classes + cls];
            if (state < withEndingsFrom) continue;
            if (state < withSeveralEndingsFrom) {
                const Ending one = singleEnding[state - withEndingsFrom];
                if (!found(one.Text, pos + 1 - one.Length, one.Length)) return false;
                continue;
            }
            const Endings here = endingsAt[state];
            for (std::uint32_t e = here.Begin; e != here.End; ++e) {
                const std::size_t length = endings[e].Length;
                if (!found(endings[e].Text, pos + 1 - length, length)) return false;
            }
        }
        return true;
    }

    // Whether some search text holds c.
    bool HoldsCharacter(Char c) const { return ClassOf(c) != 0; }

    // Each character that some search text holds has a number of its own from 1 to below
    // Classes(); every other character has 0.
    std::size_t ClassOf(Char c) const { return classes_.Of(c); }
    std::size_t Classes() const { return classes_.Count(); }

private:
    SearchTextSet() = default;
    void NumberEndingStatesLast(const std::vector<std::uint32_t>& breadthFirst);

    static constexpr std::uint32_t kNoText = UINT32_MAX;

    CharacterClasses<Char> classes_;
    // next_[state * classes + class], classes being classes_.Count(); state 0 is the root.
    std::vector<std::uint32_t> next_;
    // No text ends at the states before withEndingsFrom_, one at those before
    // withSeveralEndingsFrom_, several at the rest (NumberEndingStatesLast).
    std::uint32_t withEndingsFrom_ = 1;
    std::uint32_t withSeveralEndingsFrom_ = 1;
    std::vector<std::uint32_t> fail_;
    // Every text that ends at a state or at a state of its fail chain, each state's in one
    // range of endings_, so that a walk reads them in a row.
    struct Ending {
        std::uint32_t Text;
        std::uint32_t Length;
    };
    struct Endings {
        std::uint32_t Begin;
        std::uint32_t End;
    };
    std::vector<Ending> endings_;
    std::vector<Endings> endingsAt_;
    // The text of each state where one ends, from withEndingsFrom_ on.
    std::vector<Ending> singleEnding_;
    // The first text that ends at a state, and for each text the next one equal to it.
    std::vector<std::uint32_t> firstText_;
    std::vector<std::uint32_t> sameText_;
    // The stamp of the call that last reached each state, so that each state's texts and those
    // of its fail chain are marked once a call.
    std::vector<std::uint32_t> reached_;
};

extern template class SearchTextSet<char>;
extern template class SearchTextSet<char32_t>;

}  // namespace glyphix
