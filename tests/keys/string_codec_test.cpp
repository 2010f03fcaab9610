/*
 * Checks the coding of text as numbers and back. A character's code is its character code less the
 * number of characters after it, times the factor; decoding divides by the factor and adds that
 * number again, and so depends on where the array ends. A CodeArray is given as the index of its
 * first element and then its elements, and text starts at index 0. The helpers below let the cases
 * be written as Windows-1252 bytes, while the codec itself works on UTF-32.
 */
#include "keys/string_codec.h"

#include <gtest/gtest.h>

#include "keys/charset.h"

namespace glyphix {
namespace {

// Most cases are written as Windows-1252 bytes, whose codes are the bytes themselves.
Result<CodeArray> EncodeBytes(std::string_view cp1252, std::int16_t factor) {
    return EncodeString(Cp1252ToUtf32(cp1252), factor);
}

Result<std::string> DecodeBytes(const CodeArray& codes, std::int16_t factor) {
    Result<std::u32string> text = DecodeString(codes, factor);
    // The decoder's error goes through as it is, because the refusal tests compare its message.
    if (!text) return text.error();
    return Utf32ToCp1252(*text);
}

// ASSERT can't be used in a function that returns a value, so a failure is recorded with EXPECT
// and an empty CodeArray is returned; reading *codes without a value is avoided.
CodeArray Encoded(std::string_view text, std::int16_t factor) {
    Result<CodeArray> codes = EncodeBytes(text, factor);
    EXPECT_TRUE(codes) << codes.error().Message;
    return codes ? *codes : CodeArray{};
}

CodeArray EncodedWide(std::u32string_view text, std::int16_t factor) {
    Result<CodeArray> codes = EncodeString(text, factor);
    EXPECT_TRUE(codes) << codes.error().Message;
    return codes ? *codes : CodeArray{};
}

TEST(StringCodec, EmptyTextIsOneZeroAtIndexMinusOneUnderAnyFactor) {
    // The only element is at index -1, so there is nothing to decode at index 0 or above. That is
    // why even factor 0 is accepted here, while the same 0 at index 0 is refused under it.
    const CodeArray emptyShape{-1, {0}};
    for (const std::int16_t factor :
         std::initializer_list<std::int16_t>{0, 1, -1, 2, 13, 32767, -32768}) {
        EXPECT_EQ(Encoded("", factor), emptyShape) << "factor " << factor;
        const Result<std::string> decoded = DecodeBytes(emptyShape, factor);
        ASSERT_TRUE(decoded) << "factor " << factor << ": " << decoded.error().Message;
        EXPECT_EQ(*decoded, "");
    }
}

TEST(StringCodec, EncodesEachCharacterLessTheCharactersAfterItTimesTheFactor) {
    // "hi" under 2: h is 104 with one character after it, (104 - 1) * 2 = 206; i is 105 with none,
    // 105 * 2 = 210. Two NULs under 3 give (0 - 1) * 3 = -3 and 0; their length is given because a
    // plain literal would end at the first NUL.
    const struct {
        std::string_view Text;
        std::int16_t Factor;
        std::vector<std::int32_t> Codes;
    } cases[] = {
        {"hi", 2, {206, 210}},
        {"hi", -2, {-206, -210}},
        {"A", 13, {845}},
        {"\xFF", 1, {255}},
        {std::string_view("\0\0", 2), 3, {-3, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encoded(c.Text, c.Factor), (CodeArray{0, c.Codes}))
            << c.Text << " under " << c.Factor;
        const Result<std::string> decoded = DecodeBytes(CodeArray{0, c.Codes}, c.Factor);
        ASSERT_TRUE(decoded) << decoded.error().Message;
        EXPECT_EQ(*decoded, c.Text);
    }
}

TEST(StringCodec, HundredLettersUnderFactorOneRunFromMinusTwoToNinetySeven) {
    std::vector<std::int32_t> expected;
    // 'a' is 97 and the first of the hundred has 99 characters after it: 97 - 99 = -2. The last
    // has none and keeps 97.
    for (std::int32_t code = -2; code <= 97; ++code)
        expected.push_back(code);
    EXPECT_EQ(Encoded(std::string(100, 'a'), 1), (CodeArray{0, expected}));
}

TEST(StringCodec, EveryByteRoundTripsUnderNonZeroFactors) {
    // 512 bytes, every value once in the rising half and once in the falling one, so each is coded
    // with two different counts of characters after it.
    std::string text;
    for (int b = 0; b < 256; ++b)
        text.push_back(static_cast<char>(b));
    for (int b = 255; b >= 0; --b)
        text.push_back(static_cast<char>(b));
    for (const std::int16_t factor :
         std::initializer_list<std::int16_t>{1, -1, 2, 11, 13, -7, 32767, -32768}) {
        const Result<std::string> decoded = DecodeBytes(Encoded(text, factor), factor);
        ASSERT_TRUE(decoded) << "factor " << factor << ": " << decoded.error().Message;
        EXPECT_EQ(*decoded, text) << "factor " << factor;
    }
}

TEST(StringCodec, DecodingRoundsHalvesToEven) {
    // These codes aren't multiples of their factor, so the quotient must be rounded. The count is
    // added before the rounding: for {5, 130} under 2, rounding 2.5 first would give 2 + 1 = 3,
    // but the result is 4.
    const struct {
        CodeArray Codes;
        std::int16_t Factor;
        std::string Text;
    } cases[] = {
        {{0, {5}}, 2, std::string(1, '\x02')},           // 2.5 goes to 2
        {{0, {7}}, 2, std::string(1, '\x04')},           // 3.5 goes to 4
        {{0, {-1}}, 2, std::string(1, '\0')},            // -0.5 goes to 0
        {{0, {5, 130}}, 2, std::string("\x04\x41", 2)},  // 2.5 + 1 = 3.5 goes to 4
        {{0, {196}}, 3, "A"},                            // 65.33 goes to 65
    };
    for (const auto& c : cases) {
        const Result<std::string> decoded = DecodeBytes(c.Codes, c.Factor);
        ASSERT_TRUE(decoded) << decoded.error().Message;
        EXPECT_EQ(*decoded, c.Text);
    }
}

TEST(StringCodec, ElementsAtNegativeIndicesAreNeverRead) {
    // Indices -2 to 0; the two leading codes would decode far outside 0..255.
    const Result<std::string> decoded = DecodeBytes(CodeArray{-2, {99999, -99999, 65}}, 1);
    ASSERT_TRUE(decoded) << decoded.error().Message;
    EXPECT_EQ(*decoded, "A");
    // Two elements from index -3 reach only to -2, so the text is empty and the factor 0 is never
    // divided by.
    const Result<std::string> none = DecodeBytes(CodeArray{-3, {99999, 99999}}, 0);
    ASSERT_TRUE(none) << none.error().Message;
    EXPECT_EQ(*none, "");
}

TEST(StringCodec, RefusesArraysTheEncoderNeverMakes) {
    // The checks apply to the decoded value, after the count is added: 172,026 / 3 = 57,342, plus
    // one character after it is 57,343, a low surrogate. Rounding is allowed only up to 255: 196
    // under 3 passes as 65, but 511 under 2 is 255.5, rounds to 256 and is refused for not being a
    // multiple.
    const struct {
        const char* Label;
        CodeArray Codes;
        std::int16_t Factor;
        std::string Message;
    } cases[] = {
        {"factor 0", {0, {0}}, 0, "a code array can't be decoded under factor 0"},
        {"no elements", {0, {}}, 1, "a code array holds no elements"},
        {"no elements, negative bound", {-1, {}}, 1, "a code array holds no elements"},
        {"index 0 missing",
         {1, {97}},
         1,
         "a code array starts at index 1, so its index 0 is missing"},
        {"below 0",
         {0, {-1}},
         1,
         "the code -1 at index 0 decodes to -1, which is no character code"},
        {"negative after the characters after it",
         {0, {-3, 0}},
         1,
         "the code -3 at index 0 decodes to -2, which is no character code"},
        {"a high surrogate",
         {0, {97, 0xD800}},
         1,
         "the code 55296 at index 1 decodes to 55296, which is no Unicode character"},
        {"a low surrogate, by the characters after it",
         {0, {0xDFFE * 3, 0}},
         3,
         "the code 172026 at index 0 decodes to 57343, which is no Unicode character"},
        {"above U+10FFFF",
         {0, {0x110000}},
         1,
         "the code 1114112 at index 0 decodes to 1114112, which is no Unicode character"},
        {"far above U+10FFFF",
         {0, {2147483647}},
         1,
         "the code 2147483647 at index 0 decodes to 2147483647, which is no Unicode character"},
        {"rounds above 255",
         {0, {511}},
         2,
         "the code 511 at index 0 decodes to about 256, between two character codes above 255 "
         "(511 isn't a multiple of 2)"},
        {"between two characters' codes",
         {0, {0x436 * 7 + 3}},
         7,
         "the code 7549 at index 0 decodes to about 1078, between two character codes above 255 "
         "(7549 isn't a multiple of 7)"},
    };
    for (const auto& c : cases) {
        const Result<std::string> decoded = DecodeBytes(c.Codes, c.Factor);
        ASSERT_FALSE(decoded) << c.Label;
        EXPECT_EQ(decoded.error().Message, c.Message) << c.Label;
    }
}

TEST(StringCodec, RefusesTextsWhoseCodesLeaveThe32BitRange) {
    // Code 0 gives the most negative first code; under 32,767 a text of 65,539 characters still
    // fits and one more doesn't.
    const std::string longest(65539, '\0');
    // The first of 65,539 NULs has 65,538 characters after it: -65,538 * 32,767 = -2,147,483,646,
    // just inside the range. One more NUL makes it -2,147,516,413.
    const Result<std::string> decoded = DecodeBytes(Encoded(longest, 32767), 32767);
    ASSERT_TRUE(decoded) << decoded.error().Message;
    EXPECT_EQ(*decoded, longest);

    const Result<CodeArray> tooLong = EncodeBytes(std::string(65540, '\0'), 32767);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error().Message,
              "a text of 65,540 characters is too long to code under factor 32,767: its codes "
              "would leave the signed 32-bit range");
    // A negative factor leaves the range at the other end: -65,539 * -32,768 = 2,147,581,952.
    EXPECT_FALSE(EncodeBytes(std::string(65540, '\0'), -32768));
}

TEST(StringCodec, CharactersOutsideWindows1252RoundTripUnderTheirScalarValues) {
    const std::u32string text = U"\u0436\u03A9\u6F22\u16A0\U0001F600\U0010FFFF\u20ACa\u0100";
    // 1927 is the largest factor that this text allows. U+10FFFF has three characters after it,
    // and (1,114,111 - 3) * 1927 = 2,146,886,116 fits in 32 signed bits, while times 1928 it is
    // 2,148,000,224 and doesn't.
    for (const std::int16_t factor : std::initializer_list<std::int16_t>{1, -1, 13, 11, 1927}) {
        SCOPED_TRACE(factor);
        const Result<std::u32string> decoded = DecodeString(EncodedWide(text, factor), factor);
        ASSERT_TRUE(decoded) << decoded.error().Message;
        EXPECT_EQ(*decoded, text);
    }
    // The last character is factor x code; the euro sign keeps its Windows-1252 code.
    EXPECT_EQ(EncodedWide(U"\u0436", 2), (CodeArray{0, {2 * 0x436}}));
    EXPECT_EQ(EncodedWide(U"\u20AC\u0436", 1), (CodeArray{0, {0x80 - 1, 0x436}}));
}

TEST(StringCodec, RefusesCharactersWithoutACodeOrTooLargeForTheFactor) {
    // U+0080 has no code because 0x80 is already that of the euro sign, and decoding couldn't tell
    // them apart. The surrogate is built from a number, as a literal can't name one. For U+1F600
    // the product is 128,512 * 32,767 = 4,210,952,704, about twice the limit.
    const struct {
        std::u32string Text;
        std::int16_t Factor;
        std::string Message;
    } cases[] = {
        {U"a\u0080", 1, "the character U+0080 has no code in a key"},
        {std::u32string{U'a', char32_t{0xD800}}, 1, "the character U+D800 has no code in a key"},
        {U"\U0001F600", 32767,
         "the character U+1F600 is too large to code under factor 32,767: its code would leave "
         "the signed 32-bit range"},
        {U"\U0001F600", -32768,
         "the character U+1F600 is too large to code under factor -32,768: its code would leave "
         "the signed 32-bit range"},
    };
    for (const auto& c : cases) {
        const Result<CodeArray> codes = EncodeString(c.Text, c.Factor);
        ASSERT_FALSE(codes) << c.Message;
        EXPECT_EQ(codes.error().Message, c.Message);
    }
    // U+10002 is the largest code under 32,767: 32,767 x 65,538 = 2,147,483,646.
    const Result<std::u32string> largest = DecodeString(EncodedWide(U"\U00010002", 32767), 32767);
    ASSERT_TRUE(largest) << largest.error().Message;
    EXPECT_EQ(*largest, U"\U00010002");
}

}  // namespace
}  // namespace glyphix
