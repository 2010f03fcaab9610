#include "cli/translation_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "tests/support/byte_pairs.h"

namespace glyphix::cli {
namespace {

// Gives text in reads of the lengths drawn from rng, from 1 to most bytes.
ByteReader ReadsOf(std::string_view text, std::mt19937& rng, std::size_t most) {
    return [text, &rng, most](char* buffer, std::size_t length) mutable -> Result<std::size_t> {
        const std::size_t wanted = std::uniform_int_distribution<std::size_t>(1, most)(rng);
        const std::size_t count = std::min({length, wanted, text.size()});
        std::copy_n(text.data(), count, buffer);
        text.remove_prefix(count);
        return count;
    };
}

struct Translated {
    Result<void> Status;
    std::string Bytes;
};

Translated TranslateInReads(const std::vector<CodePair>& pairs, bool bWay, bool raw,
                            std::string_view text, std::size_t mostPerRead,
                            std::size_t bufferLength, std::mt19937& rng) {
    Translated out{Result<void>(), ""};
    out.Status = TranslateStream(
        pairs, bWay, raw, "input", ReadsOf(text, rng, mostPerRead),
        [&out](std::string_view bytes) -> Result<void> {
            out.Bytes += bytes;
            return {};
        },
        bufferLength);
    return out;
}

// A key of the 8-bit set, and one beyond it, which takes UTF-8 straight to its symbols.
const std::vector<CodePair> kKeys[] = {
    testing::PairsOfBytes({{"\xE9t\xE9", "\x80"}, {"e", "3"}, {"\x80", "E"}}),
    {{U"\u0436", U"\u20AC"}, {U"e", U"\u0436\u0436"}, {U"\u20AC", U"E"}},
};

// UTF-8 of characters of every length, in and outside the 8-bit set, read a few bytes at a time
// so that sequences are split across reads, comes out as the whole text's translation.
TEST(TranslationStream, Utf8SplitAcrossReadsComesOutAsWhole) {
    const std::string_view pieces[] = {
        "\xC3\xA9t\xC3\xA9 ", "\xE2\x82\xAC", "e",   " ", "\xE4\xB8\xAD",
        "\xF0\x9F\x98\x80",   "\xD0\xB6",     "abc", "\n"};
    std::mt19937 rng(26);
    for (int round = 0; round < 600; ++round) {
        const std::vector<CodePair>& pairs = kKeys[round % 2];
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, 200)(rng);
        for (int i = 0; i < count; ++i)
            text += pieces[rng() % std::size(pieces)];
        for (const bool bWay : {true, false}) {
            const Result<std::u32string> points = Utf8ToUtf32(text);
            ASSERT_TRUE(points);
            const std::string expected = Utf32ToUtf8(TranslateWith(pairs, *points, bWay));
            const std::size_t most = std::uniform_int_distribution<std::size_t>(1, 9)(rng);
            const std::size_t buffer = std::uniform_int_distribution<std::size_t>(1, 40)(rng);
            const Translated got = TranslateInReads(pairs, bWay, false, text, most, buffer, rng);
            ASSERT_TRUE(got.Status) << got.Status.error().Message;
            EXPECT_EQ(got.Bytes, expected) << ::testing::PrintToString(text);
        }
    }
}

TEST(TranslationStream, RawBytesInReadsComeOutAsWhole) {
    const std::vector<CodePair> pairs =
        testing::PairsOfBytes({{"ab", "\xFF"}, {"\xFF", "c"}, {"b", ""}});
    std::mt19937 rng(27);
    for (int round = 0; round < 300; ++round) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 300)(rng), ' ');
        for (char& c : text)
            c = "ab \xFF\xC3"[rng() % 5];
        const Translated got = TranslateInReads(pairs, true, true, text, 7, 16, rng);
        ASSERT_TRUE(got.Status);
        EXPECT_EQ(got.Bytes, TranslateWith(pairs, text, true));
    }
}

// However the reads split the text, invalid UTF-8 is named at the offset of its first byte, and
// what came before it has been translated and written.
TEST(TranslationStream, InvalidUtf8IsNamedAtItsOffsetWhereverTheReadsEnd) {
    for (const std::vector<CodePair>& pairs :
         {testing::PairsOfBytes({{"e", "3"}}), std::vector<CodePair>{{U"e", U"\u0436"}}}) {
        const struct {
            std::string Text;
            std::size_t Offset;
        } cases[] = {
            {std::string(100, 'e') + "\xFF" + "eee", 100},
            {"\xE4\xB8\xAD" + std::string(50, 'e') + "\xE4\xB8z", 53},
            // Cut off by the text's end: more reads could have mended it, but none come.
            {std::string(70, ' ') + "\xF0\x9F\x98", 70},
            {"\xC3\xA9\xED\xA0\x80", 2},
        };
        std::mt19937 rng(28);
        for (const auto& c : cases) {
            for (const std::size_t most : {1u, 2u, 5u, 1000u}) {
                SCOPED_TRACE(::testing::PrintToString(c.Text) + " in reads of up to " +
                             std::to_string(most));
                const Translated got = TranslateInReads(pairs, true, false, c.Text, most, 8, rng);
                ASSERT_FALSE(got.Status);
                EXPECT_EQ(got.Status.error().Message,
                          "input: invalid UTF-8 at byte " + std::to_string(c.Offset));
                // The result of the text in front of the bad byte, as far as it could be cut.
                const Result<std::u32string> front = Utf8ToUtf32(c.Text.substr(0, c.Offset));
                ASSERT_TRUE(front);
                const std::string whole = Utf32ToUtf8(TranslateWith(pairs, *front, true));
                EXPECT_EQ(got.Bytes, whole.substr(0, got.Bytes.size()));
            }
        }
    }
}

// A failed read or write ends the translation with its error, and nothing is written after a
// failed write.
TEST(TranslationStream, FailedReadsAndWritesEndIt) {
    const std::vector<CodePair> pairs = testing::PairsOfBytes({{"e", "3"}});
    const std::string text(5000, 'e');
    std::size_t reads = 0;
    const Result<void> readFailed = TranslateStream(
        pairs, true, false, "input",
        [&reads](char* buffer, std::size_t length) -> Result<std::size_t> {
            if (++reads == 3) return Error{"can't read input: Input/output error"};
            std::fill_n(buffer, std::min<std::size_t>(length, 10), ' ');
            return std::min<std::size_t>(length, 10);
        },
        [](std::string_view) -> Result<void> { return {}; }, 16);
    ASSERT_FALSE(readFailed);
    EXPECT_EQ(readFailed.error().Message, "can't read input: Input/output error");

    std::mt19937 rng(29);
    std::size_t writes = 0;
    const Result<void> writeFailed = TranslateStream(
        pairs, true, false, "input", ReadsOf(text, rng, 100),
        [&writes](std::string_view) -> Result<void> {
            ++writes;
            return Error{"can't write output: No space left on device"};
        },
        64);
    ASSERT_FALSE(writeFailed);
    EXPECT_EQ(writeFailed.error().Message, "can't write output: No space left on device");
    EXPECT_EQ(writes, 1u);
}

}  // namespace
}  // namespace glyphix::cli
