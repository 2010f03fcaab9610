#include "core/key_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"

namespace glyphix {
namespace {

using Pairs = std::vector<CodePair>;
using enum ProblemCause;

// What a problem is about, without its wording.
struct Found {
    ProblemCause Cause;
    std::optional<std::size_t> Pair;
    std::optional<std::size_t> EarlierPair = std::nullopt;
    std::optional<std::size_t> OtherPair = std::nullopt;

    friend bool operator==(const Found&, const Found&) = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    out << "{cause " << static_cast<int>(found.Cause);
    if (found.Pair) out << ", pair " << *found.Pair;
    if (found.EarlierPair) out << ", earlier " << *found.EarlierPair;
    if (found.OtherPair) out << ", other " << *found.OtherPair;
    return out << "}";
}

// A named key of these pairs, on lines 2 on, as the reader gives it.
SourceKeyPairs Key(const Pairs& pairs) {
    SourceKeyPairs key;
    key.Header = {"Test", "1"};
    key.Pairs = pairs;
    key.PairCount = pairs.size();
    for (std::size_t i = 0; i < pairs.size(); ++i)
        key.PairLines.push_back(i + 2);
    return key;
}

std::vector<Found> FoundIn(const SourceKeyPairs& key) {
    std::vector<Found> found;
    for (const KeyProblem& problem : CheckSourceKey(key))
        found.push_back({problem.Cause, problem.Pair, problem.EarlierPair, problem.OtherPair});
    return found;
}

// Keys whose coded sides use only characters that some plain side codes, so that the warning
// about coded sides that plain text holds stays out of the way of the others.
TEST(KeyCheck, FindsEachKindOfProblemBetweenPairs) {
    struct Case {
        const char* Name;
        Pairs KeyPairs;
        std::vector<Found> Problems;
    };
    const Case cases[] = {
        {"clean key",
         {{U"elite", U"tile"}, {U"t", U"l"}, {U"l", U"t"}, {U"e", U"i"}, {U"i", U"e"}},
         {}},
        {"same coded side", {{U"a", U"b"}, {U"b", U"c"}, {U"c", U"c"}}, {{SameCodedSide, 2, 1}}},
        {"empty coded side", {{U"a", U"a"}, {U"x", U""}}, {{EmptyCodedSide, 1}}},
        {"plain side consumed",
         {{U"e", U"e"}, {U"elite", U"lit"}, {U"l", U"l"}, {U"i", U"i"}, {U"t", U"t"}},
         {{PlainSideConsumed, 1, 0}}},
        {"plain side repeated",
         {{U"ab", U"ba"}, {U"ba", U"ab"}, {U"ab", U"aa"}},
         {{PlainSideRepeated, 2, 0}}},
        {"coded side consumed", {{U"a", U"a"}, {U"b", U"ab"}}, {{CodedSideConsumed, 1, 0}}},
        // A later, shorter side inside an earlier one does no harm: the longer one goes first.
        {"later sides inside earlier ones", {{U"ab", U"ab"}, {U"a", U"a"}, {U"b", U"b"}}, {}},
        // A pair given twice decodes to the same plain side; only the repeat is worth a word.
        {"pair given twice", {{U"a", U"a"}, {U"a", U"a"}}, {{PlainSideRepeated, 1, 0}}},
        {"earliest consuming pair is named",
         {{U"t", U"t"}, {U"e", U"e"}, {U"elite", U"li"}, {U"l", U"l"}, {U"i", U"i"}},
         {{PlainSideConsumed, 2, 0}}},
        // Hidden: neither side can ever be used, so the pair is as good as lost.
        {"both sides taken by one pair",
         {{U"e", U"i"}, {U"elite", U"lit"}, {U"l", U"l"}, {U"t", U"t"}, {U"i", U"e"}},
         {{PairHidden, 1, 0, 0}}},
        {"sides taken by different pairs",
         {{U"e", U"lt"}, {U"l", U"i"}, {U"elite", U"ti"}},
         {{PairHidden, 2, 0, 1}}},
        {"plain side repeated, coded side empty",
         {{U"a", U"a"}, {U"a", U""}},
         {{PairHidden, 1, 0, std::nullopt}}},
        {"plain side repeated, coded side the same as another's",
         {{U"a", U"a"}, {U"b", U"b"}, {U"a", U"b"}},
         {{PairHidden, 2, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FoundIn(Key(c.KeyPairs)), c.Problems);
    }
}

// Whether the engine encodes the pair's plain side to its coded side and decodes it back.
bool PairWorksBothWays(const Pairs& pairs, const CodePair& pair) {
    return TranslateWith(pairs, std::u32string_view(pair.FromText), true) == pair.ToText &&
           TranslateWith(pairs, std::u32string_view(pair.ToText), false) == pair.FromText;
}

// What the check reports must be what the engine does: the pair it names doesn't work both
// ways, a hidden pair works neither way, and every pair of a clean key works both ways.
TEST(KeyCheck, ReportedPairsReallyFailInTheEngine) {
    const Pairs keys[] = {
        {{U"a", U"&yu"}, {U"b", U"ui("}, {U"c", U"ui("}},
        {{U"a", U"1"}, {U"x", U""}},
        {{U"e", U"3"}, {U"elite", U"l33t"}},
        {{U"a", U"1"}, {U"a", U"2"}},
        {{U"a", U"1"}, {U"b", U"12"}},
        {{U"e", U"3"}, {U"t", U"7"}, {U"elite", U"3l7"}},
    };
    for (const Pairs& pairs : keys) {
        const std::vector<KeyProblem> problems = CheckSourceKey(Key(pairs));
        ASSERT_FALSE(problems.empty());
        const auto encoded = [&](const std::u32string& text) {
            return TranslateWith(pairs, std::u32string_view(text), true);
        };
        const auto decoded = [&](const std::u32string& text) {
            return TranslateWith(pairs, std::u32string_view(text), false);
        };
        for (const KeyProblem& problem : problems) {
            if (problem.Cause == CodedSideInPlainText) {
                // Said once for the key: each coded side it names, written as plain text,
                // doesn't come back.
                ASSERT_FALSE(problem.AlsoPairs.empty());
                for (const std::size_t pair : problem.AlsoPairs)
                    EXPECT_NE(decoded(encoded(pairs[pair].ToText)), pairs[pair].ToText);
                continue;
            }
            ASSERT_TRUE(problem.Pair);
            const CodePair& subject = pairs[*problem.Pair];
            SCOPED_TRACE(Utf32ToUtf8(subject.FromText) + "," + Utf32ToUtf8(subject.ToText));
            if (problem.Cause == PairHidden) {
                EXPECT_NE(encoded(subject.FromText), subject.ToText);
                EXPECT_NE(decoded(subject.ToText), subject.FromText);
            } else {
                EXPECT_FALSE(PairWorksBothWays(pairs, subject));
            }
        }
    }
    const Pairs clean{{U"elite", U"tile"}, {U"t", U"l"}, {U"l", U"t"}, {U"e", U"i"}, {U"i", U"e"}};
    ASSERT_TRUE(CheckSourceKey(Key(clean)).empty());
    for (const CodePair& pair : clean)
        EXPECT_TRUE(PairWorksBothWays(clean, pair)) << Utf32ToUtf8(pair.FromText);
}

// With 'ß,ss', "ss" in a text survives encoding (nothing codes an 's') and decodes to "ß".
TEST(KeyCheck, CodedSideThatPlainTextHoldsIsAWarning) {
    const Pairs pairs{{U"\xDF", U"ss"}, {U"a", U"@"}, {U"@", U"a"}};
    const std::vector<KeyProblem> problems = CheckSourceKey(Key(pairs));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Cause, CodedSideInPlainText);
    EXPECT_EQ(problems[0].Kind, ProblemKind::Warning);
    EXPECT_EQ(problems[0].AlsoPairs, std::vector<std::size_t>{0});
    EXPECT_EQ(problems[0].Message,
              "a text holding 'ss' doesn't decode back: it becomes '\xC3\x9F' "
              "(no pair codes its characters, so encoding leaves it as it is)");
    EXPECT_EQ(TranslateWith(pairs, std::u32string_view(U"class"), true), U"cl@ss");
    EXPECT_EQ(TranslateWith(pairs, std::u32string_view(U"cl@ss"), false), U"cla\xDF");
    // Once some pair codes an 's', "ss" can't stand in an encoded text unchanged.
    EXPECT_TRUE(FoundIn(Key({{U"\xDF", U"ss"}, {U"s", U"\xDF"}})).empty());
}

TEST(KeyCheck, KeyWideAndRowProblemsAreErrors) {
    SourceKeyPairs nameless = Key({{U"a", U"a"}});
    nameless.Header.KeyName.clear();
    SourceKeyPairs empty = Key({});
    // As the Key Editor holds them: a row without a plain side; and spaces and commas, which a
    // file holds in quotes, swapped.
    const SourceKeyPairs rows = Key({{U"a", U"a"}, {U"", U"x"}, {U"b", U"b"}});
    const SourceKeyPairs quoted = Key({{U" ", U","}, {U",", U" "}});
    SourceKeyPairs skipped = Key({{U"a", U"a"}});
    skipped.Skipped = {{3, true}, {4, false}};
    skipped.SkippedCount = 2;

    struct Case {
        const char* Name;
        const SourceKeyPairs& Checked;
        std::vector<Found> Problems;
    };
    const Case cases[] = {
        {"name missing", nameless, {{NameMissing, std::nullopt}}},
        {"no pairs", empty, {{NoPairs, std::nullopt}}},
        {"empty plain side", rows, {{EmptyPlainSide, 1}}},
        {"lines the reader skipped",
         skipped,
         {{EmptyPlainSide, std::nullopt}, {LineSkipped, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FoundIn(c.Checked), c.Problems);
        EXPECT_TRUE(HasError(CheckSourceKey(c.Checked)));
    }
    EXPECT_TRUE(HasError(CheckSourceKey(rows)));
    EXPECT_FALSE(HasError(CheckSourceKey(Key({{U"a", U"1"}}))));
    EXPECT_EQ(FoundIn(quoted), std::vector<Found>{});
}

TEST(KeyCheck, WhatACompileRefusesIsAnError) {
    // 32,769 pairs, each its own two-letter text.
    Pairs many;
    for (std::size_t i = 0; i <= kMaxPairsPerKey; ++i) {
        const std::string text{
            static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26),
            static_cast<char>('a' + i / 676 % 26), static_cast<char>('a' + i / 17576)};
        many.push_back({Cp1252ToUtf32(text), Cp1252ToUtf32(text)});
    }
    const std::vector<KeyProblem> tooMany = CheckSourceKey(Key(many));
    ASSERT_FALSE(tooMany.empty());
    EXPECT_EQ(tooMany.front().Cause, TooManyPairs);
    EXPECT_EQ(tooMany.front().Pair, kMaxPairsPerKey);
    EXPECT_EQ(tooMany.front().Line, kMaxPairsPerKey + 2);
    EXPECT_EQ(tooMany.front().Message,
              "the key has 32,769 pairs, too many to compile: a key holds at most 32,768 pairs");

    // Under the factor of a full key a text of 70,000 characters leaves the 32-bit range.
    many.pop_back();
    many[5].FromText = std::u32string(70000, U'q');
    const std::vector<KeyProblem> tooLong = CheckSourceKey(Key(many));
    ASSERT_FALSE(tooLong.empty());
    EXPECT_EQ(tooLong.front().Cause, TextNotCoded);
    EXPECT_EQ(tooLong.front().Pair, 5u);
    EXPECT_EQ(tooLong.front().Line, 7u);
    EXPECT_EQ(tooLong.front().Message,
              "the plain side of pair 6 can't be coded: a text of 70,000 characters is too long "
              "to code under factor 32,767: its codes would leave the signed 32-bit range");
    EXPECT_TRUE(HasError(tooLong));

    // What a compile goes by: the same rules, in the order it meets them, without comparing
    // pairs or asking for the name, which it takes from its list.
    const auto refusal = [](const SourceKeyPairs& key) {
        const std::optional<KeyProblem> found = CompileRefusal(key);
        return found ? std::optional<ProblemCause>(found->Cause) : std::nullopt;
    };
    EXPECT_EQ(refusal(Key(many)), TextNotCoded);
    EXPECT_EQ(CompileRefusal(Key(many))->Message, tooLong.front().Message);
    many.push_back({U"z", U"z"});
    EXPECT_EQ(refusal(Key(many)), TooManyPairs);
    SourceKeyPairs unstorable = Key(many);
    unstorable.Unstorable.emplace();
    unstorable.Unstorable->Line = 3;
    unstorable.Unstorable->Character = U'\u0436';
    EXPECT_EQ(refusal(unstorable), UnstorableCharacter);
    EXPECT_EQ(refusal(Key({})), NoPairs);
    SourceKeyPairs nameless = Key({{U"e", U"3"}, {U"elite", U"l33t"}});
    nameless.Header.KeyName.clear();
    EXPECT_EQ(refusal(nameless), std::nullopt);
    EXPECT_TRUE(RefusesCompile(TextNotCoded));
    EXPECT_FALSE(RefusesCompile(PairHidden));
}

// Errors first and then warnings, each group in line order, so that what keeps a key from
// working is never buried under what only some texts meet.
TEST(KeyCheck, ErrorsComeFirstThenWarningsEachByLine) {
    SourceKeyPairs key = Key({{U"a", U"&yu"},
                              {U"b", U"ui("},
                              {U"c", U"ui("},
                              {U"e", U"3"},
                              {U"elite", U"l33t"},
                              {U"x", U""},
                              {U"x", U"9"},
                              {U"y", U"3z"}});
    key.PairLines = {2, 3, 4, 6, 7, 8, 9, 10};
    key.Skipped = {{5, false}};
    key.SkippedCount = 1;
    const std::vector<std::string> expected{
        // The long messages are wrapped across lines, not missing a comma.
        // NOLINTBEGIN(bugprone-suspicious-missing-comma)
        "pair 5 'elite,l33t' does nothing: pair 4 'e,3' comes first and takes the plain text "
        "'e', and the coded text '3'",
        "texts holding '3', '9' or '3z' don't decode back: they become 'e', 'x' and 'y' (no pair "
        "codes their characters, so encoding leaves them as they are)",
        "pair 3 'c,ui(' has the same coded side as pair 2 'b,ui(': decoding 'ui(' always gives "
        "'b'",
        "the line is neither a header line nor a pair: it has no comma",
        "pair 6 'x,' has an empty coded side: encoding deletes 'x' and decoding can't restore it",
        "pair 7 'x,9' repeats the plain side of pair 6 'x,': encoding 'x' always gives ''",
        "pair 8 'y,3z' doesn't decode: pair 4 'e,3' comes first and decodes the '3' inside '3z'",
        // NOLINTEND(bugprone-suspicious-missing-comma)
    };
    std::vector<std::string> texts;
    std::vector<std::size_t> lines;
    for (const KeyProblem& problem : CheckSourceKey(key)) {
        texts.push_back(problem.Message);
        lines.push_back(problem.Line);
    }
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(lines, (std::vector<std::size_t>{7, 0, 4, 5, 8, 9, 10}));
}

// The warning about coded sides that plain text keeps is one line for the whole key, however
// many pairs have it, naming each coded side once with what it decodes to.
TEST(KeyCheck, CodedSidesThatPlainTextKeepsAreOneWarning) {
    Pairs alphabet;
    for (char32_t c = U'a'; c <= U'z'; ++c)
        alphabet.push_back({std::u32string(1, c), std::u32string(1, c - U'a' + U'A')});
    const struct {
        const char* Name;
        Pairs KeyPairs;
        std::string Message;
        std::size_t PairsNamed;
    } cases[] = {
        {"Leet",
         {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}},
         "texts holding '3' or '7' don't decode back: they become 'e' and 't' (no pair codes "
         "their characters, so encoding leaves them as they are)",
         2},
        {"runes, one shared by three pairs",
         {{U"th", U"\u16A6"},
          {U"Th", U"\u16A6"},
          {U"TH", U"\u16A6"},
          {U"f", U"\u16A0"},
          {U"u", U"\u16A2"},
          {U"a", U"\u16A8"},
          {U"r", U"\u16B1"},
          {U"k", U"\u16B2"},
          {U"g", U"\u16B7"}},
         "texts holding '\xE1\x9A\xA6', '\xE1\x9A\xA0', '\xE1\x9A\xA2', '\xE1\x9A\xA8', "
         "'\xE1\x9A\xB1' or 2 others don't decode back: they become 'th', 'f', 'u', 'a', 'r' "
         "and so on (no pair codes their characters, so encoding leaves them as they are)",
         9},
        {"26 letters to capitals", alphabet,
         "texts holding 'A', 'B', 'C', 'D', 'E' or 21 others don't decode back: they become 'a', "
         "'b', 'c', 'd', 'e' and so on (no pair codes their characters, so encoding leaves them "
         "as they are)",
         26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<KeyProblem> kept;
        for (const KeyProblem& problem : CheckSourceKey(Key(c.KeyPairs))) {
            if (problem.Cause == CodedSideInPlainText) kept.push_back(problem);
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].Message, c.Message);
        EXPECT_EQ(kept[0].AlsoPairs.size(), c.PairsNamed);
        EXPECT_EQ(kept[0].Pair, std::nullopt);
        EXPECT_EQ(kept[0].Line, 0u);
    }
}

// The Key Editor's key holds rows that a file's reader takes for no pair: the pairs after one
// are numbered as the file and the compiled key count them. Its advice names its own controls.
TEST(KeyCheck, PairsAreNumberedAsTheFileCountsThemAndAdviceSuitsWhereTheKeyIs) {
    SourceKeyPairs rows = Key({{U"a", U"b"}, {U"", U"x"}, {U"b", U"a"}, {U"c", U"b"}});
    rows.Header.KeyName.clear();
    std::vector<std::string> editor;
    for (const KeyProblem& problem : CheckSourceKey(rows, ProblemWording::Editor))
        editor.push_back(problem.Message);
    EXPECT_EQ(editor,
              (std::vector<std::string>{
                  "the key has no name: type one in the Key name field",
                  "the pair ',x' has an empty plain side, so it is no pair and is left out",
                  "pair 3 'c,b' has the same coded side as pair 1 'a,b': decoding 'b' always "
                  "gives 'a'",
              }));
    EXPECT_EQ(CheckSourceKey(rows).front().Message,
              "the key has no name: add a line such as [keyname=My Key]");

    const SourceKeyPairs empty = Key({});
    EXPECT_EQ(CheckSourceKey(empty, ProblemWording::Editor).front().Message,
              "the key holds no pairs: type a plain text and its coded text in a row of the table");
}

// A message quotes a long side cut short, so that every pair that names it stays one short line.
TEST(KeyCheck, MessagesQuoteLongSidesCutShort) {
    const std::u32string longSide(1000, U'a');
    const std::vector<KeyProblem> problems = CheckSourceKey(Key({{longSide, U"a"}, {U"b", U"ab"}}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Message, "pair 2 'b,ab' doesn't decode: pair 1 '" + std::string(40, 'a') +
                                       "...,a' comes first and decodes the 'a' inside 'ab'");
}

// Long sides in a small key, and sides that share long runs, are found wherever they lie.
TEST(KeyCheck, TextsAreFoundInsideLongSides) {
    const std::string longPlain = std::string(5000, 'q') + "needle" + std::string(5000, 'q');
    const std::string longCoded = std::string(3000, '1') + "23" + std::string(3000, '1');
    const Pairs pairs{{U"needle", U"23"},
                      {U"needlework", U"4"},
                      {Cp1252ToUtf32(longPlain), Cp1252ToUtf32(longCoded)}};
    std::vector<Found> found;
    for (const Found& problem : FoundIn(Key(pairs))) {
        if (problem.Cause != CodedSideInPlainText) found.push_back(problem);
    }
    EXPECT_EQ(found, (std::vector<Found>{{PairHidden, 2, 0, 0}, {PlainSideConsumed, 1, 0}}));
}

}  // namespace
}  // namespace glyphix
