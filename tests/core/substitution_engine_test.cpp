#include "core/substitution_engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/key_tables.h"
#include "keys/charset.h"
#include "literal_translate.h"

namespace glyphix {
namespace {

using testing::LiteralTranslate;

const std::vector<CodePair> kLeet = {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}};
const std::vector<CodePair> kLeetReordered = {{"e", "3"}, {"t", "7"}, {"elite", "l33t"}};
const std::vector<CodePair> kAmbiguous = {{"a", "&yu"}, {"b", "ui("}, {"c", "ui("}};

struct Case {
    const char* name;
    std::vector<CodePair> pairs;
    std::string source;
    bool bWay;
    std::string expected;
};

const Case kCases[] = {
    {"EncodeWorkedExample", kLeet, "elite tea", true, "l33t 73a"},
    {"DecodeWorkedExample", kLeet, "l33t 73a", false, "elite tea"},
    {"KeyOrderDecides", kLeetReordered, "elite", true, "3li73"},
    {"AmbiguousEncode", kAmbiguous, "abc", true, "&yuui(ui("},
    {"AmbiguousDecodeTakesFirstPair", kAmbiguous, "&yuui(ui(", false, "abb"},
    {"EmptyEncode", kLeet, "", true, ""},
    {"EmptyDecode", kLeet, "", false, ""},
    {"CaseMatters", kLeet, "Elite", true, "Eli73"},
    {"ProducedTextNotMatchedByLaterPair", kLeet, "elite", true, "l33t"},
    {"OverlapOfOneProducedCharRefused", {{"ab", "X"}, {"Xc", "Y"}}, "abc", true, "Xc"},
    {"ReplacementHoldingSearchTextNotExpanded", {{"a", "aa"}}, "aa", true, "aaaa"},
    {"EncodeResumesBehindShorterCodedSide", kLeet, "eliteelite", true, "l33t3li73"},
    {"EmptyCodedSideDeletesAndSkips", {{"a", ""}}, "aaaa", true, "aa"},
    {"DecodeResumesBehindInsertedText", {{"x", "yy"}}, "yyyy", false, "xx"},
    {"SamePlainSideEncodesWithFirstOnly", {{"a", "1"}, {"a", "2"}}, "aa", true, "11"},
    {"SamePlainSideDecodesBoth", {{"a", "1"}, {"a", "2"}}, "12", false, "aa"},
    {"CodedSideInPlainText", {{"a", "1"}}, "a1", true, "11"},
    {"CodedSideInPlainTextDecodes", {{"a", "1"}}, "11", false, "aa"},
    // 'aaaa' becomes 'aaa'+'aa' with the mask '00011'; the search goes on at position 3, where
    // 'aa' straddles the replacement and the source text and is refused, and then at position
    // 5, where only one 'a' is left. The source's third 'a' is never replaced.
    {"RefusalStraddlingReplacementMovesSearchOn", {{"aa", "aaa"}}, "aaaa", true, "aaaaa"},
    {"EmptySearchTextSkipped", {{"a", ""}, {"b", "B"}}, "aBc", false, "abc"},
    {"EmptyPlainSideSkipped", {{"", "x"}, {"b", "B"}}, "xxB", false, "xxb"},
    {"EmptyPlainSideSkippedEncoding", {{"", "x"}}, "ab", true, "ab"},
    {"EmptyTableLeavesText", {CodePair{}}, "abc", true, "abc"},
};

TEST(SubstitutionEngine, CasesInEveryForm) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranslateWith(c.pairs, c.source, c.bWay), c.expected);
        EXPECT_EQ(TranslateWith(c.pairs, Cp1252ToUtf16(c.source), c.bWay),
                  Cp1252ToUtf16(c.expected));
        // The differential test below trusts the literal version, so it must meet the table too.
        EXPECT_EQ(LiteralTranslate(c.pairs, c.source, c.bWay), c.expected);
    }
}

// Saves and restores the active key so that no test leaks its key into another.
class ActiveKey : public ::testing::Test {
protected:
    void SetUp() override { saved_ = gCodePairs; }
    void TearDown() override { gCodePairs = saved_; }

private:
    std::vector<CodePair> saved_;
};

