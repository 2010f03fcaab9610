#include "engine/substitution_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/internal/engine_key.h"
#include "engine/internal/symbol_map.h"
#include "engine/internal/text_finder.h"
#include "engine/internal/translation_paths.h"
#include "keys/charset.h"
#include "tests/support/every_way.h"
#include "tests/support/literal_translate.h"

namespace glyphix {
namespace {

using testing::ForEveryWay;
using testing::LiteralTranslate;

const std::vector<CodePair> kLeet = {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}};
const std::vector<CodePair> kLeetReordered = {{U"e", U"3"}, {U"t", U"7"}, {U"elite", U"l33t"}};
const std::vector<CodePair> kAmbiguous = {{U"a", U"&yu"}, {U"b", U"ui("}, {U"c", U"ui("}};

struct Case {
    const char* Name;
    std::vector<CodePair> Pairs;
    std::string Source;
    bool BWay;
    std::string Expected;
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
    {"OverlapOfOneProducedCharRefused", {{U"ab", U"X"}, {U"Xc", U"Y"}}, "abc", true, "Xc"},
    {"ReplacementHoldingSearchTextNotExpanded", {{U"a", U"aa"}}, "aa", true, "aaaa"},
    {"EncodeResumesBehindShorterCodedSide", kLeet, "eliteelite", true, "l33t3li73"},
    // The example of glyphix-cli's help: sed's s/were/#/g would give '# #'.
    {"SearchGoesOnByThePlainSidesLength", {{U"were", U"#"}}, "were were", true, "# were"},
    {"EmptyCodedSideDeletesAndSkips", {{U"a", U""}}, "aaaa", true, "aa"},
    {"DecodeResumesBehindInsertedText", {{U"x", U"yy"}}, "yyyy", false, "xx"},
    {"SamePlainSideEncodesWithFirstOnly", {{U"a", U"1"}, {U"a", U"2"}}, "aa", true, "11"},
    {"SamePlainSideDecodesBoth", {{U"a", U"1"}, {U"a", U"2"}}, "12", false, "aa"},
    {"CodedSideInPlainText", {{U"a", U"1"}}, "a1", true, "11"},
    {"CodedSideInPlainTextDecodes", {{U"a", U"1"}}, "11", false, "aa"},
    // 'aaaa' becomes 'aaa'+'aa' with the mask '00011'; the search goes on at position 3, where
    // 'aa' straddles the replacement and the source text and is refused, and then at position
    // 5, where only one 'a' is left. The source's third 'a' is never replaced.
    {"RefusalStraddlingReplacementMovesSearchOn", {{U"aa", U"aaa"}}, "aaaa", true, "aaaaa"},
    {"EmptySearchTextSkipped", {{U"a", U""}, {U"b", U"B"}}, "aBc", false, "abc"},
    {"EmptyPlainSideSkipped", {{U"", U"x"}, {U"b", U"B"}}, "xxB", false, "xxb"},
    {"EmptyPlainSideSkippedEncoding", {{U"", U"x"}}, "ab", true, "ab"},
    {"EmptyTableLeavesText", {CodePair{}}, "abc", true, "abc"},
    // Replacements that hold search texts: their own, a later pair's, an earlier pair's. What a
    // replacement wrote is never searched again, by its own pair or any later one.
    {"ReplacementHoldingItsOwnSearchTextDecodes", {{U"a", U"aa"}}, "aaaaa", false, "aaa"},
    {"ReplacementHoldingALaterSearchText", {{U"a", U"b"}, {U"b", U"c"}}, "ab", true, "bc"},
    {"ReplacementHoldingAnEarlierSearchText", {{U"b", U"c"}, {U"a", U"b"}}, "ab", true, "bc"},
    {"ReplacementHoldingItsOwnAndALaterSearchText",
     {{U"a", U"ab"}, {U"b", U"a"}},
     "aab",
     true,
     "ababa"},
    // Occurrences across the edges of what was written: two replacements side by side, a
    // replacement and the source behind it, the source and a replacement behind it. Each is
    // refused; the same search text wholly in the source is not.
    {"OccurrenceAcrossTwoReplacementsRefused",
     {{U"a", U"x"}, {U"b", U"y"}, {U"xy", U"Z"}},
     "ab xy",
     true,
     "xy Z"},
    {"OccurrenceFromAReplacementIntoTheSourceRefused",
     {{U"a", U"x"}, {U"xb", U"Z"}},
     "ab xb",
     true,
     "xb Z"},
    {"OccurrenceFromTheSourceIntoAReplacementRefused",
     {{U"b", U"x"}, {U"ax", U"Z"}},
     "ab ax",
     true,
     "ax Z"},
    // 'b' wrote 'aa'; the search for 'aa' is refused there and goes on two characters on, so it
    // never tries the 'aa' that straddles what was written and the source, and finds the
    // source's own 'aa' whole behind it.
    {"RefusedInProducedTextTheSearchGoesOnByThePlainSide",
     {{U"b", U"aa"}, {U"aa", U"c"}},
     "baa aa",
     true,
     "aac c"},
    // 'ba' holds the 'a' behind the point where the search goes on: refused there, and the
    // search goes on to the source's next 'a'.
    {"OwnOccurrenceAheadOfTheSearchRefused", {{U"a", U"ba"}}, "aa", true, "baba"},
    // 'yx' across two replacements that one step wrote side by side.
    {"OccurrenceAcrossTwoReplacementsOfOneStepRefused",
     {{U"a", U"xy"}, {U"yx", U"Z"}},
     "aa yx",
     true,
     "xyxy Z"},
    // Decoding, 'ab' that begins in the first 'aa' written is refused and goes on three, into
    // the second 'aa'; the source's 'ab' behind that is replaced.
    {"RefusalInProducedTextGoesOnIntoAnotherReplacement",
     {{U"aa", U"q"}, {U"xyz", U"ab"}},
     "qbqab ab",
     false,
     "aabaaxyz xyz"},
    // Texts that can be cut, so that the pieces meet these by occurrences: a refusal across the
    // end of a replacement ('aa' of the written 'aaa' and the source's third 'a'), from the
    // source into a replacement ('a' and the written 'x'), and across two replacements
    // ('yx'), each going on past the source's own occurrence, which is then never replaced.
    {"RefusalFromAReplacementIntoTheSourceInPieces",
     {{U"aa", U"aaa"}},
     "aaaa aa",
     true,
     "aaaaa aaa"},
    {"RefusalFromTheSourceIntoAReplacementInPieces",
     {{U"x", U"b"}, {U"QQQQ", U"ax"}},
     "ab ax   a",
     false,
     "ax ax   a"},
    {"RefusalAcrossTwoReplacementsInPieces",
     {{U"xy", U"a"}, {U"QQQQQ", U"yx"}},
     "aa yx    a",
     false,
     "xyxy yx    xy"},
    // Decoding, 'xbb' crossed from the 'x' written into the source's 'bb', until the second
    // step took them: no longer there, it moves no search on six characters, past the
    // source's own 'xbb' (in the next piece).
    {"OccurrenceWhoseSourceCharactersWereTakenMovesNothing",
     {{U"x", U"a"}, {U"y", U"bbr"}, {U"ZZZZZZ", U"xbb"}},
     "abbr   xbb",
     false,
     "xy   ZZZZZZ"},
};

// The code points of Windows-1252 bytes.
std::u32string Wide(std::string_view bytes) {
    std::u32string text;
    for (const char byte : bytes)
        text += Cp1252ToUnicode(static_cast<unsigned char>(byte));
    return text;
}

TEST(SubstitutionEngine, CasesInEveryWay) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        // Every way is checked against the literal version, so it must meet the table too.
        EXPECT_EQ(LiteralTranslate(c.Pairs, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(TranslateWith(c.Pairs, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(ForEveryWay(c.Pairs, c.Source, c.BWay), "");
    }
}

TEST(SubstitutionEngine, WideCharactersOutsideTheSetNeverMatch) {
    // 0x80 is the euro sign and 0x9A is s with caron in Windows-1252; U+0080 and U+009A, the C1
    // controls with those values, are not in the set and must not be taken for those bytes.
    const std::vector<CodePair> pairs = {{U"\u20AC", U"E"}, {U"a", U"\u0161"}};
    EXPECT_EQ(TranslateWith(pairs, std::u32string(U"\u20AC\u0080a\U0001F600"), true),
              U"E\u0080\u0161\U0001F600");
    EXPECT_EQ(TranslateWith(pairs, std::u32string(U"\u0161\u009AE\u4E2D"), false),
              U"a\u009A\u20AC\u4E2D");
    EXPECT_EQ(ForEveryWay(pairs, std::u32string_view(U"\u20AC\u0080a\U0001F600"), true), "");
    EXPECT_EQ(ForEveryWay(pairs, std::u32string_view(U"\u0161\u009AE\u4E2D"), false), "");
    // A character outside the set between the halves of a plain side breaks the occurrence.
    EXPECT_EQ(TranslateWith({{U"ab", U"X"}}, std::u32string(U"a\u0100bab"), true), U"a\u0100bX");
    EXPECT_EQ(ForEveryWay({{U"ab", U"X"}}, std::u32string_view(U"a\u0100bab"), true), "");
}

// Positions count characters, and a character beyond the Basic Multilingual Plane is one, so the
// search goes on as far behind it as behind any other: encoding 'aaa' leaves the 'aaa' behind the
// emoji inside the search's step, and decoding, the 'c' that the first pair wrote is refused and
// the search goes on three characters on, past the last 'c'. Whole and in pieces alike.
TEST(SubstitutionEngine, ACharacterBeyondTheBasicPlaneCountsAsOne) {
    const struct {
        std::vector<CodePair> Pairs;
        std::u32string Source;
        bool BWay;
        std::u32string Expected;
    } cases[] = {
        {{{U"aaa", U"X"}}, U"aaa\U0001F600aaa", true, U"X\U0001F600aaa"},
        {{{U"aaa", U"X"}}, U"aaa\u00E9aaa", true, U"X\u00E9aaa"},
        {{{U"aaa", U"X"}}, U"aaa\U0001F600\U0001F600aaa", true, U"X\U0001F600\U0001F600X"},
        {{{U"c", U"Z"}, {U"aaa", U"c"}}, U"Z\U0001F600c", false, U"c\U0001F600c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf32ToUtf8(c.Source));
        EXPECT_EQ(LiteralTranslate(c.Pairs, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(TranslateWith(c.Pairs, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(ForEveryWay(c.Pairs, std::u32string_view(c.Source), c.BWay), "");
    }
}

TEST(SubstitutionEngine, CallerTextUnchanged) {
    const std::string source = "elite";
    EXPECT_EQ(TranslateWith(kLeet, source, true), "l33t");
    EXPECT_EQ(source, "elite");
}

// A random case through every way, with one piece length and one way of streaming drawn from
// seed (or the piece length given); false, after reporting them, where ways differ.
template <typename Text>
bool EveryWayAgrees(const std::vector<CodePair>& pairs, const Text& text, bool bWay,
                    std::uint64_t seed, std::size_t pieceLength = 0) {
    const std::string differences =
        ForEveryWay(pairs, text, bWay, testing::OneLengthFrom(seed, pieceLength));
    if (differences.empty()) return true;
    ADD_FAILURE() << differences;
    return false;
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
    std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(1, 8)(rng));
    // Mostly short sides so that matches and overlaps are frequent; now and then a long one, so
    // that replacements grow well beyond their search text.
    std::uniform_int_distribution<int> longSide(1, longEvery);
    for (CodePair& pair : pairs) {
        pair.FromText =
            Cp1252ToUtf32(RandomText(rng, alphabet, longSide(rng) == 1 ? longLength : 3));
        pair.ToText = Cp1252ToUtf32(RandomText(rng, alphabet, longSide(rng) == 1 ? longLength : 3));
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
        if (!EveryWayAgrees(pairs, std::string_view(text), bWay, rng())) ++failures;
    }
}

TEST(SubstitutionEngine, WideMatchesLiteralStepsOnRandomKeys) {
    // Key bytes include 0x80 and 0x9A; the texts hold their Windows-1252 characters and also
    // the C1 controls U+0080 and U+009A and characters far outside the set, one of them beyond
    // the Basic Multilingual Plane, which counts as one character like any other. Every other case
    // draws mostly 'a' with long key texts, so that long search texts match too.
    struct Alphabets {
        std::string Key;
        std::u32string Text;
        std::size_t LongLength;
        int LongEvery;
        std::size_t TextLength;
    };
    const Alphabets alphabets[] = {
        {"ab\x80\x9A", U"ab\u20AC\u0161\u0080\u009A\u4E2D\U0001F600", 6, 10, 40},
        {"aaaaaaaaaaaaaaaaaaa\x80",
         U"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u20AC\u0080\U0001F600", 40, 2, 80}};
    std::mt19937 rng(77);
    int failures = 0;
    for (int i = 0; i < 8000 && failures < 5; ++i) {
        const Alphabets& alphabet = alphabets[i % 2];
        const std::vector<CodePair> pairs =
            RandomKey(rng, alphabet.Key, alphabet.LongLength, alphabet.LongEvery);
        const bool bWay = (i / 2) % 2 == 0;
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.Text.size() - 1);
        std::u32string text(std::uniform_int_distribution<std::size_t>(0, alphabet.TextLength)(rng),
                            U' ');
        for (char32_t& c : text)
            c = alphabet.Text[pick(rng)];
        if (!EveryWayAgrees(pairs, std::u32string_view(text), bWay, rng())) ++failures;
    }
}

// Wide keys whose texts hold any code point, not only those of the 8-bit set: characters far
// apart in value, beyond the Basic Multilingual Plane and the last code point too, whole and in
// pieces (' ' is in no key text, so pieces may end there).
TEST(SubstitutionEngine, WideKeysOfAnyCodePointMatchLiteralSteps) {
    const std::u32string alphabet = U"a\u00E9\u4E2D\U0001F600\U0010FFFF";
    const auto randomText = [&alphabet](std::mt19937& rng, std::size_t maxLength) {
        std::u32string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), U' ');
        for (char32_t& c : text)
            c = alphabet[rng() % alphabet.size()];
        return text;
    };
    const std::size_t pieceLengths[] = {1, 3, 8};
    std::mt19937 rng(1001);
    int failures = 0;
    for (int i = 0; i < 6000 && failures < 5; ++i) {
        std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(1, 6)(rng));
        for (CodePair& pair : pairs) {
            pair.FromText = randomText(rng, 3);
            pair.ToText = randomText(rng, 3);
        }
        const bool bWay = i % 2 == 0;
        std::u32string text = randomText(rng, 40);
        for (char32_t& c : text) {
            if (rng() % 5 == 0) c = U' ';
        }
        const std::size_t pieceLength = pieceLengths[(i / 2) % 3];
        if (!EveryWayAgrees(pairs, std::u32string_view(text), bWay, rng(), pieceLength)) ++failures;
    }
}

// Random keys whose characters are drawn from alphabet, on texts that mix them with others, for
// the differential tests of keys in other scripts.
struct ScriptCase {
    std::vector<CodePair> Pairs;
    std::u32string Text;
    bool BWay;
};

std::u32string RandomCodePoints(std::mt19937& rng, std::u32string_view alphabet,
                                std::size_t maxLength) {
    std::u32string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), U' ');
    for (char32_t& c : text)
        c = alphabet[rng() % alphabet.size()];
    return text;
}

ScriptCase RandomScriptCase(std::mt19937& rng, std::u32string_view keyAlphabet,
                            std::u32string_view others, std::size_t pairs) {
    ScriptCase c;
    c.Pairs.resize(pairs);
    for (CodePair& pair : c.Pairs) {
        pair.FromText = RandomCodePoints(rng, keyAlphabet, rng() % 5 == 0 ? 5 : 3);
        pair.ToText = RandomCodePoints(rng, keyAlphabet, rng() % 5 == 0 ? 5 : 3);
    }
    c.BWay = rng() % 2 == 0;
    // Two characters in three from the key, so that occurrences are frequent.
    c.Text = RandomCodePoints(rng, keyAlphabet, 40);
    for (char32_t& ch : c.Text) {
        if (rng() % 3 == 0) ch = others[rng() % others.size()];
    }
    return c;
}

// Keys in other scripts, each a random few of a pool of characters in several (Windows-1252's
// own, Cyrillic, Greek, runes, U+FFFD, an emoji), on texts that mix the key's characters with
// Windows-1252 characters outside the key (U+0001 and U+00FF among them, whose bytes the symbols
// of the key's other characters take), characters of the Basic Multilingual Plane and beyond it:
// in code points and in UTF-16, against the literal steps. Such keys go through the 8-bit engine
// on symbols.
TEST(SubstitutionEngine, KeysInOtherScriptsMatchLiteralStepsInCodePointsAndUtf16) {
    const std::u32string pool = U"ab\u00E9\u0436\u03BB\u16A0\uFFFD\U0001F600";
    const std::u32string others = U"c \u0001\u00FF\u20AC\uFFFD\u4E2D\U0001F601";
    std::mt19937 rng(2021);
    int failures = 0;
    for (int i = 0; i < 10000 && failures < 5; ++i) {
        std::u32string alphabet;
        for (const char32_t c : pool) {
            if (rng() % 2 == 0) alphabet += c;
        }
        if (alphabet.size() < 2) alphabet = pool.substr(2 + rng() % 5, 2);
        const ScriptCase c = RandomScriptCase(rng, alphabet, others, 1 + rng() % 6);
        if (!EveryWayAgrees(c.Pairs, std::u32string_view(c.Text), c.BWay, rng())) ++failures;
    }
}

// A key of more distinct characters than a byte has room for goes through the engine on code
// points, in code points and in UTF-16 alike: 300 pairs of CJK characters, with emoji and Latin
// letters among them.
// A key of every byte of the 8-bit set leaves no byte for the symbols' placeholder: it takes
// the code points, in code points and UTF-16 alike.
TEST(SubstitutionEngine, AKeyOfEveryByteTakesTheCodePoints) {
    std::vector<CodePair> pairs;
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
        const char32_t next = Cp1252ToUnicode(static_cast<unsigned char>((b * 7 + 3) % 256));
        pairs.push_back(b % 3 == 0 ? CodePair{{c, next}, {next}} : CodePair{{c}, {next, c}});
    }
    ASSERT_FALSE(SymbolMap::For(pairs));
    std::mt19937 rng(256);
    for (int i = 0; i < 20; ++i) {
        std::u32string text;
        for (int n = 0; n < 40; ++n)
            text += Cp1252ToUnicode(static_cast<unsigned char>(rng() % 256));
        text += U"\u4E2D";
        for (const bool bWay : {true, false}) {
            const std::u32string source = bWay ? text : LiteralTranslate(pairs, text, true);
            const std::u32string expected = LiteralTranslate(pairs, source, bWay);
            EXPECT_TRUE(TranslateWith(pairs, std::u32string_view(source), bWay) == expected);
            EXPECT_TRUE(TranslateWith(pairs, std::u16string_view(Utf32ToUtf16(source)), bWay) ==
                        Utf32ToUtf16(expected));
        }
    }
}

