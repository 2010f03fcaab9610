#include "keys/charset.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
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

// Windows-1252 byte by byte as two independent sources give it, iconv's CP1252 and python3's
// cp1252 codec, which agree on every byte; written out once from
//   python3 -c "print([hex(ord(bytes([b]).decode('cp1252'))) for b in range(256)])"
// The five bytes both leave undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) hold the C1 control of the
// same value, the character this program gives them.
constexpr std::array<char16_t, 256> kWindows1252 = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 0x00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 0x08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 0x10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 0x78
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 0xC8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 0xE8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // 0xF8
};

TEST(Charset, EveryByteIsTheCharacterOfWindows1252) {
    for (std::size_t b = 0; b < kWindows1252.size(); ++b)
        EXPECT_EQ(int{Cp1252ToUnicode(static_cast<unsigned char>(b))}, int{kWindows1252[b]})
            << "byte " << b;
    // And no other character has a byte: every code point, surrogates and beyond the last too.
    std::map<char32_t, std::size_t> byteOf;
    for (std::size_t b = 0; b < kWindows1252.size(); ++b)
        byteOf[kWindows1252[b]] = b;
    for (char32_t c = 0; c <= 0x110000; ++c) {
        const std::optional<unsigned char> byte = UnicodeToCp1252(c);
        const auto known = byteOf.find(c);
        if (known == byteOf.end()) {
            ASSERT_FALSE(byte.has_value()) << CodePointName(c) << " has a byte";
        } else {
            ASSERT_TRUE(byte.has_value()) << CodePointName(c) << " has none";
            ASSERT_EQ(std::size_t{*byte}, known->second) << CodePointName(c);
        }
    }
    // The conversions of whole texts agree with the table, both ways, in every form.
    const std::string bytes = AllBytes();
    std::u16string utf16;
    for (const char16_t c : kWindows1252)
        utf16 += c;
    EXPECT_TRUE(Cp1252ToUtf16(bytes) == utf16);
    EXPECT_TRUE(Cp1252ToUtf32(bytes) == Utf16ToUtf32(utf16));
    EXPECT_EQ(Cp1252ToUtf8(bytes), Utf16ToUtf8(utf16));
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    const Result<std::string> fromUtf32 = Utf32ToCp1252(Utf16ToUtf32(utf16));
    ASSERT_TRUE(fromUtf32) << fromUtf32.error().Message;
    EXPECT_EQ(*fromUtf32, bytes);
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