TEST_F(ActiveKey, TranslateReadsActiveKey) {
    gCodePairs = kLeet;
    EXPECT_EQ(Translate("elite tea", true), "l33t 73a");
    EXPECT_EQ(Translate(u"l33t 73a", false), u"elite tea");
    gCodePairs = kAmbiguous;
    EXPECT_EQ(Translate("&yuui(ui(", false), "abb");
}

TEST(SubstitutionEngine, Utf16CharactersOutsideTheSetNeverMatch) {
    // 0x80 is the euro sign and 0x9A is s with caron in Windows-1252; U+0080 and U+009A, the C1
    // controls with those values, are not in the set and must not be taken for those bytes.
    const std::vector<CodePair> pairs = {{"\x80", "E"}, {"a", "\x9A"}};
    EXPECT_EQ(TranslateWith(pairs, std::u16string(u"\u20AC\u0080a\U0001F600"), true),
              u"E\u0080\u0161\U0001F600");
    EXPECT_EQ(TranslateWith(pairs, std::u16string(u"\u0161\u009AE\u4E2D"), false),
              u"a\u009A\u20AC\u4E2D");
    // A character outside the set between the halves of a plain side breaks the occurrence.
    EXPECT_EQ(TranslateWith({{"ab", "X"}}, std::u16string(u"a\u0100bab"), true), u"a\u0100bX");
}

TEST(SubstitutionEngine, CallerTextUnchanged) {
    const std::string source = "elite";
    EXPECT_EQ(TranslateWith(kLeet, source, true), "l33t");
    EXPECT_EQ(source, "elite");
}

std::string Describe(const std::vector<CodePair>& pairs, const std::string& text, bool bWay) {
    std::string out = bWay ? "encode '" : "decode '";
    out += text + "' with";
    for (const CodePair& pair : pairs)
        out += " ('" + pair.FromText + "','" + pair.ToText + "')";
    return out;
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, std::size_t maxLength) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), ' ');
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (char& c : text)
        c = alphabet[pick(rng)];
    return text;
}

std::vector<CodePair> RandomKey(std::mt19937& rng, std::string_view alphabet,
                                std::size_t longLength = 6, int longEvery = 10) {
    std::vector<CodePair> pairs(std::uniform_int_distribution<int>(1, 8)(rng));
    // Mostly short sides so that matches and overlaps are frequent; now and then a long one, so
    // that replacements grow well beyond their search text.
    std::uniform_int_distribution<int> longSide(1, longEvery);
    for (CodePair& pair : pairs) {
        pair.FromText = RandomText(rng, alphabet, longSide(rng) == 1 ? longLength : 3);
        pair.ToText = RandomText(rng, alphabet, longSide(rng) == 1 ? longLength : 3);
    }
    return pairs;
}

TEST(SubstitutionEngine, MatchesLiteralStepsOnRandomKeys) {
    std::mt19937 rng(20240611);
    const std::string_view alphabets[] = {"ab", "abc", "a", "abcd"};
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
        const std::string_view alphabet = alphabets[i % 4];
        const std::vector<CodePair> pairs = RandomKey(rng, alphabet);
        const bool bWay = (i / 4) % 2 == 0;
        const std::string text = RandomText(rng, alphabet, 40);
        const std::string expected = LiteralTranslate(pairs, text, bWay);
        if (TranslateWith(pairs, text, bWay) != expected) {
            ADD_FAILURE() << Describe(pairs, text, bWay) << ": got '"
                          << TranslateWith(pairs, text, bWay) << "', expected '" << expected << "'";
            ++failures;
        }
    }
}

