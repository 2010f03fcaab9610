#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/internal/character_classes.h"
#include "engine/internal/sparse_transitions.h"

namespace glyphix {

// Which of many search texts occur in a text, and where, found in one pass over the text
// whatever their number: an Aho-Corasick automaton over the search texts, over classes of
// characters (every character that no search text holds is one class). Its transitions are in
// one table of states by classes where that fits (a step is one look); otherwise, as for
// thousands of words over thousands of characters, the root's in one row and the other states'
// only where the trie has them, in a hash table, the fail links followed as the walk goes
// (amortised a few looks a character: a step deeper is taken at most once a character).
template <typename Char>
class SearchTextSet {
public:
    using View = std::basic_string_view<Char>;

    // The most transitions the table may hold (4 bytes each); beyond that the set takes the
    // sparse form.
    static constexpr std::size_t kMaxTransitions = std::size_t{1} << 23;
    // The most transitions of the trie the sparse form may hold (12 bytes each, in a table at
    // most half full): beyond that, unless the table holds them, Build gives nothing, and the
    // caller does without.
    static constexpr std::size_t kMaxEdges = std::size_t{1} << 20;
    // The most texts that may end at the states, counted at each state of whose fail chain they
    // end (8 bytes each).
    static constexpr std::size_t kMaxEndings = std::size_t{1} << 21;

    // The set keeps no view of the texts. An empty text never occurs. A table of more than
    // tableUpTo transitions takes the sparse form (tests and the fuzzer pass less, to reach it
    // with a few texts).
    static std::optional<SearchTextSet> Build(const std::vector<View>& texts,
                                              std::size_t tableUpTo = kMaxTransitions);

    // Whether the set took the sparse form.
    bool IsSparse() const { return sparse_; }

    // Sets stamps[i] to stamp for every text i that occurs in text; leaves the others as they
    // are. stamps holds one entry a text; a stamp is never 0 and differs from every earlier one.
    void MarkOccurring(View text, std::vector<std::uint32_t>& stamps, std::uint32_t stamp);

    // Calls found(i, start, length) for every occurrence of every text i in text, length being
    // that of text i, in increasing order of their ends; found returns false to stop the walk.
    // Returns whether the walk went through to the text's end.
    template <typename Found>
    bool ForEachOccurrence(View text, Found found) const {
        if (sparse_) return Walk(text, found, SparseStep());
        return Walk(text, found, TableStep{next_.data(), classes_.Count()});
    }

    // Whether some search text holds c.
    bool HoldsCharacter(Char c) const { return ClassOf(c) != 0; }

    // Each character that some search text holds has a number of its own from 1 to below
    // Classes(); every other character has 0.
    std::size_t ClassOf(Char c) const { return classes_.Of(c); }
    std::size_t Classes() const { return classes_.Count(); }

private:
    SearchTextSet() = default;
    template <typename Follow>
    bool AddTexts(const std::vector<View>& texts, Follow follow);
    std::uint32_t NewState();
    bool MakeSparse(const std::vector<View>& texts, std::size_t characters, std::size_t tableUpTo);
    void LayOutTable();
    void LinkTable(std::vector<std::uint32_t>& breadthFirst);
    void LinkSparse(std::vector<std::uint32_t>& breadthFirst);
    bool GatherEndings(const std::vector<View>& texts,
                       const std::vector<std::uint32_t>& breadthFirst);
    void NumberEndingStatesLast(const std::vector<std::uint32_t>& breadthFirst);
    template <typename Step>
    void Mark(View text, std::vector<std::uint32_t>& stamps, std::uint32_t stamp, Step step);

    // A step of the walk on a character of class cls, in each form; the sparse form's only for a
    // class other than 0.
    struct TableStep {
        const std::uint32_t* Next;
        std::size_t Classes;
        std::uint32_t operator()(std::uint32_t state, std::size_t cls) const {
            return Next[state * Classes + cls];
        }
    };
    struct SparseStepper {
        const std::uint32_t* Root;
        const std::uint32_t* Fail;
        SparseTransitions::Lookup Trie;
        std::uint32_t operator()(std::uint32_t state, std::size_t cls) const {
            for (; state != 0; state = Fail[state]) {
                const std::uint32_t to = Trie(state, cls);
                if (to != 0) return to;
            }
            return Root[cls];
        }
    };
    SparseStepper SparseStep() const { return {root_.data(), fail_.data(), trie_.Look()}; }

    template <typename Found, typename Step>
    bool Walk(View text, Found& found, Step step) const {
        // Held in locals: found may write to memory, which would otherwise make every step of
        // the walk read the members again.
        const typename CharacterClasses<Char>::Lookup classOf = classes_.Look();
        const Endings* const endingsAt = endingsAt_.data();
        const Ending* const endings = endings_.data();
        const Ending* const singleEnding = singleEnding_.data();
        const std::uint32_t withEndingsFrom = withEndingsFrom_;
        const std::uint32_t withSeveralEndingsFrom = withSeveralEndingsFrom_;
        std::uint32_t state = 0;
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            // A character that no search text holds leads from every state back to the root,
            // without a look at the transitions; most text is made of such characters.
            const std::size_t cls = classOf(text[pos]);
            if (cls == 0) {
                state = 0;
                continue;
            }
            state = step(state, cls);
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

    static constexpr std::uint32_t kNoText = UINT32_MAX;

    CharacterClasses<Char> classes_;
    bool sparse_ = false;
    // The table: next_[state * classes + class], classes being classes_.Count(); state 0 is the
    // root.
    std::vector<std::uint32_t> next_;
    // The sparse form: the root's transitions by class (0 where it has none, so the walk stays
    // at the root), and the trie's other transitions, without those of the fail links.
    std::vector<std::uint32_t> root_;
    SparseTransitions trie_;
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