TEST(SubstitutionEngine, KeysOfMoreCharactersThanAByteHoldsMatchLiteralSteps) {
    std::u32string alphabet = U"a\U0001F600";
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c)
        alphabet += c;
    const std::u32string others = U"c \u00FF\U0001F601";
    std::mt19937 rng(300);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 5; ++i) {
        ScriptCase c = RandomScriptCase(rng, alphabet, others, 300);
        // Texts drawn from a tenth of the alphabet, so that they meet the key's pairs often.
        for (char32_t& ch : c.Text) {
            if (ch >= 0x4E00 && ch < 0x4E00 + 400) ch = 0x4E00 + (ch - 0x4E00) % 40;
        }
        for (CodePair& pair : c.Pairs) {
            for (char32_t& ch : pair.FromText) {
                if (ch >= 0x4E00 && ch < 0x4E00 + 400 && rng() % 2 == 0)
                    ch = 0x4E00 + (ch - 0x4E00) % 40;
            }
        }
        ASSERT_FALSE(SymbolMap::For(c.Pairs));
        if (!EveryWayAgrees(c.Pairs, std::u32string_view(c.Text), c.BWay, rng())) ++failures;
    }
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The key with pairs in front whose search text occurs in none of these tests' texts, in either
// direction: enough of them that the engine keeps a summary of the text from the first of the
// given pairs on, and skips each pair that the summary rules out.
std::vector<CodePair> AfterPairsFoundNowhere(const std::vector<CodePair>& pairs) {
    std::vector<CodePair> key(kPairsFoundNowhereBeforeSummary, CodePair{U"\x01", U"\x02"});
    key.insert(key.end(), pairs.begin(), pairs.end());
    return key;
}

