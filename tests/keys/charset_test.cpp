/*
 * Checks the conversions among Windows-1252 bytes, UTF-8, UTF-16 and UTF-32 against literal
 * expected values and by round trips. Two policies are pinned. Malformed UTF-8 and characters
 * without a byte are refused with an exact message, while lone surrogates and values beyond
 * U+10FFFF in UTF-16 or UTF-32 input become U+FFFD. The messages count differently: a refused
 * character by its position in characters from 1, a malformed sequence by its byte offset from 0.
 */
#include "keys/charset.h"

#include <gtest/gtest.h>

#include <set>

namespace glyphix {
namespace {

std::string AllBytes() {
    std::string bytes;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(Charset, EveryByteMapsToItsOwnCharacterAndBack) {
    std::set<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char16_t character = Cp1252ToUnicode(static_cast<unsigned char>(b));
        // The second byte to claim a character fails here by its number, which a failed round trip
        // alone would not explain.
        EXPECT_TRUE(seen.insert(character).second) << "byte " << b << " shares its character";
        const std::optional<unsigned char> back = UnicodeToCp1252(character);
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }

    // All 256 bytes go through as one string, the NUL at its front included, so a conversion that
    // stopped at a NUL would lose everything.
    const std::string bytes = AllBytes();
    const Result<std::string> viaUtf8 = Utf8ToCp1252(Cp1252ToUtf8(bytes));
    ASSERT_TRUE(viaUtf8) << viaUtf8.error().Message;
    EXPECT_EQ(*viaUtf8, bytes);
    const Result<std::string> viaUtf16 = Utf16ToCp1252(Cp1252ToUtf16(bytes));
    ASSERT_TRUE(viaUtf16) << viaUtf16.error().Message;
    EXPECT_EQ(*viaUtf16, bytes);
}

TEST(Charset, HighBytesFollowWindows1252) {
    // Windows-1252 assigns nothing to 0x81, 0x8D, 0x8F, 0x90 and 0x9D; here they stand for the
    // control characters of the same number, which keeps the mapping reversible. 0x7F and 0xA0 sit
    // just outside 0x80 to 0x9F, the range where the set departs from Latin-1.
    const struct {
        unsigned char Byte;
        char16_t Character;
    } cases[] = {
        {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'},
        {0x90, u'\u0090'}, {0x93, u'\u201C'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'},
        {0x7F, u'\u007F'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1252ToUnicode(c.Byte), c.Character) << int{c.Byte};
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Charset, RefusesCharactersOutsideTheSetNamingThem) {
    // U+0080 has no byte: 0x80 is the euro sign.
    EXPECT_FALSE(UnicodeToCp1252(0x0080).has_value());
    EXPECT_FALSE(UnicodeToCp1252(0x4E2D).has_value());

    // The refused character starts at byte offset 2 and is three bytes long, but it is the third
    // character, so the message says position 3.
    const Result<std::string> fromUtf8 = Utf8ToCp1252("ab\xE4\xB8\xAD");
    ASSERT_FALSE(fromUtf8);
    EXPECT_EQ(fromUtf8.error().Message,
              "the character U+4E2D at position 3 can't be written in Windows-1252");

    // A surrogate pair counts as one character.
    const Result<std::string> fromUtf16 = Utf16ToCp1252(u"\U0001F600x\u4E2D");
    ASSERT_FALSE(fromUtf16);
    EXPECT_EQ(fromUtf16.error().Message,
              "the character U+1F600 at position 1 can't be written in Windows-1252");
}

// The offset is that of the sequence's first byte, not of the byte that proves it wrong. In the
// last case é takes two bytes and the euro sign three, so the cut sequence starts at 5.
TEST(Charset, InvalidUtf8IsReportedAtTheByteWhereItStarts) {
    const struct {
        const char* Label;
        std::string_view Bytes;
        int Offset;
    } cases[] = {
        {"stray continuation byte", "abc\x80", 3},
        {"byte never used", "\xFF", 0},
        {"overlong two-byte form", "x\xC0\xAF", 1},
        {"overlong three-byte form", "a\xE0\x80\x80", 1},
        {"encoded surrogate", "xy\xED\xA0\x80", 2},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"sequence cut by the end", "abcd\xE4\xB8", 4},
        {"sequence cut by a plain byte", "\xE4\xB8z", 0},
        {"error after valid multibyte text", "\xC3\xA9\xE2\x82\xAC\xC3", 5},
    };
    for (const auto& c : cases) {
        const std::string expected = "invalid UTF-8 at byte " + std::to_string(c.Offset);
        // The three decoders must give the same message for the same bytes. The one to
        // Windows-1252 must report the malformed sequence too, not a character that has no byte.
        const Result<std::u16string> utf16 = Utf8ToUtf16(c.Bytes);
        ASSERT_FALSE(utf16) << c.Label;
        EXPECT_EQ(utf16.error().Message, expected) << c.Label;
        const Result<std::u32string> utf32 = Utf8ToUtf32(c.Bytes);
        ASSERT_FALSE(utf32) << c.Label;
        EXPECT_EQ(utf32.error().Message, expected) << c.Label;
        const Result<std::string> bytes = Utf8ToCp1252(c.Bytes);
        ASSERT_FALSE(bytes) << c.Label;
        EXPECT_EQ(bytes.error().Message, expected) << c.Label;
    }
}

TEST(Charset, Utf8AndUtf16ConvertBothWays) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, é, €, U+1F600
    const Result<std::u16string> utf16 = Utf8ToUtf16(utf8);
    ASSERT_TRUE(utf16) << utf16.error().Message;
    // One, two, three and four bytes of UTF-8 become five UTF-16 units, as U+1F600 takes a
    // surrogate pair.
    EXPECT_EQ(*utf16, u"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(*utf16), utf8);

    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t{0xD800}, u'b', char16_t{0xDC00}}),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(Charset, CodePointsConvertToAndFromUtf8AndUtf16) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, é, €, U+1F600
    const std::u32string codePoints = U"a\u00E9\u20AC\U0001F600";
    const Result<std::u32string> fromUtf8 = Utf8ToUtf32(utf8);
    ASSERT_TRUE(fromUtf8) << fromUtf8.error().Message;
    EXPECT_EQ(*fromUtf8, codePoints);
    EXPECT_EQ(Utf32ToUtf8(codePoints), utf8);
    EXPECT_EQ(Utf16ToUtf32(u"a\u00E9\u20AC\U0001F600"), codePoints);
    EXPECT_EQ(Utf32ToUtf16(codePoints), u"a\u00E9\u20AC\U0001F600");

    // What no code point is becomes U+FFFD: a lone surrogate in UTF-16 (either half, at the
    // end too), a surrogate or a value beyond U+10FFFF in UTF-32.
    EXPECT_EQ(Utf16ToUtf32(std::u16string{char16_t{0xDC00}, u'a', char16_t{0xD800}}),
              U"\uFFFDa\uFFFD");
    const std::u32string invalid{U'a', char32_t{0xD800}, char32_t{0x110000}};
    EXPECT_EQ(Utf32ToUtf16(invalid), u"a\uFFFD\uFFFD");
    EXPECT_EQ(Utf32ToUtf8(invalid), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace glyphix
