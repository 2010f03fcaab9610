#include "engine/internal/search_text_set.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>

namespace glyphix {

template <typename Char>
std::optional<SearchTextSet<Char>> SearchTextSet<Char>::Build(const std::vector<View>& texts) {
    SearchTextSet set;
    std::size_t characters = 0;
    for (const View text : texts) {
        characters += text.size();
        for (const Char c : text) {
            if (!set.classes_.Add(c)) return std::nullopt;
        }
    }
    const std::size_t classes = set.classes_.Count();

    // The trie; 0 marks a transition not yet made, as no transition leads back to the root.
    // Room for the largest trie the texts can make, of one state a character and the root, or
    // for as many transitions as a set may hold, so that the trie never moves as it grows.
    set.next_.reserve(std::min((characters + 1) * classes, kMaxTransitions));
    set.next_.assign(classes, 0);
    set.firstText_.assign(1, kNoText);
    set.sameText_.assign(texts.size(), kNoText);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        std::uint32_t state = 0;
        for (const Char c : texts[i]) {
            std::uint32_t& to = set.next_[state * classes + set.ClassOf(c)];
            if (to == 0) {
                // Counted as the trie grows: texts share their beginnings, so it has far fewer
                // states than characters (random codes of up to 8 signs: about 3 in 5).
                if (set.next_.size() + classes > kMaxTransitions) return std::nullopt;
                to = static_cast<std::uint32_t>(set.firstText_.size());
                set.firstText_.push_back(kNoText);
                set.next_.resize(set.next_.size() + classes, 0);
            }
            state = set.next_[state * classes + set.ClassOf(c)];
        }
        set.sameText_[i] = set.firstText_[state];
        set.firstText_[state] = static_cast<std::uint32_t>(i);
    }

    // Fail links, breadth first, and every missing transition made the one its fail state has.
    const std::size_t states = set.firstText_.size();
    set.fail_.assign(states, 0);
    std::deque<std::uint32_t> queue;
    std::vector<std::uint32_t> breadthFirst;
    breadthFirst.reserve(states);
    for (std::size_t cls = 0; cls < classes; ++cls) {
        if (set.next_[cls] != 0) queue.push_back(set.next_[cls]);
    }
    while (!queue.empty()) {
        const std::uint32_t state = queue.front();
        queue.pop_front();
        breadthFirst.push_back(state);
        const std::uint32_t fail = set.fail_[state];
        for (std::size_t cls = 0; cls < classes; ++cls) {
            std::uint32_t& to = set.next_[state * classes + cls];
            const std::uint32_t viaFail = set.next_[fail * classes + cls];
            if (to == 0) {
                to = viaFail;
            } else {
                set.fail_[to] = viaFail;
                queue.push_back(to);
            }
        }
    }
    // A fail state is nearer the root, so its endings are known by then.
    set.endingsAt_.assign(states, {0, 0});
    for (const std::uint32_t state : breadthFirst) {
        const auto begin = static_cast<std::uint32_t>(set.endings_.size());
        for (std::uint32_t i = set.firstText_[state]; i != kNoText; i = set.sameText_[i])
            set.endings_.push_back({i, static_cast<std::uint32_t>(texts[i].size())});
        const Endings viaFail = set.endingsAt_[set.fail_[state]];
        for (std::uint32_t e = viaFail.Begin; e != viaFail.End; ++e)
            set.endings_.push_back(set.endings_[e]);
        // Texts that are each other's suffixes ('a', 'aa', 'aaa' ...) end at many states at once.
        if (set.endings_.size() > kMaxEndings) return std::nullopt;
        set.endingsAt_[state] = {begin, static_cast<std::uint32_t>(set.endings_.size())};
    }
    set.NumberEndingStatesLast(breadthFirst);
    set.reached_.assign(states, 0);
    return set;
}

// The states where no text ends come first, breadth first from the root, then those where one
// text ends, then those where several do: a walk tells the kinds apart by the number alone, finds
// the one text of a state of the second kind without a look at the ranges of endings, and the
// states it passes through on the way to an ending, which most of its steps are, lie close
// together.
template <typename Char>
void SearchTextSet<Char>::NumberEndingStatesLast(const std::vector<std::uint32_t>& breadthFirst) {
    const std::size_t states = firstText_.size();
    const std::size_t classes = classes_.Count();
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
    // The table, the largest part of the set by far, is renumbered in place rather than copied:
    // each row moves along its cycle of the new numbering, one row held aside.
    for (std::uint32_t& to : next_)
        to = numberOf[to];
    std::vector<bool> moved(states, false);
    std::vector<std::uint32_t> aside(classes);
    for (std::size_t start = 0; start < states; ++start) {
        if (moved[start]) continue;
        std::copy_n(next_.begin() + static_cast<std::ptrdiff_t>(start * classes), classes,
                    aside.begin());
        for (std::size_t at = start; !moved[at]; at = numberOf[at]) {
            moved[at] = true;
            std::swap_ranges(aside.begin(), aside.end(),
                             next_.begin() + static_cast<std::ptrdiff_t>(numberOf[at] * classes));
        }
    }
    fail_ = std::move(fail);
    endingsAt_ = std::move(endingsAt);
    firstText_ = std::move(firstText);
}

template <typename Char>
void SearchTextSet<Char>::MarkOccurring(View text, std::vector<std::uint32_t>& stamps,
                                        std::uint32_t stamp) {
    const std::size_t classes = classes_.Count();
    std::uint32_t state = 0;
    for (const Char c : text) {
        state = next_[state * classes + ClassOf(c)];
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