// A character that the 8-bit set can't hold, which sends a text down the wide path; one beyond
// the Basic Multilingual Plane, which is one character however UTF-16 would write it.
constexpr char32_t kOutsideTheSet = U'\U0001F600';

// Characters outside the set, in the Basic Multilingual Plane and beyond it, picked at random.
char32_t AnyOutsideTheSet(std::mt19937& rng) {
    constexpr char32_t kOutside[] = {U'\u4E2D', U'\U0001F600', U'\U0010FFFF'};
    return kOutside[rng() % 3];
}

// A pair can replace only source characters. A replacement that writes nothing brings the
// characters on either side together, and what they form must count from then on, even where it
// took two deletions; a coded side never makes a later pair possible. Each case in 8-bit text, in
// wide text that the set holds, and in wide text that it doesn't.
TEST(SubstitutionEngine, SummarySkipsOnlyPairsThatCantReplace) {
    const Case cases[] = {
        {"DeletionJoinsAPair", {{U"b", U""}, {U"ac", U"X"}}, "abc", true, "X"},
        {"DeletionJoinsATriple", {{U"b", U""}, {U"acd", U"X"}}, "abcd", true, "X"},
        {"TwoDeletionsJoinATriple", {{U"-", U""}, {U"abc", U"X"}}, "a-b-c", true, "X"},
        {"DeletionAtTheStart", {{U"a", U""}, {U"bc", U"X"}}, "abc", true, "X"},
        {"DeletionAtTheEnd", {{U"c", U""}, {U"ab", U"X"}}, "abc", true, "X"},
        {"CodedSideNeverMatches", {{U"a", U"c"}, {U"cb", U"X"}}, "ab", true, "cb"},
        {"PlainSideNeverMatchesDecoding", {{U"c", U"a"}, {U"X", U"cb"}}, "ab", false, "cb"},
        {"RuledOutBesideReplacements",
         {{U"e", U"3"}, {U"xyz", U"Q"}, {U"t", U"7"}},
         "elite",
         true,
         "3li73"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<CodePair> key = AfterPairsFoundNowhere(c.Pairs);
        EXPECT_EQ(LiteralTranslate(key, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(TranslateWith(key, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(ForEveryWay(key, c.Source, c.BWay), "");
        const std::u32string wide = Wide(c.Source) + kOutsideTheSet;
        EXPECT_EQ(TranslateWith(key, wide, c.BWay), Wide(c.Expected) + kOutsideTheSet);
        EXPECT_EQ(ForEveryWay(key, std::u32string_view(wide), c.BWay), "");
    }
}

TEST(SubstitutionEngine, SummaryMatchesLiteralStepsOnRandomKeys) {
    std::mt19937 rng(16);
    // Key texts hold 'c', which the texts mostly lack, so that many pairs are ruled out; empty
    // coded sides are frequent, so that deletions join what was apart; long sides are frequent,
    // so that triples decide.
    const std::string_view textAlphabets[] = {"ab-", "abc-", "a-"};
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
        const std::vector<CodePair> pairs = AfterPairsFoundNowhere(RandomKey(rng, "abc-", 5, 3));
        const bool bWay = i % 3 != 0;
        const std::string text = RandomText(rng, textAlphabets[i % 3], 40);
        if (i % 2 == 0) {
            if (!EveryWayAgrees(pairs, std::string_view(text), bWay, rng())) ++failures;
            continue;
        }
        // Characters outside the set here and there, beside the joins too.
        std::u32string wide;
        for (const char c : text) {
            if (rng() % 8 == 0) wide += AnyOutsideTheSet(rng);
            wide += Cp1252ToUnicode(static_cast<unsigned char>(c));
        }
        if (!EveryWayAgrees(pairs, std::u32string_view(wide), bWay, rng())) ++failures;
    }
}

// After a replacement the search goes on the plain side's length behind its start, which can
// lie well past what was written and past a character that no search text holds: a piece must
// not end before the search does.
TEST(SubstitutionEngine, PiecesEndWhereTheSearchGoesOn) {
    const Case cases[] = {
        // 'abc' becomes 'z' and the search goes on at the second 'b', past the space.
        {"ShorterCodedSide", {{U"abc", U"z"}}, "abc abc", true, "z abc"},
        {"ShorterCodedSideAtTheEnds", {{U"abcd", U"z"}}, "abcd  abcd abcd", true, "z  abcd z"},
        // Decoding, each 'x' written by the first pair is refused and moves the search on by
        // the plain side's length, over the space and the source's own 'x'.
        {"RefusalMovesOnByThePlainSide",
         {{U"x", U"q"}, {U"abc", U"x"}},
         "q x q x",
         false,
         "x x x x"},
        // The same refusal going on exactly to the end of the run of spaces, where a piece may
        // end: the next piece's search begins there anyway.
        {"RefusalGoesOnToTheRunsEnd",
         {{U"x", U"q"}, {U"abc", U"x"}},
         "q  x q  x",
         false,
         "x  abc x  abc"},
        {"EveryPairWritesSomething",
         {{U"ab", U"X"}, {U"c", U"ab"}},
         "ab c ab c",
         true,
         "X ab X ab"},
        // After 'aaa' became 'X' the search goes on two characters further in the text as it
        // stands, 'Y' and the first 'a', so the 'aaa' behind is passed over; counting the 'cc'
        // that 'Y' replaced instead of 'Y' itself would find it.
        {"GoingOnCountsWhatAnEarlierPairWrote",
         {{U"cc", U"Y"}, {U"aaa", U"X"}},
         "aaaccaaa   aaacc",
         true,
         "XYaaa   XY"},
        // The second pair's first 'bb' begins with the 'b' that the first pair wrote: refused,
        // it moves the search on past the 'bb' of the source.
        {"RefusalOverWhatAnEarlierPairWrote",
         {{U"x", U"Yb"}, {U"bb", U"Z"}},
         "xbb     xbb",
         true,
         "Ybbb     Ybbb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(LiteralTranslate(c.Pairs, c.Source, c.BWay), c.Expected);
        EXPECT_EQ(ForEveryWay(c.Pairs, c.Source, c.BWay), "");
    }
}

// The key's own search texts, picked at random, with none, one or two spaces after each: a
// text where occurrences stand right beside the places a piece may end.
std::string SearchTextsApart(std::mt19937& rng, const std::vector<CodePair>& pairs, bool bWay,
                             std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const CodePair& pair = pairs[rng() % pairs.size()];
        text += testing::BytesOf(bWay ? pair.FromText : pair.ToText);
        text.append(rng() % 3, ' ');
    }
    return text;
}

// Translates text in every way with pieces of pieceLength, as it stands or, with bWide, with a
// character outside the set (which can end a piece too) in place of some of its characters.
bool PiecesMatchLiteral(std::mt19937& rng, const std::vector<CodePair>& pairs,
                        const std::string& text, bool bWay, std::size_t pieceLength, bool bWide) {
    if (!bWide) return EveryWayAgrees(pairs, std::string_view(text), bWay, rng(), pieceLength);
    std::u32string wide;
    for (const char c : text) {
        wide +=
            rng() % 6 == 0 ? AnyOutsideTheSet(rng) : Cp1252ToUnicode(static_cast<unsigned char>(c));
    }
    return EveryWayAgrees(pairs, std::u32string_view(wide), bWay, rng(), pieceLength);
}

// Worked through in pieces, a text must come out as it does whole. Pieces end behind a
// character that no search text holds, here ' ' always and '-' unless the key holds it; the
// pieces are a few characters long, so that nearly every cut is met by an occurrence, a
// refusal or a search that goes on beyond the piece's end (a coded side shorter than its plain
// side, as 'abc' to 'x' in 'abc abc').
TEST(SubstitutionEngine, PiecesMatchLiteralStepsOnRandomKeys) {
    std::mt19937 rng(3141);
    const std::string_view keyAlphabets[] = {"abc", "ab-", "a"};
    const std::size_t pieceLengths[] = {1, 2, 3, 5, 8, 13};
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
        std::vector<CodePair> pairs = RandomKey(rng, keyAlphabets[i % 3], 5, 4);
        // Mostly keys whose every pair writes something: a pair that writes nothing makes the
        // whole text one piece, which is tested too, less often.
        for (CodePair& pair : pairs) {
            if (pair.ToText.empty() && i % 8 != 0) pair.ToText = U"z";
        }
        const bool bWay = (i / 3) % 2 == 0;
        const std::size_t pieceLength = pieceLengths[(i / 6) % 6];
        const std::string text =
            i % 2 == 0 ? RandomText(rng, "abc- ", 60) : SearchTextsApart(rng, pairs, bWay, 12);
        // Wide throughout in every fourth case.
        if (!PiecesMatchLiteral(rng, pairs, text, bWay, pieceLength, i % 4 == 3)) ++failures;
    }
}

// Keys whose plain sides and coded sides share no character, so that a piece is translated by
// where its search texts occur; in a third of them a coded side borrows a plain side's letter,
// so that a later pair's search text may meet what an earlier one wrote and be refused there.
// Coded sides shorter than their plain sides make the search go on past what was written, over
// what earlier pairs wrote.
TEST(SubstitutionEngine, PiecesByOccurrencesMatchLiteralSteps) {
    std::mt19937 rng(1618);
    const std::size_t pieceLengths[] = {1, 4, 9, 30};
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
        std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(1, 8)(rng));
        for (CodePair& pair : pairs) {
            pair.FromText = U"a" + Cp1252ToUtf32(RandomText(rng, "abc", 3));
            std::rotate(
                pair.FromText.begin(),
                pair.FromText.begin() + static_cast<std::ptrdiff_t>(rng() % pair.FromText.size()),
                pair.FromText.end());
            pair.ToText = U"X" + Cp1252ToUtf32(RandomText(rng, "XYZ", 3));
        }
        if (i % 3 == 0) pairs[rng() % pairs.size()].ToText += U"bc"[rng() % 2];
        const bool bWay = i % 2 == 0;
        const std::size_t pieceLength = pieceLengths[(i / 2) % 4];
        // Runs of spaces longer than any search goes on beyond an occurrence let a piece end.
        std::string text = RandomText(rng, "abcXYZ  ", 80);
        if (i % 3 != 0) {
            text = SearchTextsApart(rng, pairs, bWay, 8);
            for (int more = 0; more < 3; ++more)
                text += "     " + SearchTextsApart(rng, pairs, bWay, 8);
        }
        if (!PiecesMatchLiteral(rng, pairs, text, bWay, pieceLength, i % 4 == 1)) ++failures;
    }
}

// Keys on both sides of what a refusal asks of the pieces' ends: coded sides that share no
// character with the plain sides, so that no search text ever meets produced text; coded sides
// that share one character with them, so that refusals are possible; and refusals that go on
// beyond the refused occurrence, across a piece's end, when coded sides are shorter than plain
// sides, carried into the next piece. Pieces of 1 to 30 characters, 8-bit and wide.
TEST(SubstitutionEngine, PiecesMatchLiteralStepsOnBothSidesOfTheCutRule) {
    const struct {
        const char* Name;
        std::string_view PlainAlphabet;
        std::string_view CodedAlphabet;
        std::size_t CodedLength;
    } kinds[] = {
        {"DisjointAlphabets", "abc", "0123", 3},
        {"OneSharedCharacter", "abc", "012a", 3},
        {"RefusalPastAPiecesEnd", "abc", "0b", 1},
    };
    std::mt19937 rng(2727);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        int failures = 0;
        for (int i = 0; i < 6000 && failures < 5; ++i) {
            std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(1, 8)(rng));
            for (CodePair& pair : pairs) {
                pair.FromText = Cp1252ToUtf32(RandomText(rng, kind.PlainAlphabet, 5));
                if (pair.FromText.empty()) pair.FromText = U"a";
                pair.ToText = Cp1252ToUtf32(RandomText(rng, kind.CodedAlphabet, kind.CodedLength));
                if (pair.ToText.empty())
                    pair.ToText = Cp1252ToUtf32(kind.CodedAlphabet.substr(0, 1));
            }
            const bool bWay = i % 2 == 0;
            const std::size_t pieceLength = 1 + static_cast<std::size_t>(i / 2) % 30;
            const std::string text = SearchTextsApart(rng, pairs, bWay, 10);
            if (!PiecesMatchLiteral(rng, pairs, text, bWay, pieceLength, i % 4 >= 2)) ++failures;
        }
    }
}