TEST(SubstitutionEngine, Utf16MatchesLiteralStepsOnRandomKeys) {
    // Key bytes include 0x80 and 0x9A; the texts hold their Windows-1252 characters and also
    // the C1 controls U+0080 and U+009A and a character far outside the set. Every other case
    // draws mostly 'a' with long key texts, so that long search texts match too.
    struct Alphabets {
        std::string key;
        std::u16string text;
        std::size_t longLength;
        int longEvery;
        std::size_t textLength;
    };
    const Alphabets alphabets[] = {
        {"ab\x80\x9A", u"ab\u20AC\u0161\u0080\u009A\u4E2D", 6, 10, 40},
        {"aaaaaaaaaaaaaaaaaaa\x80", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u20AC\u0080", 40, 2,
         80}};
    std::mt19937 rng(77);
    int failures = 0;
    for (int i = 0; i < 8000 && failures < 5; ++i) {
        const Alphabets& alphabet = alphabets[i % 2];
        const std::vector<CodePair> pairs =
            RandomKey(rng, alphabet.key, alphabet.longLength, alphabet.longEvery);
        const bool bWay = (i / 2) % 2 == 0;
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.text.size() - 1);
        std::u16string text(std::uniform_int_distribution<std::size_t>(0, alphabet.textLength)(rng),
                            u' ');
        for (char16_t& c : text)
            c = alphabet.text[pick(rng)];
        const std::u16string expected = LiteralTranslate(pairs, text, bWay);
        if (TranslateWith(pairs, text, bWay) != expected) {
            ADD_FAILURE() << Describe(pairs, "", bWay) << " on UTF-16 text '" << Utf16ToUtf8(text)
                          << "': got '" << Utf16ToUtf8(TranslateWith(pairs, text, bWay))
                          << "', expected '" << Utf16ToUtf8(expected) << "'";
            ++failures;
        }
    }
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Inputs of a megabyte in which every character is replaced; the literal steps would take hours
// on them, so the results are known patterns.
TEST(SubstitutionEngine, LargeTextsWhereEveryCharacterIsReplaced) {
    constexpr std::size_t kSize = 1 << 20;
    const std::string as(kSize, 'a');
    EXPECT_EQ(TranslateWith({{"a", "bc"}}, as, true), Repeat("bc", kSize));
    // Every replacement leaves the search inside the 'aa' just written, where it is refused.
    EXPECT_EQ(TranslateWith({{"a", "aa"}}, as, true), std::string(2 * kSize, 'a'));
    EXPECT_EQ(TranslateWith({{"a", ""}}, as, true), std::string(kSize / 2, 'a'));
    EXPECT_EQ(TranslateWith({{"x", "yy"}}, std::string(2 * kSize, 'y'), false),
              std::string(kSize, 'x'));
    EXPECT_EQ(TranslateWith(kLeet, Repeat("elite tea ", kSize / 10), true),
              Repeat("l33t 73a ", kSize / 10));
    EXPECT_EQ(TranslateWith(kLeet, Cp1252ToUtf16(Repeat("l33t 73a ", kSize / 10)), false),
              Cp1252ToUtf16(Repeat("elite tea ", kSize / 10)));
}

// A search text whose first and last characters agree at nearly every position of the text,
// while the middle doesn't, is the worst case of the quick filter that finds search texts in
// 8-bit text; it then hands over to a linear search. Occurrences before and after that point
// must both be found, in both directions, and through the UTF-16 form too.
TEST(SubstitutionEngine, NearMissesEverywhereStillFindEveryOccurrence) {
    const std::string filler(100000, 'a');
    const std::string text = "aba" + filler + "aba" + filler + "abaa";
    const std::string encoded = "X" + filler + "X" + filler + "Xa";
    EXPECT_EQ(TranslateWith({{"aba", "X"}}, text, true), encoded);
    EXPECT_EQ(TranslateWith({{"aba", "X"}}, encoded, false), text);
    EXPECT_EQ(TranslateWith({{"X", "aba"}}, text, false), encoded);
    EXPECT_EQ(TranslateWith({{"aba", "X"}}, Cp1252ToUtf16(text), true), Cp1252ToUtf16(encoded));
    // Wherever the hand-over falls, the occurrence next to it is found.
    for (std::size_t at = 1800; at < 2400; ++at) {
        const std::string before(at, 'a');
        const std::string after(100, 'a');
        ASSERT_EQ(TranslateWith({{"aba", "X"}}, before + "aba" + after, true), before + "X" + after)
            << "occurrence at " << at;
    }
    // Long search texts take the same path: only the two outer characters are filtered.
    const std::string longNeedle = "b" + std::string(40, 'a') + "b";
    const std::string bs(50000, 'b');
    EXPECT_EQ(TranslateWith({{longNeedle, "Y"}}, bs + longNeedle + bs, true), bs + "Y" + bs);
}

}  // namespace
}  // namespace glyphix
