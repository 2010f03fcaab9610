#include "engine/stream_translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/internal/translation_paths.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "tests/support/byte_pairs.h"
#include "tests/support/every_way.h"
#include "tests/support/literal_translate.h"

namespace glyphix {
namespace {

using WideText = std::basic_string<StreamWideChar>;

// Characters that the 8-bit set can't hold, and so no key text either; the second is outside the
// Basic Multilingual Plane, and counts as one character as the first does.
constexpr StreamWideChar kOutsideTheSet = U'\u4E2D';
constexpr StreamWideChar kEmoji = U'\U0001F600';

// Everything the stream gave, as wide text, and how its parts came.
class Collected : public StreamSink {
public:
    void Take(std::string_view part) override {
        for (const char c : part)
            text_ += Cp1252ToUnicode(static_cast<unsigned char>(c));
    }
    void Take(StreamWideView part) override { text_ += part; }
    const WideText& Text() const { return text_; }

private:
    WideText text_;
};

// The text of the 8-bit set held in it, or nothing.
std::optional<std::string> NarrowOf(StreamWideView text) {
    std::string bytes;
    for (const StreamWideChar c : text) {
        const std::optional<unsigned char> byte = UnicodeToCp1252(c);
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

// Streams text in parts of the given lengths, each part as 8-bit text where it can be and as
// wide text otherwise; returns the result. cut is a piece length (in pieces by occurrences
// whatever the key) or thresholds.
template <typename Cut>
WideText Streamed(const std::vector<CodePair>& pairs, bool bWay, StreamWideView text,
                  const std::vector<std::size_t>& lengths, const Cut& cut) {
    Collected out;
    StreamTranslation stream(pairs, bWay, out, cut);
    std::size_t at = 0;
    for (const std::size_t length : lengths) {
        const StreamWideView part = text.substr(std::min(at, text.size()), length);
        at += part.size();
        const std::optional<std::string> narrow = NarrowOf(part);
        if (narrow) {
            stream.Put(std::string_view(*narrow));
        } else {
            stream.Put(part);
        }
    }
    stream.Finish();
    return out.Text();
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, std::size_t maxLength) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), ' ');
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (char& c : text)
        c = alphabet[pick(rng)];
    return text;
}

WideText WideOf(std::string_view bytes) {
    WideText wide;
    for (const char c : bytes)
        wide += Cp1252ToUnicode(static_cast<unsigned char>(c));
    return wide;
}

// Part lengths that cover length characters: each from 1 up to most.
std::vector<std::size_t> RandomParts(std::mt19937& rng, std::size_t length, std::size_t most) {
    std::vector<std::size_t> lengths;
    for (std::size_t covered = 0; covered < length;) {
        lengths.push_back(std::uniform_int_distribution<std::size_t>(1, most)(rng));
        covered += lengths.back();
    }
    return lengths;
}

// A random case through every way, streamed in parts of 1 to 9 and also in pieces, both of
// pieceLength; false, after reporting them, where ways differ.
bool EveryWayAgrees(const std::vector<CodePair>& pairs, const WideText& text, bool bWay,
                    std::uint64_t seed, std::size_t pieceLength) {
    const std::string differences = testing::ForEveryWay(pairs, StreamWideView(text), bWay,
                                                         testing::OneLengthFrom(seed, pieceLength));
    if (differences.empty()) return true;
    ADD_FAILURE() << differences;
    return false;
}

// Short random keys and texts, cut into parts of a few characters and pieces of a few
// characters, so that nearly every cut meets an occurrence, a refusal or a search that goes on
// beyond the piece: the streamed result must be the literal steps'. The texts hold characters
// outside the set, which come as wide parts, and some parts come wide that 8-bit text could
// hold, so that the stream changes width in mid-text; some keys have pairs that write nothing,
// and some hold a character outside the set.
TEST(StreamTranslation, RandomKeysAndPartsGiveTheLiteralSteps) {
    std::mt19937 rng(2601);
    const std::string_view keyAlphabets[] = {"abc", "ab-", "a"};
    const std::size_t pieceLengths[] = {1, 2, 3, 5, 8, 30};
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
        std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(1, 8)(rng));
        for (CodePair& pair : pairs) {
            pair.FromText =
                Cp1252ToUtf32(RandomText(rng, keyAlphabets[i % 3], rng() % 5 == 0 ? 5 : 3));
            pair.ToText =
                Cp1252ToUtf32(RandomText(rng, keyAlphabets[i % 3], rng() % 5 == 0 ? 5 : 3));
            if (pair.ToText.empty() && i % 6 != 0) pair.ToText.assign(1, U'z');
        }
        const bool bWay = (i / 3) % 2 == 0;
        std::string bytes;
        if (i % 2 == 0) {
            bytes = RandomText(rng, "abc- ", 60);
        } else {
            for (int n = 0; n < 12; ++n) {
                const CodePair& pair = pairs[rng() % pairs.size()];
                bytes += testing::BytesOf(bWay ? pair.FromText : pair.ToText) +
                         std::string(rng() % 3, ' ');
            }
        }
        WideText text;
        for (const char c : bytes) {
            if (i % 4 == 1 && rng() % 6 == 0) {
                text += rng() % 2 == 0 ? kOutsideTheSet : kEmoji;
            } else {
                text += Cp1252ToUnicode(static_cast<unsigned char>(c));
            }
        }
        // A key in another script: 'c' as a Cyrillic letter, in the key and the text alike, so
        // that parts without it come as 8-bit text that such a key must still read wide.
        if (i % 5 == 4) {
            for (CodePair& pair : pairs) {
                std::replace(pair.FromText.begin(), pair.FromText.end(), U'c', U'\u0436');
                std::replace(pair.ToText.begin(), pair.ToText.end(), U'c', U'\u0436');
            }
            std::replace(text.begin(), text.end(), U'c', U'\u0436');
        }
        if (!EveryWayAgrees(pairs, text, bWay, rng(), pieceLengths[(i / 6) % 6])) ++failures;
    }
}