// Keys whose replacements hold search texts, their own pair's and later pairs': ('a', 'aa')
// and its kin, where every occurrence in what was written is refused and the search goes on by
// the plain side's length from it, and replacements that end or begin with part of a search
// text, so that occurrences cross the edge between a replacement and the source, or between
// two replacements. Both ways, on texts of the key's search texts with spaces between some.
TEST(SubstitutionEngine, ReplacementsHoldingSearchTextsMatchLiteralSteps) {
    std::mt19937 rng(35);
    int failures = 0;
    for (int i = 0; i < 6000 && failures < 5; ++i) {
        const bool bWay = i % 2 == 0;
        // The search texts first (the plain sides when encoding, the coded sides decoding),
        // then each replacement made of its own and later pairs' search texts.
        std::vector<CodePair> pairs(1 + rng() % 5);
        const auto search = [bWay](CodePair& pair) -> std::u32string& {
            return bWay ? pair.FromText : pair.ToText;
        };
        for (CodePair& pair : pairs) {
            search(pair) = Cp1252ToUtf32(RandomText(rng, "ab", 3));
            if (search(pair).empty()) search(pair) = U"a";
        }
        for (std::size_t n = 0; n < pairs.size(); ++n) {
            std::u32string written;
            for (std::size_t parts = 1 + rng() % 2; parts > 0; --parts) {
                written += search(pairs[n + rng() % (pairs.size() - n)]);
                if (rng() % 3 == 0) written += U"ab"[rng() % 2];
            }
            (bWay ? pairs[n].ToText : pairs[n].FromText) = written;
        }
        const std::string text = SearchTextsApart(rng, pairs, bWay, 8);
        if (!EveryWayAgrees(pairs, std::string_view(text), bWay, rng())) ++failures;
    }
}

