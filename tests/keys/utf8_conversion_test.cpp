/*
 * Compares the appending converters between UTF-8, Windows-1252 and wide text with the plain ones
 * of charset.h. Most tests run on random text from fixed seeds, so a failing round comes again
 * with the same standard library, and SCOPED_TRACE prints the text where UTF-8 is the input. A
 * conversion from UTF-8 reports how many bytes it took and why it stopped, and what it appended
 * must match exactly those bytes. The last test relies on that to convert a text piece by piece.
 */
#include "keys/utf8_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "keys/charset.h"

namespace glyphix {
namespace {

// Random UTF-8 made of ASCII runs of every length around the 16-byte blocks, characters of each
// UTF-8 length inside and outside the 8-bit set, and, when asked, ill-formed bytes.
std::string RandomUtf8(std::mt19937& random, bool withInvalid) {
    static const std::vector<std::string_view> kCharacters = {
        "\xC3\xA9",          // é, in the 8-bit set
        "\xE2\x82\xAC",      // €, in the 8-bit set at 0x80
        "\xC2\x81",          // U+0081, in the 8-bit set at 0x81
        "\xC2\x80",          // U+0080, outside it
        "\xD0\xB6",          // ж
        "\xE4\xB8\xAD",      // 中
        "\xF0\x9F\x98\x80",  // 😀
        "\x7F",
    };
    // Stray and impossible bytes, an overlong form, a surrogate, a value above U+10FFFF and two
    // sequences that break off. Parts that meet can mend each other: E4 B8 followed by 80 is
    // U+4E00. A text with such parts may therefore be valid, and the tests must ask the plain
    // conversion instead of expecting an error.
    static const std::vector<std::string_view> kInvalid = {
        "\x80", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE4\xB8", "\xF4\x90\x80\x80", "\xF0\x9F",
    };
    std::string text;
    // No parts at all gives the empty text.
    const int parts = std::uniform_int_distribution<int>(0, 12)(random);
    for (int p = 0; p < parts; ++p) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        // Of the ten kinds five are ASCII runs, four are characters and one is ill-formed; without
        // withInvalid that last one is a character too. Runs of up to 40 bytes can hold two whole
        // 16-byte blocks and a rest.
        if (kind < 5) {
            const int length = std::uniform_int_distribution<int>(0, 40)(random);
            for (int i = 0; i < length; ++i)
                text.push_back(
                    static_cast<char>(std::uniform_int_distribution<int>(0, 127)(random)));
        } else if (kind < 9 || !withInvalid) {
            text += kCharacters[std::uniform_int_distribution<std::size_t>(
                0, kCharacters.size() - 1)(random)];
        } else {
            text += kInvalid[std::uniform_int_distribution<std::size_t>(
                0, kInvalid.size() - 1)(random)];
        }
    }
    return text;
}

// Code points from UTF-16, a lone surrogate kept as its own value.
std::u32string CodePointsOf(std::u16string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bound is tested before text[i + 1] is read, so a high surrogate at the very end is
        // kept as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second unit is then
            // stepped over.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        points.push_back(c);
    }
    return points;
}

TEST(Utf8Conversion, ToEightBitGivesThePlainConversionOrStopsWhereItFails) {
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        const std::string utf8 = RandomUtf8(random, true);
        SCOPED_TRACE(::testing::PrintToString(utf8));
        // Text that is already there shows that the converter appends and leaves the earlier
        // content alone.
        std::string fast = "kept";
        const Utf8Converted converted = AppendUtf8AsCp1252(utf8, fast);
        const Result<std::string> plain = Utf8ToCp1252(utf8);
        if (converted.Stop == Utf8Stop::End) {
            ASSERT_TRUE(plain) << plain.error().Message;
            EXPECT_EQ(fast, "kept" + *plain);
            EXPECT_EQ(converted.Bytes, utf8.size());
            continue;
        }
        EXPECT_FALSE(plain);
        // The bytes before the stop must convert without an error, so the stop can't lie inside a
        // character, and the output must hold just those.
        const Result<std::string> before = Utf8ToCp1252(utf8.substr(0, converted.Bytes));
        ASSERT_TRUE(before) << before.error().Message;
        EXPECT_EQ(fast, "kept" + *before);
        const Result<std::u16string> wide = Utf8ToUtf16(utf8);
        if (converted.Stop == Utf8Stop::NotInCharset) {
            char32_t character = 0;
            // Stopping for the charset is right only if a well-formed character stands at that
            // byte and has no Windows-1252 code. Nothing is asked of the whole text, since
            // ill-formed bytes may still follow.
            EXPECT_GT(DecodeUtf8Sequence(utf8, converted.Bytes, character), 0u);
            EXPECT_FALSE(UnicodeToCp1252(character).has_value());
        } else {
            // Here the stop is Invalid or CutOff. Everything before it was valid, so the plain
            // conversion to UTF-16 must fail at the same byte.
            ASSERT_FALSE(wide);
            EXPECT_EQ(wide.error().Message, InvalidUtf8At(converted.Bytes).Message);
        }
    }
}

