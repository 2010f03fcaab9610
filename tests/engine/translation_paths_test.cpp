#include "engine/internal/translation_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/internal/engine_key.h"
#include "keys/charset.h"
#include "tests/support/byte_pairs.h"
#include "tests/support/literal_translate.h"

namespace glyphix {
namespace {

using Way = TranslationPath::Way;

std::string Describe(const TranslationPath& path) {
    const char* const ways[] = {"whole", "whole without a set", "whole, can't be cut", "pieces"};
    return std::string(ways[static_cast<int>(path.Taken)]) + ", by occurrences " +
           std::to_string(path.ByOccurrences) + ", too long " +
           std::to_string(path.HandedOverTooLong) + ", too costly " +
           std::to_string(path.HandedOverTooCostly);
}

EngineThresholds With(EngineThresholds thresholds, std::size_t EngineThresholds::*field,
                      std::size_t value) {
    thresholds.*field = value;
    return thresholds;
}

// Each way a call can go, with thresholds small enough that a text of a few characters takes
// it: the result is the literal steps', and the path says the way was really taken. Every case
// runs in 8-bit text and in wide text, whose engine takes the same decisions but for the table,
// which only 8-bit text takes.
TEST(TranslationPaths, EachWayIsTakenAndComesOutAsTheLiteralSteps) {
    // 'd' and 'e' are a run of two steps that could go by the table, too short for it here, so
    // that the key is three stages.
    const EngineThresholds fromThreeSteps =
        With(With(With(InPiecesOf(4), &EngineThresholds::PiecewiseFromSteps, 3),
                  &EngineThresholds::PiecewiseFromLength, 8),
             &EngineThresholds::TableFromSteps, 3);
    const testing::BytePairs threeSteps = {{"abc", "1"}, {"d", "2"}, {"e", "3"}};
    const struct {
        const char* Name;
        testing::BytePairs Pairs;
        std::string Source;
        bool BWay;
        EngineThresholds Thresholds;
        TranslationPath Expected;
        std::size_t ByTable = 0;  // stages of the 8-bit text that went by the table
    } cases[] = {
        // The large key's decision, at its two thresholds.
        {"ShortTextsGoWholeByDefault", threeSteps, "abc d e", true, {}, {}, 1},
        {"EnoughStepsOnALongEnoughText",
         threeSteps,
         "abc d e ",
         true,
         fromThreeSteps,
         {Way::InPieces, 2}},
        {"OneStepTooFew",
         threeSteps,
         "abc d e ",
         true,
         With(fromThreeSteps, &EngineThresholds::PiecewiseFromSteps, 4),
         {}},
        {"OneCharacterTooShort", threeSteps, "abc d e", true, fromThreeSteps, {}},
        // A step that writes nothing would join characters across a cut.
        {"AStepThatWritesNothing", {{"abc", "1"}, {"d", ""}}, "abc d abc", true, InPiecesOf(1), {}},
        // The table: one pass for a run of steps of one character each, behind a step whose
        // replacement it must not touch ('t' of 'l33t').
        {"ByTheTable", {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}}, "elite tea", true, {}, {}, 1},
        {"ByTheTableWithLongerReplacements",
         {{"a", "xy"}, {"b", ""}, {"c", "b"}, {"b", "zzz"}},
         "abcab",
         true,
         {},
         {},
         2},
        {"ByTheTableDecodingLongerPlainSides",
         {{"ab", "X"}, {"c", "Y"}},
         "XY XXc",
         false,
         {},
         {},
         1},
        // What the table wrote ('b') is produced for the steps behind it: 'bb' that begins with
        // it is refused, and the search goes on past the source's own 'bb'.
        {"StepsBehindTheTableMeetWhatItWrote", {{"a", "b"}, {"bb", "X"}}, "abbb", true, {}, {}, 1},
        // Decoding, a refused 'X' would move the search two characters on; the first step
        // writes 'X', so the second can't go by the table.
        {"NotByTheTableWhereARefusalGoesOnBeyond",
         {{"X", "1"}, {"ab", "X"}},
         "1X1XX",
         false,
         {},
         {},
         1},
        // Every character is in some search text, so the first piece reaches the end.
        {"TextThatCantBeCut",
         {{"ab", "X"}, {"ba", "Y"}},
         "abab",
         true,
         InPiecesOf(1),
         {Way::WholeCantBeCut}},
        // The coded sides share no character with the search texts: nothing is ever refused.
        // 'abc' to '1' carries the search two characters on, so a piece holds two spaces.
        {"ByOccurrences", threeSteps, "abc d abc e", true, InPiecesOf(1), {Way::InPieces, 2}},
        // Once 'x' has become 'Yb', the search text 'bb' meets what was written: the 'bb' that
        // begins with the written 'b', found where 'Yb' was written, is refused and moves the
        // search past the source's own 'bb'.
        {"ByOccurrencesWhereAStepMeetsWhatWasWritten",
         {{"x", "Yb"}, {"bb", "Z"}},
         "xbb bb",
         true,
         InPiecesOf(1),
         {Way::InPieces, 2}},
        // The step's own replacement holds its search text, which the step meets and refuses.
        {"ByOccurrencesWhereAReplacementHoldsItsOwnSearchText",
         {{"a", "ab"}},
         "aa a",
         true,
         InPiecesOf(1),
         {Way::InPieces, 2}},
        // Pieces of 3, 5 and 1 characters; only the one over the longest goes pass by pass.
        {"HandedOverForAPieceOverTheLongest",
         {{"a", "1"}},
         "aa aaaa a",
         true,
         With(InPiecesOf(1), &EngineThresholds::LongestPieceByOccurrences, 3),
         {Way::InPieces, 2, 1}},
        // 'aaa ' holds six occurrences, more than one a character; 'a' holds one.
        {"HandedOverForOccurrencesThatCostTooMuch",
         {{"a", "1"}, {"aa", "22"}, {"aaa", "333"}},
         "aaa a",
         true,
         With(InPiecesOf(1), &EngineThresholds::OccurrenceCostPerCharacter, 1),
         {Way::InPieces, 1, 0, 1}},
        // Each 'a' written holds four, more than one for each character of the piece 'a '.
        {"HandedOverForOccurrencesInProducedTextThatCostTooMuch",
         {{"a", "aaaa"}},
         "a a",
         true,
         With(InPiecesOf(1), &EngineThresholds::ProducedOccurrencesPerCharacter, 1),
         {Way::InPieces, 0, 0, 2}},
        // Decoding, a refused 'x' goes on two characters past its end, so each piece holds two
        // spaces: 'q  ', 'x q ' and ' x', in the last two of which the 'x' that the first step
        // wrote is met and refused by the second.
        {"ByOccurrencesWhileDecodingWithRefusalsThatGoOnBeyond",
         {{"x", "q"}, {"abc", "x"}},
         "q  x q  x",
         false,
         InPiecesOf(1),
         {Way::InPieces, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<CodePair> pairs = testing::PairsOfBytes(c.Pairs);
        const std::string expected = testing::LiteralTranslate(pairs, c.Source, c.BWay);
        TranslationPath path;
        EXPECT_EQ(TranslateKey(EngineKeyOf<char>(pairs), c.Source, c.BWay, c.Thresholds, &path),
                  expected);
        EXPECT_EQ(Describe(path), Describe(c.Expected));
        EXPECT_EQ(path.ByTable, c.ByTable);

        const std::u32string wide = Cp1252ToUtf32(c.Source);
        TranslationPath widePath;
        EXPECT_EQ(TranslateKey(EngineKeyOf<char32_t>(pairs), wide, c.BWay, c.Thresholds, &widePath),
                  testing::LiteralTranslate(pairs, wide, c.BWay));
        EXPECT_EQ(Describe(widePath), Describe(c.Expected));
    }
}

// What the replacements of a key hold of its search texts is listed once, up to a limit (here
// runs of 'a' of every length, each written as a run of 300, hold millions); a step past it
// that writes in a piece sends the piece pass by pass. With budgets that let the rest through,
// the run of 300 goes by occurrences, every shorter run refused in what was written; 'aaa' is
// replaced by a step past the limit.
TEST(TranslationPaths, AStepPastTheLimitOfListedOccurrencesSendsItsPiecePassByPass) {
    testing::BytePairs pairs;
    for (std::size_t length = 300; length > 0; --length)
        pairs.emplace_back(std::string(length, 'a'), std::string(300, 'a'));
    const std::vector<CodePair> key = testing::PairsOfBytes(pairs);
    const std::string text = std::string(300, 'a') + " aaa";
    const EngineThresholds roomy =
        With(With(InPiecesOf(1), &EngineThresholds::OccurrenceCostPerCharacter, 1000),
             &EngineThresholds::ProducedOccurrencesPerCharacter, 1000);
    TranslationPath path;
    EXPECT_EQ(TranslateKey(EngineKeyOf<char>(key), text, true, roomy, &path),
              testing::LiteralTranslate(key, text, true));
    EXPECT_EQ(Describe(path), Describe({Way::InPieces, 1, 0, 1}));
}

// A value beyond the last code point can't be given a class, so no set of search texts is built
// and the whole text goes pass by pass.
TEST(TranslationPaths, WithoutASearchTextSetTheWholeTextGoesPassByPass) {
    const std::u32string beyond{U'a', char32_t{0x110000}};
    EngineKey<char32_t> key;
    key.Add(U"ab", U"c");
    key.Add(beyond, U"d");
    const std::vector<testing::LiteralPair<std::u32string>> literal = {{U"ab", U"c"},
                                                                       {beyond, U"d"}};
    const std::u32string text = U"ab " + beyond + U" ab";
    TranslationPath path;
    EXPECT_EQ(TranslateKey(key, text, true, InPiecesOf(1), &path),
              testing::LiteralTranslate(literal, text, true));
    EXPECT_EQ(Describe(path), Describe({Way::WholeWithoutSet}));
}

}  // namespace
}  // namespace glyphix