// Keys of many pairs over a few letters, plain sides of 'abc' and coded sides of 'abcx', as a
// codebook whose codes are made of the words' own letters: in text of their search texts, nearly
// every replacement holds or touches others' search texts, which are refused there, both ways.
TEST(SubstitutionEngine, ManyPairsSharingTheirLettersMatchLiteralSteps) {
    std::mt19937 rng(3535);
    int failures = 0;
    for (int i = 0; i < 600 && failures < 5; ++i) {
        std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(24, 60)(rng));
        for (CodePair& pair : pairs) {
            pair.FromText = Cp1252ToUtf32(RandomText(rng, "abc", 4));
            if (pair.FromText.empty()) pair.FromText = U"ab";
            pair.ToText = Cp1252ToUtf32(RandomText(rng, "abcx", 4));
            if (pair.ToText.empty()) pair.ToText = U"x";
        }
        const bool bWay = i % 2 == 0;
        const std::string text = SearchTextsApart(rng, pairs, bWay, 30);
        if (!EveryWayAgrees(pairs, std::string_view(text), bWay, rng())) ++failures;
    }
}

// Where the set of search texts can't be built, the pieces give way to the pass over the whole
// text: 2,100 runs of 'a' end together some two million times, past what the set may hold, and
// a value beyond the last code point can't be given a class.
TEST(SubstitutionEngine, WithoutASearchTextSetTheWholeTextGoesPassByPass) {
    std::vector<CodePair> runs;
    runs.reserve(2100);
    for (std::size_t length = 1; length <= 2100; ++length)
        runs.push_back({std::u32string(length, U'a'), length % 2 == 0 ? U"X" : U"YZ"});
    for (const bool bWay : {true, false}) {
        const std::string text = bWay ? "aaaaa aa aaaaaaa a" : "YZ X  XYZ";
        EXPECT_EQ(TranslateInPieces(runs, text, bWay, 3), LiteralTranslate(runs, text, bWay));
    }

    const std::u32string beyond{U'a', char32_t{0x110000}};
    EngineKey<char32_t> key;
    key.Add(U"ab", U"c");
    key.Add(beyond, U"d");
    key.Add(U"c", U"ab");
    const std::vector<testing::LiteralPair<std::u32string>> literal = {
        {U"ab", U"c"}, {beyond, U"d"}, {U"c", U"ab"}};
    const std::u32string text = U"ab " + beyond + U" cab";
    for (const bool bWay : {true, false}) {
        EXPECT_EQ(TranslateKeyInPieces(key, text, bWay, 2), LiteralTranslate(literal, text, bWay));
    }
}