TEST(Utf8Conversion, ToWideGivesThePlainConversionOrStopsAtTheSameByte) {
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        const std::string utf8 = RandomUtf8(random, true);
        SCOPED_TRACE(::testing::PrintToString(utf8));
        std::u16string units = u"kept";
        std::u32string points = U"kept";
        const Utf8Converted toUnits = AppendUtf8AsWide(utf8, units);
        const Utf8Converted toPoints = AppendUtf8AsWide(utf8, points);
        EXPECT_EQ(toUnits.Bytes, toPoints.Bytes);
        EXPECT_EQ(toUnits.Stop, toPoints.Stop);
        // Wide text can hold every character, so this stop belongs to the 8-bit conversion alone.
        EXPECT_NE(toUnits.Stop, Utf8Stop::NotInCharset);
        const Result<std::u16string> plain = Utf8ToUtf16(utf8);
        const Result<std::u16string> before = Utf8ToUtf16(utf8.substr(0, toUnits.Bytes));
        ASSERT_TRUE(before) << before.error().Message;
        EXPECT_EQ(units, u"kept" + *before);
        // The plain conversion gives UTF-16, so its surrogate pairs are joined before they are
        // compared with UTF-32.
        EXPECT_EQ(points, U"kept" + CodePointsOf(*before));
        if (toUnits.Stop == Utf8Stop::End) {
            ASSERT_TRUE(plain) << plain.error().Message;
            EXPECT_EQ(toUnits.Bytes, utf8.size());
        } else {
            ASSERT_FALSE(plain);
            EXPECT_EQ(plain.error().Message, InvalidUtf8At(toUnits.Bytes).Message);
        }
    }
}

TEST(Utf8Conversion, BackToUtf8GivesThePlainConversion) {
    std::mt19937 random(13);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        std::u16string units;
        const int length = std::uniform_int_distribution<int>(0, 70)(random);
        for (int i = 0; i < length; ++i) {
            // Mostly ASCII, so that runs of 16 and more occur, and every other value too.
            const bool ascii = std::uniform_int_distribution<int>(0, 3)(random) != 0;
            const int high = ascii ? 127 : 255;
            // One round builds two unrelated inputs of the same length, bytes for the 8-bit form
            // and units for the wide ones.
            bytes.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, high)(random)));
            const int unitHigh = ascii ? 127 : 0xFFFF;
            units.push_back(
                static_cast<char16_t>(std::uniform_int_distribution<int>(0, unitHigh)(random)));
        }
        std::string fromBytes = "kept";
        AppendCp1252AsUtf8(bytes, fromBytes);
        EXPECT_EQ(fromBytes, "kept" + Cp1252ToUtf8(bytes));
        // Random units hold lone surrogates and pairs; both forms write U+FFFD for the former.
        std::string fromUnits = "kept";
        AppendWideAsUtf8(std::u16string_view(units), fromUnits);
        EXPECT_EQ(fromUnits, "kept" + Utf16ToUtf8(units));
        std::string fromPoints = "kept";
        AppendWideAsUtf8(std::u32string_view(CodePointsOf(units)), fromPoints);
        // CodePointsOf joins pairs and keeps lone surrogates, so both wide forms get the same text
        // and must write the same bytes.
        EXPECT_EQ(fromPoints, fromUnits);
    }
    std::string beyond;
    // A \x escape is used because \U can't name a value above U+10FFFF. The result holds EF BF BD,
    // which is U+FFFD, in its place.
    AppendWideAsUtf8(std::u32string_view(U"a\x110000z"), beyond);
    EXPECT_EQ(beyond, "a\xEF\xBF\xBDz");
}

