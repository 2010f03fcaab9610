#include "engine/internal/search_text_set.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace glyphix {
namespace {

constexpr std::size_t kMostClasses = std::numeric_limits<std::uint16_t>::max();

#if defined(__linux__)
// The size of the pages that the system gives a table on request; below it, a table takes the
// ordinary pages.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
#endif

}  // namespace

void* AllocateTable(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= kLargePage) {
        // Whole large pages, aligned to them, so that the system can back every byte with them.
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* p = std::aligned_alloc(kLargePage, rounded);
        if (p == nullptr) throw std::bad_alloc();
        // Only advice: where the system refuses it, the table takes ordinary pages.
        ::madvise(p, rounded, MADV_HUGEPAGE);
        return p;
    }
#endif
    return ::operator new(bytes);
}

void FreeTable(void* p, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= kLargePage) {
        std::free(p);
        return;
    }
#endif
    ::operator delete(p);
}

bool CharacterClasses<char>::Add(char c) {
    std::uint16_t& cls = classOf_[static_cast<unsigned char>(c)];
    if (cls != 0) return true;
    cls = static_cast<std::uint16_t>(count_++);
    return true;
}

bool CharacterClasses<char32_t>::Add(char32_t c) {
    if (c > kLastCodePoint) return false;
    if (Of(c) != 0) return true;
    if (count_ > kMostClasses) return false;
    classOf_.Set(c, static_cast<std::uint16_t>(count_++));
    return true;
}

template <typename Char>
std::optional<SearchTextSet<Char>> SearchTextSet<Char>::Build(const std::vector<View>& texts,
                                                              std::size_t tableUpTo) {
    SearchTextSet set;
    std::size_t characters = 0;
    for (const View text : texts) {
        characters += text.size();
        for (const Char c : text) {
            if (!set.classes_.Add(c)) return std::nullopt;
        }
    }
    // The trie is built sparse, whatever its size, and laid out in the table only where that
    // fits: the build costs what the trie holds, never a table that is then thrown away.
    // The fail links, the endings and the numbering are made on the trie, and the table, where
    // it fits, is laid out once in the final numbering.
    if (!set.MakeSparse(texts, characters, tableUpTo)) return std::nullopt;
    // Each state's transitions in a row of their own, for the breadth-first walk of the linking
    // and for the table's rows.
    const Children children = set.ChildrenByState();
    std::vector<std::uint32_t> breadthFirst;
    set.LinkSparse(children, breadthFirst);
    if (!set.GatherEndings(texts, breadthFirst)) return std::nullopt;
    set.NumberEndingStatesLast(breadthFirst, children,
                               set.firstText_.size() * set.classes_.Count() <= tableUpTo);
    set.reached_.assign(set.firstText_.size(), 0);
    return set;
}

// The texts in the trie, each the path from the root that its characters take, where
// follow(state, class) gives the state a transition leads to, made if it is new, or nothing
// where the trie may not grow; false then.
template <typename Char>
template <typename Follow>
bool SearchTextSet<Char>::AddTexts(const std::vector<View>& texts, Follow follow) {
    firstText_.assign(1, kNoText);
    sameText_.assign(texts.size(), kNoText);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        std::uint32_t state = 0;
        for (const Char c : texts[i]) {
            const std::optional<std::uint32_t> to = follow(state, ClassOf(c));
            if (!to) return false;
            state = *to;
        }
        sameText_[i] = firstText_[state];
        firstText_[state] = static_cast<std::uint32_t>(i);
    }
    return true;
}

template <typename Char>
std::uint32_t SearchTextSet<Char>::NewState() {
    firstText_.push_back(kNoText);
    return static_cast<std::uint32_t>(firstText_.size() - 1);
}

// The sparse trie's transitions as the table, in the numbering that state old takes as
// numberOf[old], every missing transition made the one its fail state has, the sparse form given
// up. fail_ is numbered so already. The rows are written breadth first: a state's fail state is
// nearer the root, so its row is whole by the time the state's copies it.
template <typename Char>
void SearchTextSet<Char>::LayOutTable(const std::vector<std::uint32_t>& numberOf,
                                      const Children& children,
                                      const std::vector<std::uint32_t>& breadthFirst) {
    const std::size_t classes = classes_.Count();
    const std::size_t states = firstText_.size();
    next_.resize(states * classes);
    // The root's row: 0 where it has no transition, so that the walk stays at the root.
    for (std::size_t cls = 0; cls < classes; ++cls)
        next_[cls] = numberOf[root_[cls]];
    for (const std::uint32_t old : breadthFirst) {
        const std::size_t state = numberOf[old];
        std::uint32_t* const row = next_.data() + state * classes;
        std::copy_n(next_.data() + std::size_t{fail_[state]} * classes, classes, row);
        for (std::uint32_t c = children.First[old]; c != children.First[old + 1]; ++c)
            row[children.Of[c].first] = numberOf[children.Of[c].second];
    }
    sparse_ = false;
    root_ = {};
    trie_ = SparseTransitions();
}

