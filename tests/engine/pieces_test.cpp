#include "engine/internal/pieces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/internal/engine_key.h"
#include "engine/internal/search_text_set.h"
#include "tests/support/byte_pairs.h"

namespace glyphix {
namespace {

// The cut that the steps of pairs in the direction bWay get.
PieceCut CutFor(const std::vector<CodePair>& pairs, bool bWay) {
    const EngineKey<char> key = EngineKeyOf<char>(pairs);
    const std::vector<SubstitutionStep<char>> steps = key.Steps(bWay);
    std::vector<std::string_view> searches;
    searches.reserve(steps.size());
    for (const SubstitutionStep<char>& step : steps)
        searches.push_back(step.Search);
    const std::optional<SearchTextSet<char>> set = SearchTextSet<char>::Build(searches);
    EXPECT_TRUE(set);
    return set ? PieceCutFor(steps, *set) : PieceCut{};
}

// A piece ends in a run of characters that no search text holds only where a refusal is
// possible and sends the search on beyond the refused occurrence; otherwise behind any one such
// character, with the search carried on into the next piece as far as it goes beyond a
// replacement.
TEST(PieceCut, RunOnlyWhereARefusalCanGoOnBeyondTheOccurrence) {
    const struct {
        const char* Name;
        testing::BytePairs Pairs;
        bool BWay;
        std::size_t RunLength;
        std::size_t Carry;
    } cases[] = {
        // Digits are never written when decoding, so no coded side meets produced text.
        {"CodebookDecodes", {{"another", "01"}, {"word", "23"}}, false, 1, 0},
        {"CodebookEncodes", {{"another", "01"}, {"word", "23"}}, true, 1, 5},
        // '1a' holds the 'a' that decoding writes: refused, it goes on one past its end.
        {"SharedCharacter", {{"abc", "1a"}}, false, 1, 0},
        {"SharedCharacterFurther", {{"abcd", "1a"}}, false, 2, 0},
        // The 'x' is written only by a later step, after the search for '1x' is over.
        {"WrittenOnlyLater", {{"abcd", "1x"}, {"x", "9"}}, false, 1, 0},
        {"WrittenEarlier", {{"x", "9"}, {"abcd", "1x"}}, false, 2, 0},
        // Its own earlier replacement can refuse a step's later occurrence.
        {"WrittenByItself", {{"abcd", "ab"}}, false, 2, 0},
        // '77' goes on three past its end, but meets nothing written: only '1x' counts.
        {"OnlyStepsThatCanBeRefusedCount",
         {{"x", "9"}, {"abcd", "1x"}, {"abcde", "77"}},
         false,
         2,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const PieceCut cut = CutFor(testing::PairsOfBytes(c.Pairs), c.BWay);
        EXPECT_EQ(cut.RunLength, c.RunLength);
        EXPECT_EQ(cut.Carry, c.Carry);
    }
}

}  // namespace
}  // namespace glyphix