// A key of many pairs on a text long enough that TranslateWith cuts it into pieces of its own
// accord: words of up to four letters between spaces and line ends, plain sides of one to four
// letters, coded sides shorter and longer than their plain sides.
TEST(SubstitutionEngine, LongTextsWithManyPairsComeOutAsWhole) {
    std::mt19937 rng(2718);
    const std::string_view letters = "abcd";
    std::vector<CodePair> key;
    for (std::size_t i = 0; i < 160; ++i) {
        key.push_back({Cp1252ToUtf32(RandomText(rng, letters, 3) + std::string(1, letters[i % 4])),
                       Cp1252ToUtf32(RandomText(rng, "0123456789", 5) + "#")});
    }
    std::string text;
    while (text.size() < std::size_t{80} * 1024) {
        text += RandomText(rng, letters, 4);
        text += rng() % 10 == 0 ? "\r\n" : " ";
    }
    for (const bool bWay : {true, false}) {
        SCOPED_TRACE(bWay ? "encode" : "decode");
        const std::string source = bWay ? text : LiteralTranslate(key, text, true);
        const std::string expected = LiteralTranslate(key, source, bWay);
        EXPECT_EQ(TranslateWith(key, source, bWay), expected);
        EXPECT_EQ(TranslateWith(key, Wide(source) + kOutsideTheSet, bWay),
                  Wide(expected) + kOutsideTheSet);
        // The same key with Cyrillic letters for the Latin ones, which goes in symbols, in
        // code points and in UTF-16.
        const auto inCyrillic = [](std::u32string latin) {
            for (char32_t& c : latin) {
                if (c >= U'a' && c <= U'd') c = U'\u0430' + (c - U'a');
            }
            return latin;
        };
        std::vector<CodePair> cyrillicKey;
        cyrillicKey.reserve(key.size());
        for (const CodePair& pair : key)
            cyrillicKey.push_back({inCyrillic(pair.FromText), inCyrillic(pair.ToText)});
        const std::u32string cyrillicExpected = inCyrillic(Wide(expected)) + kOutsideTheSet;
        const std::u32string cyrillicSource = inCyrillic(Wide(source)) + kOutsideTheSet;
        EXPECT_TRUE(TranslateWith(cyrillicKey, cyrillicSource, bWay) == cyrillicExpected);
        EXPECT_TRUE(TranslateWith(cyrillicKey, std::u16string_view(Utf32ToUtf16(cyrillicSource)),
                                  bWay) == Utf32ToUtf16(cyrillicExpected));
    }
}

