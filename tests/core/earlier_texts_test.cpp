/*
 * Checks FindEarlierTexts, which gives for each text of a list the first earlier text equal to it
 * (Same) and the first earlier, strictly shorter text that lies inside it (Inside). A plain
 * comparison of every pair serves as the reference. Small cases are worked out by hand, random
 * lists are held against the reference, and the last test uses char32_t views.
 */
#include "core/earlier_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace glyphix {
namespace {

// Every pair of texts compared, as the definition reads.
std::vector<EarlierTexts> EarlierTextsByComparison(const std::vector<std::string_view>& texts) {
    std::vector<EarlierTexts> result(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // find reports an empty text inside every string, so empty texts are skipped on both
        // sides: they get kNoText twice and are never named as an earlier text.
        if (texts[i].empty()) continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (texts[j].empty()) continue;
            // j rises, so the first hit is the smallest index, and the test for kNoText keeps
            // later hits from replacing it.
            if (texts[j] == texts[i] && result[i].Same == EarlierTexts::kNoText) result[i].Same = j;
            if (texts[j].size() < texts[i].size() &&
                texts[i].find(texts[j]) != std::string_view::npos &&
                result[i].Inside == EarlierTexts::kNoText) {
                result[i].Inside = j;
            }
        }
    }
    return result;
}

TEST(EarlierTexts, SmallCases) {
    using T = EarlierTexts;
    constexpr std::size_t kNo = T::kNoText;
    const std::vector<std::string_view> texts{"abc", "", "b", "abc", "xabcx", "bc", "ab", "c"};
    // Each entry is {Same, Inside}. The 'abc' at 3 repeats 0 and holds 'b' at 2; 'xabcx' holds
    // both 0 and 2 and keeps 0; 'c' gets nothing, as the earlier texts around it are longer.
    const std::vector<T> expected{{kNo, kNo}, {kNo, kNo}, {kNo, kNo}, {0, 2},
                                  {kNo, 0},   {kNo, 2},   {kNo, 2},   {kNo, kNo}};
    EXPECT_EQ(FindEarlierTexts(texts), expected);
}

// Random texts over small alphabets, where texts lie inside one another at every place: at the
// start, the end, inside, as repeats and as suffixes reached only through failure links.
TEST(EarlierTexts, AgreesWithComparingEveryPair) {
    std::mt19937 random(20261225);
    for (int round = 0; round < 300; ++round) {
        // The periods 4 and 9 share no factor, so 300 rounds meet all 36 pairings of alphabet size
        // and greatest length.
        const int alphabet = 1 + round % 4;
        std::uniform_int_distribution<int> count(1, 40);
        std::uniform_int_distribution<int> length(0, 1 + round % 9);
        std::uniform_int_distribution<int> letter(0, alphabet - 1);
        std::vector<std::string> owned(static_cast<std::size_t>(count(random)));
        for (std::string& text : owned) {
            const int n = length(random);
            for (int k = 0; k < n; ++k)
                text.push_back(static_cast<char>('a' + letter(random)));
        }
        // These views point into owned, which must not change from here on.
        const std::vector<std::string_view> texts(owned.begin(), owned.end());
        ASSERT_EQ(FindEarlierTexts(texts), EarlierTextsByComparison(texts)) << "round " << round;
    }
}

TEST(EarlierTexts, WorksOnCodePoints) {
    const std::vector<std::u32string_view> texts{U"\U0001F600x", U"y\U0001F600xz", U"\U0001F600"};
    const std::vector<EarlierTexts> found = FindEarlierTexts(texts);
    EXPECT_EQ(found[1].Inside, 0u);
    EXPECT_EQ(found[2].Inside, EarlierTexts::kNoText);
}

}  // namespace
}  // namespace glyphix
