/*
 * Checks a set that looks for many texts in one pass over another text. Build makes the set or
 * refuses it when its table would be too large; MarkOccurring then writes the caller's stamp at
 * the index of each text it finds, and leaves the other stamps alone. The results are compared
 * with written-out cases and, on random input, with a plain search for each text.
 */
#include "core/search_text_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace glyphix {
namespace {

// The indexes of texts that occur in text, by the set and by a plain search of each.
template <typename Char>
std::vector<std::size_t> FoundBySet(const std::vector<std::basic_string_view<Char>>& texts,
                                    std::basic_string_view<Char> text) {
    std::optional<SearchTextSet<Char>> set = SearchTextSet<Char>::Build(texts);
    // A refused set looks like one that found nothing, so a case that expects a match fails.
    if (!set) return {};
    std::vector<std::uint32_t> stamps(texts.size(), 0);
    // The stamps start at 0, so the stamp 1 can only come from this call.
    set->MarkOccurring(text, stamps, 1);
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (stamps[i] == 1) found.push_back(i);
    }
    return found;
}

template <typename Char>
std::vector<std::size_t> FoundByFind(const std::vector<std::basic_string_view<Char>>& texts,
                                     std::basic_string_view<Char> text) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A plain find reports the empty text at position 0, while the set never reports it, so it
        // is left out here to make the two agree.
        if (!texts[i].empty() && text.find(texts[i]) != std::basic_string_view<Char>::npos)
            found.push_back(i);
    }
    return found;
}

TEST(SearchTextSet, FindsWhatOccursAndNothingElse) {
    // Found holds indexes into Texts in rising order. In OverlappingRuns, "aaa" starts at 0 and
    // "aab" at 2 of "aaaab", so the search must go on from a shared part instead of starting
    // afresh.
    const struct {
        const char* Name;
        std::vector<std::string_view> Texts;
        std::string_view Text;
        std::vector<std::size_t> Found;
    } cases[] = {
        {"NoneOccurs", {"xyz", "q"}, "abcabc", {}},
        {"OneOfMany", {"xyz", "bca", "q"}, "abcabc", {1}},
        // 'bc' ends inside 'abc', reached only through the fail link of 'abc'.
        {"SuffixOfAnother", {"abc", "bc", "c"}, "xabcx", {0, 1, 2}},
        {"SuffixWithoutTheLonger", {"abd", "bc"}, "xabcx", {1}},
        {"PrefixOnlyIsNoOccurrence", {"abcd"}, "abc", {}},
        {"AtTheEnds", {"ab", "yz"}, "abxyz", {0, 1}},
        {"SameTextTwice", {"ab", "cd", "ab"}, "zab", {0, 2}},
        {"EmptyTextNeverOccurs", {"", "a"}, "a", {1}},
        {"EmptyHaystack", {"a"}, "", {}},
        {"OverlappingRuns", {"aaa", "aab"}, "aaaab", {0, 1}},
        {"HighBytes", {"\xE9t\xE9", "\x80"}, "\x80 \xE9t\xE9", {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FoundBySet(c.Texts, c.Text), c.Found);
    }
}

// Each call marks with its own stamp, and the states it reached in an earlier call count again.
TEST(SearchTextSet, EachCallMarksWhatItsTextHolds) {
    const std::vector<std::string_view> texts = {"abc", "bc", "zz"};
    std::optional<SearchTextSet<char>> set = SearchTextSet<char>::Build(texts);
    ASSERT_TRUE(set);
    std::vector<std::uint32_t> stamps(texts.size(), 0);
    set->MarkOccurring("xabc", stamps, 1);
    EXPECT_EQ(stamps, (std::vector<std::uint32_t>{1, 1, 0}));
    set->MarkOccurring("bczz", stamps, 2);
    // "bczz" holds "bc" and "zz" but not "abc", whose stamp stays at 1. A new stamp for each call
    // thus saves clearing the vector.
    EXPECT_EQ(stamps, (std::vector<std::uint32_t>{1, 2, 2}));
    set->MarkOccurring("abc", stamps, 3);
    EXPECT_EQ(stamps, (std::vector<std::uint32_t>{3, 3, 2}));
}

TEST(SearchTextSet, HoldsTheCharactersOfItsTextsAndNoOthers) {
    const std::vector<std::u16string_view> texts = {u"ab", u"\u4E2Dz"};
    std::optional<SearchTextSet<char16_t>> set = SearchTextSet<char16_t>::Build(texts);
    ASSERT_TRUE(set);
    for (const char16_t c : std::u16string_view(u"abz\u4E2D"))
        EXPECT_TRUE(set->HoldsCharacter(c));
    // U+4E2E is next to a character that the set holds, and U+FFFF is the largest value of a
    // char16_t.
    for (const char16_t c : std::u16string_view(u"c \u4E2E\uFFFF"))
        EXPECT_FALSE(set->HoldsCharacter(c));
}

TEST(SearchTextSet, MatchesAPlainSearchOnRandomTexts) {
    // The fixed seed repeats the same random numbers, so a failing case number can be looked up
    // again.
    std::mt19937 rng(99);
    const auto randomText = [&rng](std::u16string_view alphabet, std::size_t maxLength) {
        // The length may be 0, so empty texts and empty haystacks are among the cases.
        std::u16string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), u' ');
        for (char16_t& c : text)
            c = alphabet[rng() % alphabet.size()];
        return text;
    };
    // UTF-16 with characters far apart in value, so that the classes, not the values, index the
    // transitions.
    const std::u16string_view alphabet = u"ab\u00E9\u4E2D\uFFFF";
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::u16string> owned(1 + rng() % 12);
        for (std::u16string& text : owned)
            text = randomText(alphabet, 5);
        // The views point into owned, which must not change while they are in use.
        const std::vector<std::u16string_view> texts(owned.begin(), owned.end());
        const std::u16string text = randomText(alphabet, 40);
        ASSERT_EQ(FoundBySet<char16_t>(texts, text), FoundByFind<char16_t>(texts, text))
            << "case " << i;
    }
}

TEST(SearchTextSet, RefusesASetTooLargeForItsTable) {
    // Every character its own class and every text its own states: well past the limit.
    std::vector<std::u16string> owned;
    // Each text is 300 copies of a character that no other text has. No two share a beginning, so
    // 4096 texts need about 1,228,800 states.
    for (char16_t c = 1; owned.size() < 4096; ++c)
        owned.emplace_back(300, c);
    const std::vector<std::u16string_view> texts(owned.begin(), owned.end());
    EXPECT_FALSE(SearchTextSet<char16_t>::Build(texts));
    // Four of the same texts fit, so it is the total size that is refused, not the length of a
    // text.
    EXPECT_TRUE(SearchTextSet<char16_t>::Build({texts.begin(), texts.begin() + 4}));
}

}  // namespace
}  // namespace glyphix