// A codebook of thousands of words of 1 to 4 characters over 2,000 CJK characters (a quarter of
// them from 40 of those, so that words are often the ends of others), whose search text set is
// too large for one table when encoding, on a text long enough to be cut into pieces of its own
// accord. Most coded sides are digit groups; every tenth is a word of the
// plain sides' characters, so that later steps meet what those write, in the pieces' own
// occurrences and not pass by pass.
TEST(SubstitutionEngine, CodebookOfThousandsOfCjkWordsMatchesLiteralSteps) {
    std::mt19937 rng(5000);
    const auto cjkWord = [&rng] {
        std::u32string word(1 + rng() % 4, U' ');
        for (char32_t& c : word)
            c = U'\u4E00' + static_cast<char32_t>(rng() % (rng() % 4 == 0 ? 40 : 2000));
        return word;
    };
    std::vector<CodePair> key;
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string code = std::to_string(i) + (i % 3 == 0 ? "," : "");
        key.push_back({cjkWord(), i % 10 == 9 ? cjkWord() : Cp1252ToUtf32(code)});
    }
    std::u32string text;
    while (text.size() < std::size_t{36} * 1024) {
        text += rng() % 4 == 0 ? cjkWord() : key[rng() % key.size()].FromText;
        // Words strung together too, so that occurrences overlap and end inside each other.
        if (rng() % 3 == 0) text += rng() % 2 == 0 ? U"\u3002" : U" ";
    }
    TranslationPath path;
    EXPECT_EQ(TranslateKey(EngineKeyOf<char32_t>(key), text, true, {}, &path),
              LiteralTranslate(key, text, true));
    EXPECT_EQ(path.Taken, TranslationPath::Way::InPieces);
    EXPECT_GT(path.ByOccurrences, 0u);
    EXPECT_EQ(path.HandedOverTooCostly, 0u);
    for (const bool bWay : {true, false}) {
        SCOPED_TRACE(bWay ? "encode" : "decode");
        const std::u32string source = bWay ? text : LiteralTranslate(key, text, true);
        const std::u32string expected = LiteralTranslate(key, source, bWay);
        EXPECT_TRUE(TranslateWith(key, source, bWay) == expected);
        EXPECT_TRUE(TranslateWith(key, std::u16string_view(Utf32ToUtf16(source)), bWay) ==
                    Utf32ToUtf16(expected));
    }
}

