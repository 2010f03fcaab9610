#include "cli/key_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/substitution_engine.h"

namespace glyphix::cli {
namespace {

using Pairs = std::vector<CodePair>;
using Problems = std::vector<KeyProblem>;
using enum ProblemKind;

TEST(KeyCheck, FindsEachKindOfProblem) {
    struct Case {
        const char* Name;
        std::vector<CodePair> Pairs;
        std::vector<KeyProblem> Problems;
    };
    const Case cases[] = {
        {"clean key of the instructions", {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}}, {}},
        {"empty table slot", {{"", ""}}, {}},
        {"same coded side", {{"a", "&yu"}, {"b", "ui("}, {"c", "ui("}}, {{SameCodedSide, 2, 1}}},
        {"empty coded side", {{"a", "1"}, {"x", ""}}, {{EmptyCodedSide, 1, 0}}},
        {"plain side consumed", {{"e", "3"}, {"elite", "x"}}, {{PlainSideConsumed, 1, 0}}},
        // The key of the instructions in the wrong order fails both ways: 'e' takes the 'e's of
        // 'elite' when encoding, and '3' takes the '3's of 'l33t' when decoding.
        {"instructions key reordered",
         {{"e", "3"}, {"t", "7"}, {"elite", "l33t"}},
         {{PlainSideConsumed, 2, 0}, {CodedSideConsumed, 2, 0}}},
        {"plain side repeated", {{"a", "1"}, {"a", "2"}}, {{PlainSideRepeated, 1, 0}}},
        {"coded side consumed", {{"a", "1"}, {"b", "12"}}, {{CodedSideConsumed, 1, 0}}},
        // A later, shorter side inside an earlier one does no harm: the longer one goes first.
        {"later sides inside earlier ones", {{"ab", "xy"}, {"a", "x"}}, {}},
        // A pair given twice decodes to the same plain side; only the repeat is worth a word.
        {"pair given twice", {{"a", "1"}, {"a", "1"}}, {{PlainSideRepeated, 1, 0}}},
        {"earliest consuming pair is named",
         {{"t", "7"}, {"e", "3"}, {"elite", "x"}},
         {{PlainSideConsumed, 2, 0}}},
        {"several kinds on one pair",
         {{"e", "3"}, {"elite", ""}, {"elite", "3"}},
         {{EmptyCodedSide, 1, 0},
          {PlainSideConsumed, 1, 0},
          {SameCodedSide, 2, 0},
          {PlainSideConsumed, 2, 0},
          {PlainSideRepeated, 2, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckKey(c.Pairs), c.Problems) << c.Name;
    }
}

// Whether the engine encodes the pair's plain side to its coded side and decodes it back.
bool PairWorksBothWays(const Pairs& pairs, const CodePair& pair) {
    return TranslateWith(pairs, std::string_view(pair.FromText), true) == pair.ToText &&
           TranslateWith(pairs, std::string_view(pair.ToText), false) == pair.FromText;
}

// What check reports must be what the engine does: the pair it names doesn't work both ways,
// while every pair of a clean key does.
TEST(KeyCheck, ReportedPairsReallyFailInTheEngine) {
    const Pairs keys[] = {
        {{"a", "&yu"}, {"b", "ui("}, {"c", "ui("}},
        {{"a", "1"}, {"x", ""}},
        {{"e", "3"}, {"elite", "l33t"}},
        {{"a", "1"}, {"a", "2"}},
        {{"a", "1"}, {"b", "12"}},
    };
    for (const Pairs& pairs : keys) {
        const Problems problems = CheckKey(pairs);
        ASSERT_FALSE(problems.empty());
        const CodePair& subject = pairs[problems.front().Pair];
        EXPECT_FALSE(PairWorksBothWays(pairs, subject))
            << subject.FromText << "," << subject.ToText;
    }
    const Pairs clean{{"elite", "l33t"}, {"e", "3"}, {"t", "7"}};
    ASSERT_TRUE(CheckKey(clean).empty());
    for (const CodePair& pair : clean)
        EXPECT_TRUE(PairWorksBothWays(clean, pair)) << pair.FromText;
}

TEST(KeyCheck, TextNamesThePairsAsSourceLines) {
    const Pairs pairs{{"a", "&yu"},      {"b", "ui("}, {"c", "ui("}, {"e", "3"},
                      {"elite", "l33t"}, {"x", ""},    {"x", "9"},   {"y", "3z"}};
    const std::vector<std::string> expected{
        // The long messages are wrapped across lines, not missing a comma.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "pair 3 'c,ui(' has the same coded side as pair 2 'b,ui(': decoding 'ui(' always gives "
        "'b'",
        "pair 5 'elite,l33t' never encodes: pair 4 'e,3' comes first and replaces 'e' inside "
        "'elite'",
        "pair 5 'elite,l33t' doesn't decode: pair 4 'e,3' comes first and decodes the '3' inside "
        "'l33t'",
        "pair 6 'x,' has an empty coded side: encoding deletes 'x' and decoding can't restore it",
        "pair 7 'x,9' repeats the plain side of pair 6 'x,': encoding 'x' always gives ''",
        "pair 8 'y,3z' doesn't decode: pair 4 'e,3' comes first and decodes the '3' inside '3z'",
    };
    std::vector<std::string> texts;
    for (const KeyProblem& problem : CheckKey(pairs))
        texts.push_back(ProblemText(problem, pairs));
    EXPECT_EQ(texts, expected);
}

// Long sides in a small key take the other search path; both must agree.
TEST(KeyCheck, LongSidesAreSearchedAsWellAsShortOnes) {
    const std::string longPlain = std::string(5000, 'q') + "needle" + std::string(5000, 'q');
    const Pairs pairs{{"needle", "1"}, {"needlework", "2"}, {longPlain, "3"}};
    EXPECT_EQ(CheckKey(pairs), (Problems{{PlainSideConsumed, 1, 0}, {PlainSideConsumed, 2, 0}}));
}

}  // namespace
}  // namespace glyphix::cli