// A key outside Windows-1252 takes UTF-8 straight to its symbols and back: random keys of a few
// scripts on random texts, in parts of a few bytes that cut sequences (the bytes a part leaves
// come again in front of the next), in short pieces by occurrences and pass by pass.
TEST(StreamTranslation, Utf8StraightToSymbolsInPartsGivesTheLiteralSteps) {
    const std::u32string pool = U"ab\u0436\u0448\u03BB\U0001F600";
    const std::u32string others = U"  c\u00E9\u4E2D\U0001F601\u0001";
    std::mt19937 rng(2604);
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 5; ++i) {
        std::vector<CodePair> pairs(std::uniform_int_distribution<std::size_t>(1, 6)(rng));
        for (CodePair& pair : pairs) {
            for (std::u32string* side : {&pair.FromText, &pair.ToText}) {
                side->resize(std::uniform_int_distribution<std::size_t>(1, 3)(rng));
                for (char32_t& c : *side)
                    c = pool[rng() % pool.size()];
            }
        }
        // At least one character outside the set, so that the key takes UTF-8.
        pairs[0].FromText[0] = U'\u0436';
        WideText text(std::uniform_int_distribution<std::size_t>(0, 40)(rng), U' ');
        for (StreamWideChar& c : text)
            c = rng() % 3 == 0 ? others[rng() % others.size()] : pool[rng() % pool.size()];
        const bool bWay = i % 2 == 0;
        const auto pieceLength = static_cast<std::size_t>(1 + i % 5);
        EngineThresholds passByPass;
        passByPass.PassPieceLength = pieceLength;
        Collected out;
        StreamTranslation stream = (i / 2) % 2 == 0
                                       ? StreamTranslation(pairs, bWay, out, pieceLength)
                                       : StreamTranslation(pairs, bWay, out, passByPass);
        ASSERT_TRUE(stream.TakesUtf8());
        const std::string utf8 = Utf32ToUtf8(text);
        std::string left;
        for (std::size_t at = 0; at < utf8.size();) {
            const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 7)(rng);
            left += utf8.substr(at, length);
            at += length;
            const Utf8Converted converted = stream.PutUtf8(left);
            ASSERT_TRUE(converted.Stop == Utf8Stop::End || converted.Stop == Utf8Stop::CutOff);
            left.erase(0, converted.Bytes);
        }
        ASSERT_TRUE(left.empty());
        stream.Finish();
        const WideText expected = testing::LiteralTranslate(pairs, text, bWay);
        if (out.Text() != expected) {
            ADD_FAILURE() << testing::DescribeCase(pairs, text, bWay) << ": got '"
                          << Utf32ToUtf8(out.Text()) << "', expected '" << Utf32ToUtf8(expected)
                          << "'";
            ++failures;
        }
    }
}

