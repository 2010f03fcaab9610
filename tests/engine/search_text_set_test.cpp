#include "engine/internal/search_text_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace glyphix {
namespace {

// The set in its table, and in its sparse form, which a set takes where its table would hold
// more transitions than allowed; none allowed, it takes that form however small it is.
const struct Form {
    const char* Name;
    std::size_t TableUpTo;
    bool Sparse;
} kForms[] = {{"Table", SearchTextSet<char>::kMaxTransitions, false}, {"Sparse", 0, true}};

// The indexes of texts that occur in text, by the set and by a plain search of each.
template <typename Char>
std::vector<std::size_t> FoundBySet(const std::vector<std::basic_string_view<Char>>& texts,
                                    std::basic_string_view<Char> text, const Form& form) {
    std::optional<SearchTextSet<Char>> set = SearchTextSet<Char>::Build(texts, form.TableUpTo);
    if (!set) return {};
    EXPECT_EQ(set->IsSparse(), form.Sparse);
    std::vector<std::uint32_t> stamps(texts.size(), 0);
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
        if (!texts[i].empty() && text.find(texts[i]) != std::basic_string_view<Char>::npos)
            found.push_back(i);
    }
    return found;
}

TEST(SearchTextSet, FindsWhatOccursAndNothingElse) {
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
    for (const Form& form : kForms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(form.Name) + " " + c.Name);
            EXPECT_EQ(FoundBySet(c.Texts, c.Text, form), c.Found);
        }
    }
}

// Each call marks with its own stamp, and the states it reached in an earlier call count again.
TEST(SearchTextSet, EachCallMarksWhatItsTextHolds) {
    const std::vector<std::string_view> texts = {"abc", "bc", "zz"};
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.Name);
        std::optional<SearchTextSet<char>> set = SearchTextSet<char>::Build(texts, form.TableUpTo);
        ASSERT_TRUE(set);
        std::vector<std::uint32_t> stamps(texts.size(), 0);
        set->MarkOccurring("xabc", stamps, 1);
        EXPECT_EQ(stamps, (std::vector<std::uint32_t>{1, 1, 0}));
        set->MarkOccurring("bczz", stamps, 2);
        EXPECT_EQ(stamps, (std::vector<std::uint32_t>{1, 2, 2}));
        set->MarkOccurring("abc", stamps, 3);
        EXPECT_EQ(stamps, (std::vector<std::uint32_t>{3, 3, 2}));
    }
}

TEST(SearchTextSet, HoldsTheCharactersOfItsTextsAndNoOthers) {
    const std::vector<std::u32string_view> texts = {U"ab", U"\u4E2Dz", U"\U0001F600\U0010FFFF"};
    std::optional<SearchTextSet<char32_t>> set = SearchTextSet<char32_t>::Build(texts);
    ASSERT_TRUE(set);
    for (const char32_t c : std::u32string_view(U"abz\u4E2D\U0001F600\U0010FFFF"))
        EXPECT_TRUE(set->HoldsCharacter(c));
    // Neighbours in value, in the same blocks of the table and in others, and values beyond the
    // last code point, which no character is.
    for (const char32_t c : {U'c', U' ', U'\u4E2E', U'\uFFFF', U'\U0001F601', U'\U0010FFFE',
                             char32_t{0x110000}, char32_t{0xFFFFFFFF}})
        EXPECT_FALSE(set->HoldsCharacter(c));
    // A text holding a value beyond the last code point can't be given a class: the set refuses
    // it, and its callers do without.
    const std::u32string beyond{U'a', char32_t{0x110000}};
    EXPECT_FALSE(SearchTextSet<char32_t>::Build({U"ab", beyond}));
}

std::u32string RandomText(std::mt19937& rng, std::u32string_view alphabet, std::size_t maxLength) {
    std::u32string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), U' ');
    for (char32_t& c : text)
        c = alphabet[rng() % alphabet.size()];
    return text;
}

