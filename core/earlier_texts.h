#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace glyphix {

// For one text of a list: the first text before it that is the same, and the first before it
// that lies inside it and is shorter. kNoText when there is none.
struct EarlierTexts {
    static constexpr std::size_t kNoText = std::numeric_limits<std::size_t>::max();
    std::size_t Same = kNoText;
    std::size_t Inside = kNoText;

    friend bool operator==(const EarlierTexts&, const EarlierTexts&) = default;
};

// EarlierTexts of every text of texts, by index; an empty text finds nothing and is found by
// none. Works on a trie of all the texts with Aho-Corasick's failure links, built a level at a
// time: each node knows the first text that ends there or at any suffix of it (through its
// failure links), and a text's own path visits every place where another text could end inside
// it. Time O(L log n) and memory O(L) for texts of L characters in all, whatever their lengths:
// no text is compared with another.
template <class Char>
std::vector<EarlierTexts> FindEarlierTexts(const std::vector<std::basic_string_view<Char>>& texts) {
    using Index = std::uint32_t;
    constexpr Index kNone = std::numeric_limits<Index>::max();
    std::vector<EarlierTexts> result(texts.size());
    std::size_t total = 0;
    for (const auto& text : texts)
        total += text.size();
    // Node numbers and text indices are 32-bit to halve the memory; larger lists than that
    // are out of any key's reach and are left unsearched.
    if (total >= kNone || texts.size() >= kNone) return result;

    // The trie's nodes in breadth-first order, so that a node's children are consecutive and
    // sorted by their character: children of node u are [childBegin[u], childBegin[u + 1]).
    std::vector<Char> edge{Char{}};
    std::vector<Index> childBegin;
    std::vector<Index> failure{0};
    // The first text ending at the node's string or at any of its suffixes.
    std::vector<Index> firstEnding{kNone};

    // The root's children by character, for the 8-bit texts whose failure links mostly end
    // there: one load in place of a search.
    std::vector<Index> rootChild(sizeof(Char) == 1 ? 256 : 0, kNone);
    const auto child = [&](Index node, Char character) -> Index {
        if constexpr (sizeof(Char) == 1) {
            if (node == 0) return rootChild[static_cast<unsigned char>(character)];
        }
        const auto begin = edge.begin() + childBegin[node];
        const auto end = edge.begin() + childBegin[node + 1];
        const auto found = std::lower_bound(begin, end, character);
        if (found == end || *found != character) return kNone;
        return static_cast<Index>(found - edge.begin());
    };

    // A node waiting to be split: the texts that go on past it, as a range of order, and the
    // first text that ends anywhere along its path.
    struct Pending {
        Index Node;
        Index Begin;
        Index End;
        Index FirstOnPath;
    };
    // A node for each character at most, and the root.
    edge.reserve(total + 1);
    childBegin.reserve(total + 2);
    failure.reserve(total + 1);
    firstEnding.reserve(total + 1);
    std::vector<Index> order;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i].empty()) order.push_back(static_cast<Index>(i));
    }
    // One level of the trie at a time, the next one made while this one is split.
    std::vector<Pending> level{{0, 0, static_cast<Index>(order.size()), kNone}};
    std::vector<Pending> next;
    std::size_t depth = 0;
    for (std::size_t index = 0;; ++index) {
        if (index == level.size()) {
            if (next.empty()) break;
            level.swap(next);
            next.clear();
            index = 0;
            ++depth;
        }
        const Pending node = level[index];
        childBegin.push_back(static_cast<Index>(edge.size()));
        const auto at = [&](Index text) { return texts[text][depth]; };
        if (node.End - node.Begin > 1) {
            std::sort(order.begin() + node.Begin, order.begin() + node.End,
                      [&](Index a, Index b) { return at(a) < at(b); });
        }
        for (Index groupBegin = node.Begin; groupBegin < node.End;) {
            const Char character = at(order[groupBegin]);
            Index groupEnd = groupBegin;
            while (groupEnd < node.End && at(order[groupEnd]) == character)
                ++groupEnd;

            const auto made = static_cast<Index>(edge.size());
            Index link = 0;
            if (node.Node != 0) {
                for (Index f = failure[node.Node];; f = failure[f]) {
                    if (const Index target = child(f, character); target != kNone) {
                        link = target;
                        break;
                    }
                    if (f == 0) break;
                }
            }
            // The texts that end here go to the front of the group, the rest follow.
            const auto endsHere = [&](Index text) { return texts[text].size() == depth + 1; };
            const auto goOn =
                std::partition(order.begin() + groupBegin, order.begin() + groupEnd, endsHere);
            Index own = kNone;
            for (auto it = order.begin() + groupBegin; it != goOn; ++it)
                own = std::min(own, *it);
            for (auto it = order.begin() + groupBegin; it != goOn; ++it) {
                EarlierTexts& found = result[*it];
                if (own < *it) found.Same = own;
                // Shorter texts inside this one end before its last character, on its path,
                // or at its last character, as a proper suffix: on the failure links.
                const Index inside = std::min(node.FirstOnPath, firstEnding[link]);
                if (inside < *it) found.Inside = inside;
            }
            edge.push_back(character);
            failure.push_back(link);
            firstEnding.push_back(std::min(own, firstEnding[link]));
            if constexpr (sizeof(Char) == 1) {
                if (node.Node == 0) rootChild[static_cast<unsigned char>(character)] = made;
            }
            next.push_back({made, static_cast<Index>(goOn - order.begin()), groupEnd,
                            std::min(node.FirstOnPath, firstEnding[made])});
            groupBegin = groupEnd;
        }
    }
    return result;
}

}  // namespace glyphix