// Keys in other scripts in parts and pieces of a few characters: a random few of a pool of
// characters in several scripts, on texts that mix them with Windows-1252 characters outside the
// key (U+0001 and U+00FF among them, whose bytes the symbols of the key's other characters take)
// and characters of the Basic Multilingual Plane and beyond it; and now and then a key of more
// distinct characters than a byte has room for, which goes wide. The streamed result must be the
// literal steps'.
TEST(StreamTranslation, KeysInOtherScriptsInPartsGiveTheLiteralSteps) {
    const std::u32string pool = U"ab \u00E9\u0436\u03BB\u16A0\U0001F600";
    const std::u32string others = U"c  \u0001\u00FF\u20AC\u4E2D\U0001F601";
    std::u32string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        many += c;
    const auto randomText = [](std::mt19937& rng, std::u32string_view alphabet, std::size_t most) {
        WideText text(std::uniform_int_distribution<std::size_t>(0, most)(rng), U' ');
        for (StreamWideChar& c : text)
            c = alphabet[rng() % alphabet.size()];
        return text;
    };
    const std::size_t pieceLengths[] = {1, 2, 3, 5, 8, 30};
    std::mt19937 rng(2603);
    int failures = 0;
    for (int i = 0; i < 6000 && failures < 5; ++i) {
        std::vector<CodePair> pairs;
        WideText text;
        if (i % 20 == 19) {
            // Every character of many in some pair; the texts meet the first few only.
            for (std::size_t n = 0; n < many.size(); ++n)
                pairs.push_back({many.substr(n % 30, 1 + n % 2), many.substr(n, 1)});
            text = randomText(rng, many.substr(0, 32) + U"  \U0001F601", 40);
        } else {
            // The space in no key text, so that pieces may end there.
            WideText alphabet;
            for (const char32_t c : pool) {
                if (c != U' ' && rng() % 2 == 0) alphabet += c;
            }
            if (alphabet.size() < 2) alphabet = pool.substr(3 + rng() % 4, 2);
            pairs.resize(1 + rng() % 6);
            for (CodePair& pair : pairs) {
                pair.FromText = randomText(rng, alphabet, rng() % 5 == 0 ? 5 : 3);
                pair.ToText = randomText(rng, alphabet, rng() % 5 == 0 ? 5 : 3);
                if (pair.ToText.empty() && i % 6 != 0) pair.ToText = alphabet.substr(0, 1);
            }
            text = randomText(rng, alphabet, 50);
            for (StreamWideChar& c : text) {
                if (rng() % 3 == 0) c = others[rng() % others.size()];
            }
        }
        const bool bWay = i % 2 == 0;
        if (!EveryWayAgrees(pairs, text, bWay, rng(), pieceLengths[(i / 2) % 6])) ++failures;
    }
}