// Inputs of a megabyte in which every character is replaced; the literal steps would take hours
// on them, so the results are known patterns.
TEST(SubstitutionEngine, LargeTextsWhereEveryCharacterIsReplaced) {
    constexpr std::size_t kSize = 1 << 20;
    const std::string as(kSize, 'a');
    EXPECT_EQ(TranslateWith({{U"a", U"bc"}}, as, true), Repeat("bc", kSize));
    // Every replacement leaves the search inside the 'aa' just written, where it is refused.
    EXPECT_EQ(TranslateWith({{U"a", U"aa"}}, as, true), std::string(2 * kSize, 'a'));
    EXPECT_EQ(TranslateWith({{U"a", U""}}, as, true), std::string(kSize / 2, 'a'));
    EXPECT_EQ(TranslateWith({{U"x", U"yy"}}, std::string(2 * kSize, 'y'), false),
              std::string(kSize, 'x'));
    EXPECT_EQ(TranslateWith(kLeet, Repeat("elite tea ", kSize / 10), true),
              Repeat("l33t 73a ", kSize / 10));
    EXPECT_EQ(TranslateWith(kLeet, Wide(Repeat("l33t 73a ", kSize / 10)), false),
              Wide(Repeat("elite tea ", kSize / 10)));
}

// A search text whose first and last characters agree at nearly every position of the text,
// while the middle doesn't, is the worst case of the quick filter that finds search texts in
// 8-bit text; it then hands over to a linear search. Occurrences before and after that point
// must both be found, in both directions, and through the wide form too.
TEST(SubstitutionEngine, NearMissesEverywhereStillFindEveryOccurrence) {
    const std::string filler(100000, 'a');
    const std::string text = "aba" + filler + "aba" + filler + "abaa";
    const std::string encoded = "X" + filler + "X" + filler + "Xa";
    EXPECT_EQ(TranslateWith({{U"aba", U"X"}}, text, true), encoded);
    EXPECT_EQ(TranslateWith({{U"aba", U"X"}}, encoded, false), text);
    EXPECT_EQ(TranslateWith({{U"X", U"aba"}}, text, false), encoded);
    EXPECT_EQ(TranslateWith({{U"aba", U"X"}}, Wide(text), true), Wide(encoded));
    // Wherever the hand-over falls, the occurrence next to it is found.
    for (std::size_t at = 1800; at < 2400; ++at) {
        const std::string before(at, 'a');
        const std::string after(100, 'a');
        const std::string plain = std::string(before).append("aba").append(after);
        const std::string coded = std::string(before).append("X").append(after);
        ASSERT_EQ(TranslateWith({{U"aba", U"X"}}, plain, true), coded) << "occurrence at " << at;
    }
    // Long search texts take the same path: only the two outer characters are filtered.
    const std::string longNeedle = "b" + std::string(40, 'a') + "b";
    const std::string bs(50000, 'b');
    EXPECT_EQ(TranslateWith({{Cp1252ToUtf32(longNeedle), U"Y"}}, bs + longNeedle + bs, true),
              bs + "Y" + bs);
}

// The suite's run with the fallbacks forced checks them only if the build really takes them.
TEST(SubstitutionEngine, PortableBuildTakesTheStandardSearches) {
#if defined(GLYPHIX_PORTABLE_ONLY)
    EXPECT_FALSE(kSearchUsesSse2);
    EXPECT_FALSE(kSearchUsesMemmem);
#else
    GTEST_SKIP() << "this build may use the platform's searches";
#endif
}

}  // namespace
}  // namespace glyphix
