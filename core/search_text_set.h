#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glyphix {

// Which of many search texts occur in a text, found in one pass over the text whatever their
// number: an Aho-Corasick automaton over the search texts, its transitions in one table over
// classes of characters (every character that no search text holds is one class).
template <typename Char>
class SearchTextSet {
public:
    using View = std::basic_string_view<Char>;

    // The most transitions a set may hold (4 bytes each); beyond that Build gives nothing, and
    // the caller does without.
    static constexpr std::size_t kMaxTransitions = std::size_t{1} << 23;

    // The set keeps no view of the texts. An empty text never occurs.
    static std::optional<SearchTextSet> Build(const std::vector<View>& texts);

    // Sets stamps[i] to stamp for every text i that occurs in text; leaves the others as they
    // are. stamps holds one entry a text; a stamp is never 0 and differs from every earlier one.
    void MarkOccurring(View text, std::vector<std::uint32_t>& stamps, std::uint32_t stamp);

    // Whether some search text holds c.
    bool HoldsCharacter(Char c) const { return ClassOf(c) != 0; }

private:
    SearchTextSet() = default;
    std::size_t ClassOf(Char c) const {
        return classOf_[static_cast<std::size_t>(static_cast<std::make_unsigned_t<Char>>(c))];
    }

    static constexpr std::uint32_t kNoText = UINT32_MAX;

    std::vector<std::uint16_t> classOf_;
    std::size_t classes_ = 0;
    // next_[state * classes_ + class]; state 0 is the root.
    std::vector<std::uint32_t> next_;
    std::vector<std::uint32_t> fail_;
    // The first text that ends at a state, and for each text the next one equal to it.
    std::vector<std::uint32_t> firstText_;
    std::vector<std::uint32_t> sameText_;
    // The stamp of the call that last reached each state, so that each state's texts and those
    // of its fail chain are marked once a call.
    std::vector<std::uint32_t> reached_;
};

extern template class SearchTextSet<char>;
extern template class SearchTextSet<char16_t>;

}  // namespace glyphix