// Long texts through keys of many pairs, in parts from one character to a megabyte, against the
// whole text's translation (itself checked against the literal steps): words between spaces
// and line ends, plain sides of one to four letters, coded sides shorter and longer.
TEST(StreamTranslation, LongTextsInPartsOfAnySizeComeOutAsWhole) {
    std::mt19937 rng(2602);
    const std::string_view letters = "abcd";
    std::vector<CodePair> key;
    for (std::size_t i = 0; i < 160; ++i) {
        key.push_back({Cp1252ToUtf32(RandomText(rng, letters, 3) + std::string(1, letters[i % 4])),
                       Cp1252ToUtf32(RandomText(rng, "0123456789", 5) + "#")});
    }
    const std::vector<CodePair> small = {{U"ab", U"x"}, {U"c", U"dd"}, {U"x", U"abc"}};
    std::string bytes;
    while (bytes.size() < std::size_t{5} << 18) {
        bytes += RandomText(rng, letters, 4);
        bytes += rng() % 10 == 0 ? "\r\n" : " ";
    }
    const std::size_t mostPerPart[] = {1, 100, 70000, std::size_t{1} << 20};
    for (const std::vector<CodePair>* pairs : {&std::as_const(key), &small}) {
        for (const bool bWay : {true, false}) {
            const std::string source = bWay ? bytes : TranslateWith(*pairs, bytes, true);
            const std::string expected = TranslateWith(*pairs, source, bWay);
            // One part in three wide, with a character outside the set at its front.
            WideText wideSource = WideOf(source);
            for (std::size_t at = 0; at < wideSource.size(); at += 30000)
                wideSource[at] = at % 60000 == 0 ? kOutsideTheSet : kEmoji;
            const WideText wideExpected = TranslateWith(*pairs, StreamWideView(wideSource), bWay);
            for (const std::size_t most : mostPerPart) {
                SCOPED_TRACE(std::to_string(pairs->size()) + " pairs, " +
                             (bWay ? "encode" : "decode") + ", parts up to " +
                             std::to_string(most));
                // Parts of one character at a time take a while; 64 KB of text will do.
                const std::size_t length = most == 1 ? std::size_t{64} << 10 : source.size();
                const WideText narrowGot =
                    Streamed(*pairs, bWay, WideOf(source.substr(0, length)),
                             RandomParts(rng, length, most), StreamTranslation::kPieceLength);
                const std::string narrowExpected =
                    length == source.size() ? expected
                                            : TranslateWith(*pairs, source.substr(0, length), bWay);
                EXPECT_TRUE(narrowGot == WideOf(narrowExpected));
                if (most == 1) continue;
                const WideText wideGot =
                    Streamed(*pairs, bWay, wideSource, RandomParts(rng, wideSource.size(), most),
                             StreamTranslation::kPieceLength);
                EXPECT_TRUE(wideGot == wideExpected);
            }
        }
    }
}

// Text that holds no place to cut is held until a cut comes or the text ends; once it can be
// cut, never more than a piece and a part, and half as much again, is held.
TEST(StreamTranslation, HoldsTextOnlyUntilItCanBeCut) {
    const std::vector<CodePair> pairs = {{U"a", U"b"}, {U"ba", U"c"}};
    constexpr std::size_t kPiece = 64;
    Collected out;
    StreamTranslation stream(pairs, true, out, kPiece);
    const std::string uncut(10000, 'a');
    for (std::size_t at = 0; at < uncut.size(); at += 100)
        stream.Put(std::string_view(uncut).substr(at, 100));
    EXPECT_EQ(stream.Held(), uncut.size());
    EXPECT_TRUE(out.Text().empty());
    // A space is in no search text: the text may be cut behind one.
    const std::string cuttable = "ab ba a  aab ";
    bool wentOut = false;
    std::size_t mostHeld = 0;
    for (int n = 0; n < 2000; ++n) {
        stream.Put(std::string_view(cuttable));
        if (wentOut) mostHeld = std::max(mostHeld, stream.Held());
        wentOut = wentOut || stream.Held() < uncut.size();
    }
    EXPECT_TRUE(wentOut);
    EXPECT_LE(mostHeld, 3 * (kPiece + cuttable.size()) / 2);
    stream.Finish();
    std::string whole = uncut;
    for (int n = 0; n < 2000; ++n)
        whole += cuttable;
    EXPECT_TRUE(out.Text() == WideOf(TranslateWith(pairs, whole, true)));
}

TEST(StreamTranslation, EmptyTextsAndKeys) {
    const struct {
        std::vector<CodePair> Pairs;
        std::vector<std::string> Parts;
        std::string Expected;
    } cases[] = {
        {{{U"a", U"b"}}, {}, ""},
        {{{U"a", U"b"}}, {"", "", ""}, ""},
        {{}, {"abc", " ", "d"}, "abc d"},
        // The search goes on one character behind where an 'a' was taken away.
        {{{U"", U"x"}, {U"a", U""}}, {"a", "ab", "a"}, "ab"},
    };
    for (const auto& c : cases) {
        Collected out;
        StreamTranslation stream(c.Pairs, true, out, 2);
        for (const std::string& part : c.Parts)
            stream.Put(std::string_view(part));
        stream.Finish();
        EXPECT_TRUE(out.Text() == WideOf(c.Expected)) << Utf32ToUtf8(out.Text());
    }
}

}  // namespace
}  // namespace glyphix
