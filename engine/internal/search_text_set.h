#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "keys/unicode.h"

namespace glyphix {

// The memory of a large table that is written whole before it is read, and then read at random:
// its elements are left uninitialised (the table writes each of them once, so zeroing them first
// would write it twice), and on Linux a table of a few megabytes takes pages of 2 MiB where the
// system gives them on request, so that its first writes fault a page in a few times instead of
// hundreds, and a walk that reads rows at random misses the address cache far less often.
void* AllocateTable(std::size_t bytes);
void FreeTable(void* p, std::size_t bytes);

// NOLINTBEGIN(readability-identifier-naming): the names the standard's containers look for
template <typename T>
class TableAllocator {
public:
    using value_type = T;

    TableAllocator() = default;
    template <typename U>
    explicit TableAllocator(const TableAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateTable(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { FreeTable(p, n * sizeof(T)); }

    // Default-initialised: nothing is written until the table writes its element.
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const TableAllocator&, const TableAllocator&) { return true; }
};
// NOLINTEND(readability-identifier-naming)

// A value for every code point, in blocks of 256: every block that holds no value of its own is
// the one block of the fallback, so that a table for the characters of a few scripts costs a few
// blocks. Values beyond U+10FFFF, which are no character, have the fallback too.
template <typename Value>
class CodePointTable {
public:
    explicit CodePointTable(Value fallback)
        : blockOf_(kBlocks, 0), values_(kBlockSize, fallback), fallback_(fallback) {}

    // The lookup through pointers held by the caller, which stay valid while nothing is set: a
    // loop that also writes to memory need not read the members again at each step.
    struct Lookup {
        const std::uint16_t* BlockOf;
        const Value* Values;
        Value Fallback;
        Value operator()(char32_t c) const {
            const std::size_t block = c / kBlockSize;
            if (block >= kBlocks) return Fallback;
            return Values[std::size_t{BlockOf[block]} * kBlockSize + c % kBlockSize];
        }
    };
    Lookup Look() const { return {blockOf_.data(), values_.data(), fallback_}; }
    Value Of(char32_t c) const { return Look()(c); }

    // c is at most U+10FFFF.
    void Set(char32_t c, Value value) {
        const std::size_t block = c / kBlockSize;
        if (blockOf_[block] == 0) {
            // A value set in a block gives the block its own part of the table; there are fewer
            // blocks than an index of 16 bits counts.
            blockOf_[block] = static_cast<std::uint16_t>(values_.size() / kBlockSize);
            values_.resize(values_.size() + kBlockSize, fallback_);
        }
        values_[std::size_t{blockOf_[block]} * kBlockSize + c % kBlockSize] = value;
    }

private:
    static constexpr std::size_t kBlockSize = 256;
    static constexpr std::size_t kBlocks = (std::size_t{kLastCodePoint} + 1) / kBlockSize;

    // Per block of code points, its block in values_: 0, the block of the fallback, for most.
    std::vector<std::uint16_t> blockOf_;
    std::vector<Value> values_;
    Value fallback_;
};

// A number for every character: 0 for all characters not given one, and 1, 2 ... for the
// characters given one, in the order they were. Bytes are looked up in one table; code points in
// a table of blocks of 256, where every block without a numbered character is the one block of
// zeros, so that a set of texts in any script costs a few blocks.
template <typename Char>
class CharacterClasses;

template <>
class CharacterClasses<char> {
public:
    CharacterClasses() : classOf_(256, 0) {}