TEST(SearchTextSet, MatchesAPlainSearchOnRandomTexts) {
    std::mt19937 rng(99);
    // Code points far apart in value, beyond the Basic Multilingual Plane too, so that the
    // classes, not the values, index the transitions.
    const std::u32string_view alphabet = U"ab\u00E9\u4E2D\uFFFF\U0001F600\U0010FFFF";
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::u32string> owned(1 + rng() % 12);
        for (std::u32string& text : owned)
            text = RandomText(rng, alphabet, 5);
        const std::vector<std::u32string_view> texts(owned.begin(), owned.end());
        const std::u32string text = RandomText(rng, alphabet, 40);
        for (const Form& form : kForms) {
            ASSERT_EQ(FoundBySet<char32_t>(texts, text, form), FoundByFind<char32_t>(texts, text))
                << form.Name << " case " << i;
        }
    }
}

// Every (text, start) that the walk reports, and the same by trying each text at each place in
// the order of their ends.
using Occurrence = std::pair<std::size_t, std::size_t>;

std::vector<Occurrence> OccurrencesByWalk(const SearchTextSet<char32_t>& set,
                                          const std::vector<std::u32string_view>& texts,
                                          std::u32string_view text, std::size_t stopAfter) {
    std::vector<Occurrence> found;
    const bool wentThrough =
        set.ForEachOccurrence(text, [&](std::uint32_t i, std::size_t start, std::size_t length) {
            EXPECT_EQ(length, texts[i].size());
            found.emplace_back(i, start);
            return found.size() < stopAfter;
        });
    EXPECT_EQ(wentThrough, found.size() < stopAfter);
    return found;
}

std::vector<Occurrence> OccurrencesByTrying(const std::vector<std::u32string_view>& texts,
                                            std::u32string_view text) {
    std::vector<std::tuple<std::size_t, std::size_t, std::size_t>> byEnd;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        for (std::size_t start = 0; start + texts[i].size() <= text.size(); ++start) {
            if (text.substr(start, texts[i].size()) == texts[i])
                byEnd.emplace_back(start + texts[i].size(), i, start);
        }
    }
    std::sort(byEnd.begin(), byEnd.end());
    std::vector<Occurrence> found;
    found.reserve(byEnd.size());
    for (const auto& [end, i, start] : byEnd)
        found.emplace_back(i, start);
    return found;
}

// The walk reports what trying each text at each place finds, in the order of their ends, and,
// told to stop, what it reports up to there.
void ExpectTheWalkOfAPlainSearch(const SearchTextSet<char32_t>& set,
                                 const std::vector<std::u32string_view>& texts,
                                 std::u32string_view text, std::mt19937& rng, int i) {
    std::vector<Occurrence> expected = OccurrencesByTrying(texts, text);
    std::vector<Occurrence> walked = OccurrencesByWalk(set, texts, text, SIZE_MAX);
    ASSERT_EQ(walked.size(), expected.size()) << "case " << i;
    // A walk told to stop reports what the whole walk does up to there, and no more.
    if (!expected.empty()) {
        const std::size_t stopAfter = 1 + rng() % expected.size();
        const std::vector<Occurrence> stopped = OccurrencesByWalk(set, texts, text, stopAfter);
        const std::vector<Occurrence> firstOnes(
            walked.begin(), walked.begin() + static_cast<std::ptrdiff_t>(stopAfter));
        EXPECT_EQ(stopped, firstOnes) << "case " << i;
    }
    // At one end the walk may give the texts in any order.
    for (std::size_t k = 0; k < walked.size(); ++k) {
        const auto endOf = [&texts](const Occurrence& o) {
            return o.second + texts[o.first].size();
        };
        ASSERT_EQ(endOf(walked[k]), endOf(expected[k])) << "case " << i;
    }
    std::sort(walked.begin(), walked.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(walked, expected) << "case " << i;
}

TEST(SearchTextSet, WalksEveryOccurrenceAsAPlainSearchFindsThem) {
    std::mt19937 rng(7);
    // Few characters, so that texts are often each other's suffixes or the same text twice;
    // the space is held by no text and passed by at the root.
    const std::u32string_view alphabet = U"ab\u4E2D ";
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::u32string> owned(1 + rng() % 8);
        for (std::u32string& text : owned)
            text = RandomText(rng, U"ab\u4E2D", 4);
        const std::vector<std::u32string_view> texts(owned.begin(), owned.end());
        const std::u32string text = RandomText(rng, alphabet, 30);
        for (const Form& form : kForms) {
            SCOPED_TRACE(form.Name);
            std::optional<SearchTextSet<char32_t>> set =
                SearchTextSet<char32_t>::Build(texts, form.TableUpTo);
            ASSERT_TRUE(set);
            ASSERT_NO_FATAL_FAILURE(ExpectTheWalkOfAPlainSearch(*set, texts, text, rng, i));
        }
    }
}