TEST(Utf8Conversion, AnEndInsideASequenceWaitsForMoreWhereMoreCanMendIt) {
    // CutOff means that some next byte could still complete the sequence. After E0 the second byte
    // must be A0 to BF, so E0 A0 can go on and E0 80 can't; F5 can't begin a sequence at all.
    const struct {
        std::string_view Bytes;
        Utf8Stop Stop;
    } cases[] = {
        {"ab\xC2", Utf8Stop::CutOff},
        {"ab\xE4\xB8", Utf8Stop::CutOff},
        {"ab\xF0\x9F\x98", Utf8Stop::CutOff},
        {"ab\xE0\xA0", Utf8Stop::CutOff},
        {"ab\xE0", Utf8Stop::CutOff},
        {"ab\xF0", Utf8Stop::CutOff},
        {"ab\xE4z", Utf8Stop::Invalid},
        {"ab\xE0\x80", Utf8Stop::Invalid},  // overlong whatever follows
        {"ab\xED\xA0", Utf8Stop::Invalid},  // a surrogate whatever follows
        {"ab\xF4\x90", Utf8Stop::Invalid},  // above U+10FFFF
        {"ab\xF5", Utf8Stop::Invalid},
        {"ab\x80", Utf8Stop::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Bytes)));
        std::string narrow;
        const Utf8Converted toNarrow = AppendUtf8AsCp1252(c.Bytes, narrow);
        EXPECT_EQ(toNarrow.Stop, c.Stop);
        // The count stops before the sequence, not at the end of the input, so a caller can keep
        // the unfinished bytes and put more behind them.
        EXPECT_EQ(toNarrow.Bytes, 2u);
        EXPECT_EQ(narrow, "ab");
        std::u32string wide;
        const Utf8Converted toWide = AppendUtf8AsWide(c.Bytes, wide);
        EXPECT_EQ(toWide.Stop, c.Stop);
        EXPECT_EQ(toWide.Bytes, 2u);
    }
}

// Converts utf8 in buffers of the given lengths, as a stream does: what a buffer leaves cut off
// goes in front of the next, and the stream's end makes it invalid.
template <typename Text, typename Convert>
Utf8Converted ConvertInBuffers(std::string_view utf8, const std::vector<std::size_t>& lengths,
                               Text& out, Convert convert) {
    // Holds what isn't converted yet. With C3 and A9 in two buffers, the first call takes 0 bytes
    // and leaves C3 here, and the second sees C3 A9 and takes 2.
    std::string pending;
    std::size_t passed = 0;  // bytes of utf8 before pending
    std::size_t next = 0;
    for (const std::size_t length : lengths) {
        // substr shortens a length that runs past the end, and next grows by what was really
        // taken, so next can't pass the end of utf8, where substr would throw.
        const std::string_view buffer = utf8.substr(next, length);
        next += buffer.size();
        pending += buffer;
        const Utf8Converted converted = convert(pending, out);
        // CutOff is no failure in the middle of a stream. For other stops the position in pending
        // is turned into one in the whole text.
        if (converted.Stop != Utf8Stop::End && converted.Stop != Utf8Stop::CutOff)
            return {passed + converted.Bytes, converted.Stop};
        passed += converted.Bytes;
        pending.erase(0, converted.Bytes);
    }
    // No more bytes will come, so the unfinished sequence is invalid, and passed is the offset of
    // its first byte. The lengths must cover the text for this to hold.
    if (!pending.empty()) return {passed, Utf8Stop::Invalid};
    return {passed, Utf8Stop::End};
}

TEST(Utf8Conversion, TextInBuffersConvertsAsWholeWhereverTheBuffersEnd) {
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        std::string utf8 = RandomUtf8(random, round % 3 == 0);
        SCOPED_TRACE(::testing::PrintToString(utf8));
        std::vector<std::size_t> lengths;
        // Lengths are drawn until they cover the text; the last may reach past its end. A length
        // of 0 is allowed and converts what is pending once more without new bytes. An empty text
        // gets no buffers.
        for (std::size_t covered = 0; covered < utf8.size();) {
            lengths.push_back(std::uniform_int_distribution<std::size_t>(0, 20)(random));
            covered += lengths.back();
        }

        std::string narrowWhole;
        const Utf8Converted whole = AppendUtf8AsCp1252(utf8, narrowWhole);
        std::string narrow;
        const Utf8Converted streamed = ConvertInBuffers(
            utf8, lengths, narrow,
            [](std::string_view in, std::string& out) { return AppendUtf8AsCp1252(in, out); });
        EXPECT_EQ(narrow, narrowWhole);
        EXPECT_EQ(streamed.Bytes, whole.Bytes);
        // The whole text cut off at its end is as invalid as the stream that ends there.
        EXPECT_EQ(streamed.Stop, whole.Stop == Utf8Stop::CutOff ? Utf8Stop::Invalid : whole.Stop);

        std::u32string wideWhole;
        const Utf8Converted wholeWide = AppendUtf8AsWide(utf8, wideWhole);
        std::u32string wide;
        const Utf8Converted streamedWide = ConvertInBuffers(
            utf8, lengths, wide,
            [](std::string_view in, std::u32string& out) { return AppendUtf8AsWide(in, out); });
        EXPECT_EQ(wide, wideWhole);
        EXPECT_EQ(streamedWide.Bytes, wholeWide.Bytes);
    }
}

}  // namespace
}  // namespace glyphix
