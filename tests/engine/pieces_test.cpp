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

// A piece ends behind any one character that no search text holds, and holds at least as many
// of them as the farthest a search goes on into the next: beyond a replacement (encoding with
// shorter coded sides), or beyond a refused occurrence (decoding with shorter coded sides) of a
// step that can be refused at all.
TEST(PieceCut, CarryIsTheFarthestASearchGoesOnPastAnOccurrence) {
    const struct {
        const char* Name;
        testing::BytePairs Pairs;
        bool BWay;
        std::size_t Carry;
    } cases[] = {
        // Digits are never written when decoding, so no coded side meets produced text.
        {"CodebookDecodes", {{"another", "01"}, {"word", "23"}}, false, 0},
        {"CodebookEncodes", {{"another", "01"}, {"word", "23"}}, true, 5},
        // '1a' holds the 'a' that decoding writes: refused, it goes on one past its end.
        {"SharedCharacter", {{"abc", "1a"}}, false, 1},
        {"SharedCharacterFurther", {{"abcd", "1a"}}, false, 2},
        // The 'x' is written only by a later step, after the search for '1x' is over.
        {"WrittenOnlyLater", {{"abcd", "1x"}, {"x", "9"}}, false, 0},
        {"WrittenEarlier", {{"x", "9"}, {"abcd", "1x"}}, false, 2},
        // Its own earlier replacement can refuse a step's later occurrence.
        {"WrittenByItself", {{"abcd", "ab"}}, false, 2},
        // '77' would go on three past its end, but meets nothing written: only '1x' counts.
        {"OnlyStepsThatCanBeRefusedCount", {{"x", "9"}, {"abcd", "1x"}, {"abcde", "77"}}, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CutFor(testing::PairsOfBytes(c.Pairs), c.BWay).Carry, c.Carry);
    }
}

}  // namespace
}  // namespace glyphix