// Each state's transitions in the trie, in a row of their own.
template <typename Char>
typename SearchTextSet<Char>::Children SearchTextSet<Char>::ChildrenByState() const {
    const std::size_t states = firstText_.size();
    Children children{std::vector<std::uint32_t>(states + 1, 0), {}};
    trie_.ForEach(
        [&](std::uint32_t from, std::size_t, std::uint32_t) { ++children.First[from + 1]; });
    for (std::size_t state = 0; state < states; ++state)
        children.First[state + 1] += children.First[state];
    children.Of.resize(trie_.Count());
    std::vector<std::uint32_t> filled(children.First.begin(), children.First.end() - 1);
    trie_.ForEach([&](std::uint32_t from, std::size_t cls, std::uint32_t to) {
        children.Of[filled[from]++] = {static_cast<std::uint32_t>(cls), to};
    });
    return children;
}

// The trie in the sparse form; false where it would hold more than kMaxEdges transitions and
// more states than the table may hold.
template <typename Char>
bool SearchTextSet<Char>::MakeSparse(const std::vector<View>& texts, std::size_t characters,
                                     std::size_t tableUpTo) {
    sparse_ = true;
    root_.assign(classes_.Count(), 0);
    const std::size_t mostStates = std::max(kMaxEdges, tableUpTo / classes_.Count());
    // Texts share their beginnings, so the trie has far fewer transitions than the texts have
    // characters (the 26,041 words of the codebook benchmark: 93,000 for 157,000); room for
    // half as many as characters, rounded up to a power of two, spares most tries a rehash and
    // the table's case half the hash table's pages.
    trie_.Reserve(std::min(characters / 2, mostStates));
    return AddTexts(
        texts, [&](std::uint32_t state, std::size_t cls) -> std::optional<std::uint32_t> {
            if (const std::uint32_t to = state == 0 ? root_[cls] : trie_.Find(state, cls))
                return to;
            // Every state but the root is reached by one transition.
            if (firstText_.size() > mostStates) return std::nullopt;
            const std::uint32_t to = NewState();
            if (state == 0) {
                root_[cls] = to;
            } else {
                trie_.Add(state, cls, to);
            }
            return to;
        });
}

// Fail links, breadth first; the transitions stay the trie's.
template <typename Char>
void SearchTextSet<Char>::LinkSparse(const Children& children,
                                     std::vector<std::uint32_t>& breadthFirst) {
    const std::size_t states = firstText_.size();
    fail_.assign(states, 0);
    breadthFirst.reserve(states);
    for (const std::uint32_t to : root_) {
        if (to != 0) breadthFirst.push_back(to);
    }
    // A fail link leads nearer the root, where the links are made by then.
    const SparseStepper step = SparseStep();
    for (std::size_t at = 0; at < breadthFirst.size(); ++at) {
        const std::uint32_t state = breadthFirst[at];
        for (std::uint32_t c = children.First[state]; c != children.First[state + 1]; ++c) {
            const auto [cls, to] = children.Of[c];
            fail_[to] = step(fail_[state], cls);
            breadthFirst.push_back(to);
        }
    }
}

// Every text that ends at each state or its fail chain; false where they are too many.
template <typename Char>
bool SearchTextSet<Char>::GatherEndings(const std::vector<View>& texts,
                                        const std::vector<std::uint32_t>& breadthFirst) {
    // A fail state is nearer the root, so its endings are known by then.
    endingsAt_.assign(firstText_.size(), {0, 0});
    for (const std::uint32_t state : breadthFirst) {
        const auto begin = static_cast<std::uint32_t>(endings_.size());
        for (std::uint32_t i = firstText_[state]; i != kNoText; i = sameText_[i])
            endings_.push_back({i, static_cast<std::uint32_t>(texts[i].size())});
        const Endings viaFail = endingsAt_[fail_[state]];
        for (std::uint32_t e = viaFail.Begin; e != viaFail.End; ++e)
            endings_.push_back(endings_[e]);
        // Texts that are each other's suffixes ('a', 'aa', 'aaa' ...) end at many states at once.
        if (endings_.size() > kMaxEndings) return false;
        endingsAt_[state] = {begin, static_cast<std::uint32_t>(endings_.size())};
    }
    return true;
}