    std::size_t Of(char c) const { return classOf_[static_cast<unsigned char>(c)]; }
    // The same lookup through pointers held by the caller, which stay valid while no character
    // is added: a loop that also writes to memory need not read the members again at each step.
    struct Lookup {
        const std::uint16_t* ClassOf;
        std::size_t operator()(char c) const { return ClassOf[static_cast<unsigned char>(c)]; }
    };
    Lookup Look() const { return {classOf_.data()}; }
    // Gives c the next number if it has none yet; false when there is no number left.
    bool Add(char c);
    std::size_t Count() const { return count_; }

private:
    std::vector<std::uint16_t> classOf_;
    std::size_t count_ = 1;
};

template <>
class CharacterClasses<char32_t> {
public:
    std::size_t Of(char32_t c) const { return classOf_.Of(c); }
    using Lookup = CodePointTable<std::uint16_t>::Lookup;
    Lookup Look() const { return classOf_.Look(); }
    bool Add(char32_t c);
    std::size_t Count() const { return count_; }

private:
    CodePointTable<std::uint16_t> classOf_{0};
    std::size_t count_ = 1;
};

// The transitions of a trie that has too many states and characters for a table of them all:
// only those that exist, as (state, class) -> state in one open-addressed hash table, half full
// at most, so that a lookup reads one or two slots next to each other. No transition leads to
// state 0, so 0 means none.
class SparseTransitions {
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t From = kEmpty;
        std::uint32_t Class = 0;
        std::uint32_t To = 0;
    };

    // Fibonacci hashing of state and class together (a class is below 2^16); the high bits of
    // the product are the best mixed, so the slot is taken from them.
    static std::size_t SlotOf(std::uint32_t state, std::size_t cls, unsigned shift) {
        const std::uint64_t key = (std::uint64_t{state} << 20) ^ std::uint64_t{cls};
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
    }

public:
    SparseTransitions() { Rehash(kFewestSlots); }

    // Room for count transitions before the table grows.
    void Reserve(std::size_t count) {
        std::size_t slots = kFewestSlots;
        while (slots < 2 * count)
            slots *= 2;
        if (slots > slots_.size()) Rehash(slots);
    }

    std::size_t Count() const { return count_; }

    // The state that state goes to on cls, or 0 where it has none, through locals that stay
    // valid while nothing is added: a loop that also writes to memory need not read the members
    // again at each step.
    struct Lookup {
        const Slot* Slots;
        std::size_t Mask;
        unsigned Shift;
        std::uint32_t operator()(std::uint32_t state, std::size_t cls) const {
            for (std::size_t at = SlotOf(state, cls, Shift);; at = (at + 1) & Mask) {
                const Slot& slot = Slots[at];
                if (slot.From == state && slot.Class == cls) return slot.To;
                if (slot.From == kEmpty) return 0;
            }
        }
    };
    Lookup Look() const { return {slots_.data(), slots_.size() - 1, shift_}; }
    std::uint32_t Find(std::uint32_t state, std::size_t cls) const { return Look()(state, cls); }

    // Adds the transition; state has none on cls yet, and to is not 0.
    void Add(std::uint32_t state, std::size_t cls, std::uint32_t to) {
        if (2 * (count_ + 1) > slots_.size()) Rehash(2 * slots_.size());
        Place({state, static_cast<std::uint32_t>(cls), to});
        ++count_;
    }

    // Every transition once, in no particular order, as visit(from, class, to).
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.From != kEmpty) visit(slot.From, std::size_t{slot.Class}, slot.To);
        }
    }

private:
    static constexpr std::size_t kFewestSlots = 16;

    void Place(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = SlotOf(slot.From, slot.Class, shift_);
        while (slots_[at].From != kEmpty)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }

    // slots is a power of two.
    void Rehash(std::size_t slots) {
        std::vector<Slot, TableAllocator<Slot>> old(slots, Slot{});
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t s = slots; s > 1; s /= 2)
            --shift_;
        for (const Slot& slot : old) {
            if (slot.From != kEmpty) Place(slot);
        }
    }

    std::vector<Slot, TableAllocator<Slot>> slots_;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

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
    struct Children {
        std::vector<std::uint32_t> First;  // state's children from First[state] to First[state+1]
        std::vector<std::pair<std::uint32_t, std::uint32_t>> Of;  // class and state
    };
    Children ChildrenByState() const;
    void LayOutTable(const std::vector<std::uint32_t>& numberOf, const Children& children,
                     const std::vector<std::uint32_t>& breadthFirst);
    void LinkSparse(const Children& children, std::vector<std::uint32_t>& breadthFirst);
    bool GatherEndings(const std::vector<View>& texts,
                       const std::vector<std::uint32_t>& breadthFirst);
    void NumberEndingStatesLast(const std::vector<std::uint32_t>& breadthFirst,
                                const Children& children, bool asTable);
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
    std::vector<std::uint32_t, TableAllocator<std::uint32_t>> next_;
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