// A codebook's words: thousands of texts of 1 to 4 characters over some 3,000 characters, whose
// table would hold far more transitions than allowed. Short words are often the ends of longer
// ones, so states end one text and several.
TEST(SearchTextSet, ManyTextsOverManyCharactersTakeTheSparseForm) {
    std::mt19937 rng(21);
    std::u32string alphabet;
    for (char32_t c = U'\u4E00'; alphabet.size() < 3000; ++c)
        alphabet.push_back(c);
    std::vector<std::u32string> owned(5000);
    for (std::u32string& word : owned) {
        word.resize(1 + rng() % 4);
        for (char32_t& c : word)
            c = alphabet[rng() % (rng() % 2 == 0 ? 60 : alphabet.size())];
    }
    const std::vector<std::u32string_view> texts(owned.begin(), owned.end());
    std::optional<SearchTextSet<char32_t>> set = SearchTextSet<char32_t>::Build(texts);
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->IsSparse());
    // Words of the set strung together, now and then a character that no word holds between.
    std::u32string text;
    while (text.size() < 3000) {
        text += owned[rng() % owned.size()];
        if (rng() % 4 == 0) text += U' ';
        if (rng() % 8 == 0) text += alphabet[rng() % 60];
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheWalkOfAPlainSearch(*set, texts, text, rng, 0));
    std::vector<std::uint32_t> stamps(texts.size(), 0);
    set->MarkOccurring(text, stamps, 1);
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (stamps[i] == 1) marked.push_back(i);
    }
    EXPECT_EQ(marked, FoundByFind<char32_t>(texts, text));
}

TEST(SearchTextSet, TakesTheSparseFormBeyondItsTableAndRefusesATrieTooLargeForThat) {
    // Every character its own class and every text its own states: some 1.2 million
    // transitions, past the sparse form's limit too; 1,000 of the texts fit it, 4 fit the table.
    std::vector<std::u32string> owned;
    for (char32_t c = 1; owned.size() < 4096; ++c)
        owned.emplace_back(300, c);
    const std::vector<std::u32string_view> texts(owned.begin(), owned.end());
    EXPECT_FALSE(SearchTextSet<char32_t>::Build(texts));
    const std::optional<SearchTextSet<char32_t>> sparse =
        SearchTextSet<char32_t>::Build({texts.begin(), texts.begin() + 1000});
    ASSERT_TRUE(sparse);
    EXPECT_TRUE(sparse->IsSparse());
    const std::optional<SearchTextSet<char32_t>> table =
        SearchTextSet<char32_t>::Build({texts.begin(), texts.begin() + 4});
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->IsSparse());

    // Four million characters, but all behind one shared beginning: a trie of some 5,000 states.
    const std::string beginning(1000, 'x');
    std::vector<std::string> shared;
    for (char a = '0'; a < '0' + 64; ++a) {
        for (char b = '0'; b < '0' + 64; ++b)
            shared.push_back(beginning + a + b);
    }
    std::optional<SearchTextSet<char>> set =
        SearchTextSet<char>::Build({shared.begin(), shared.end()});
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->IsSparse());
    std::vector<std::uint32_t> stamps(shared.size(), 0);
    set->MarkOccurring("--" + shared[77] + "--", stamps, 1);
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), 1u), 1);
    EXPECT_EQ(stamps[77], 1u);
}

TEST(SearchTextSet, RefusesTextsThatEndTogetherTooOften) {
    // 'a', 'aa', 'aaa' ...: the n-th state ends n texts, some two million in all.
    const std::u32string run(2100, U'a');
    std::vector<std::u32string_view> texts;
    for (std::size_t length = 1; length <= run.size(); ++length)
        texts.push_back(std::u32string_view(run).substr(0, length));
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.Name);
        EXPECT_FALSE(SearchTextSet<char32_t>::Build(texts, form.TableUpTo));
        EXPECT_TRUE(
            SearchTextSet<char32_t>::Build({texts.begin(), texts.begin() + 1000}, form.TableUpTo));
    }
}

}  // namespace
}  // namespace glyphix