// The states where no text ends come first, breadth first from the root, then those where one
// text ends, then those where several do: a walk tells the kinds apart by the number alone, finds
// the one text of a state of the second kind without a look at the ranges of endings, and the
// states it passes through on the way to an ending, which most of its steps are, lie close
// together. asTable: the transitions go into the table, laid out in that numbering.
template <typename Char>
void SearchTextSet<Char>::NumberEndingStatesLast(const std::vector<std::uint32_t>& breadthFirst,
                                                 const Children& children, bool asTable) {
    const std::size_t states = firstText_.size();
    const auto endingCount = [this](std::uint32_t state) {
        return endingsAt_[state].End - endingsAt_[state].Begin;
    };
    std::vector<std::uint32_t> order;
    order.reserve(states);
    order.push_back(0);
    for (const std::uint32_t endings : {0u, 1u}) {
        std::copy_if(breadthFirst.begin(), breadthFirst.end(), std::back_inserter(order),
                     [&](std::uint32_t state) { return endingCount(state) == endings; });
        (endings == 0 ? withEndingsFrom_ : withSeveralEndingsFrom_) =
            static_cast<std::uint32_t>(order.size());
    }
    std::copy_if(breadthFirst.begin(), breadthFirst.end(), std::back_inserter(order),
                 [&](std::uint32_t state) { return endingCount(state) > 1; });

    std::vector<std::uint32_t> numberOf(states);
    for (std::size_t i = 0; i < states; ++i)
        numberOf[order[i]] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> fail(states);
    std::vector<Endings> endingsAt(states);
    std::vector<std::uint32_t> firstText(states);
    singleEnding_.clear();
    for (std::size_t i = 0; i < states; ++i) {
        const std::uint32_t old = order[i];
        fail[i] = numberOf[fail_[old]];
        endingsAt[i] = endingsAt_[old];
        firstText[i] = firstText_[old];
        if (endingCount(old) == 1) singleEnding_.push_back(endings_[endingsAt_[old].Begin]);
    }
    fail_ = std::move(fail);
    endingsAt_ = std::move(endingsAt);
    firstText_ = std::move(firstText);
    // The table is laid out in the new numbering straight from the trie; else the trie is
    // renumbered.
    if (asTable) {
        LayOutTable(numberOf, children, breadthFirst);
        return;
    }
    for (std::uint32_t& to : root_)
        to = numberOf[to];
    SparseTransitions trie;
    trie.Reserve(trie_.Count());
    trie_.ForEach([&](std::uint32_t from, std::size_t cls, std::uint32_t to) {
        trie.Add(numberOf[from], cls, numberOf[to]);
    });
    trie_ = std::move(trie);
}

template <typename Char>
void SearchTextSet<Char>::MarkOccurring(View text, std::vector<std::uint32_t>& stamps,
                                        std::uint32_t stamp) {
    if (sparse_) {
        const SparseStepper step = SparseStep();
        Mark(text, stamps, stamp, [&step](std::uint32_t state, std::size_t cls) {
            return cls == 0 ? 0 : step(state, cls);
        });
    } else {
        Mark(text, stamps, stamp, TableStep{next_.data(), classes_.Count()});
    }
}

template <typename Char>
template <typename Step>
void SearchTextSet<Char>::Mark(View text, std::vector<std::uint32_t>& stamps, std::uint32_t stamp,
                               Step step) {
    std::uint32_t state = 0;
    for (const Char c : text) {
        state = step(state, ClassOf(c));
        // Every text that ends here ends at a state of the fail chain; a state already reached
        // in this call has had its chain marked.
        for (std::uint32_t at = state; at != 0 && reached_[at] != stamp; at = fail_[at]) {
            reached_[at] = stamp;
            for (std::uint32_t i = firstText_[at]; i != kNoText; i = sameText_[i])
                stamps[i] = stamp;
        }
    }
}

template class SearchTextSet<char>;
template class SearchTextSet<char32_t>;

}  // namespace glyphix
