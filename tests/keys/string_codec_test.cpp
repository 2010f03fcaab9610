#include "keys/string_codec.h"

#include <gtest/gtest.h>

namespace glyphix {
namespace {

CodeArray Encoded(std::string_view text, std::int16_t factor) {
    Result<CodeArray> codes = EncodeString(text, factor);
    EXPECT_TRUE(codes) << codes.error().Message;
    return codes ? *codes : CodeArray{};
}

TEST(StringCodec, EmptyTextIsOneZeroAtIndexMinusOneUnderAnyFactor) {
    const CodeArray emptyShape{-1, {0}};
    for (const std::int16_t factor :
         std::initializer_list<std::int16_t>{0, 1, -1, 2, 13, 32767, -32768}) {
        EXPECT_EQ(Encoded("", factor), emptyShape) << "factor " << factor;
        const Result<std::string> decoded = DecodeString(emptyShape, factor);
        ASSERT_TRUE(decoded) << "factor " << factor << ": " << decoded.error().Message;
        EXPECT_EQ(*decoded, "");
    }
}

TEST(StringCodec, EncodesEachCharacterLessTheCharactersAfterItTimesTheFactor) {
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
        const Result<std::string> decoded = DecodeString(CodeArray{0, c.Codes}, c.Factor);
        ASSERT_TRUE(decoded) << decoded.error().Message;
        EXPECT_EQ(*decoded, c.Text);
    }
}

TEST(StringCodec, HundredLettersUnderFactorOneRunFromMinusTwoToNinetySeven) {
    std::vector<std::int32_t> expected;
    for (std::int32_t code = -2; code <= 97; ++code)
        expected.push_back(code);
    EXPECT_EQ(Encoded(std::string(100, 'a'), 1), (CodeArray{0, expected}));
}

TEST(StringCodec, EveryByteRoundTripsUnderNonZeroFactors) {
    std::string text;
    for (int b = 0; b < 256; ++b)
        text.push_back(static_cast<char>(b));
    for (int b = 255; b >= 0; --b)
        text.push_back(static_cast<char>(b));
    for (const std::int16_t factor :
         std::initializer_list<std::int16_t>{1, -1, 2, 11, 13, -7, 32767, -32768}) {
        const Result<std::string> decoded = DecodeString(Encoded(text, factor), factor);
        ASSERT_TRUE(decoded) << "factor " << factor << ": " << decoded.error().Message;
        EXPECT_EQ(*decoded, text) << "factor " << factor;
    }
}

TEST(StringCodec, DecodingRoundsHalvesToEven) {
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
        const Result<std::string> decoded = DecodeString(c.Codes, c.Factor);
        ASSERT_TRUE(decoded) << decoded.error().Message;
        EXPECT_EQ(*decoded, c.Text);
    }
}

TEST(StringCodec, ElementsAtNegativeIndicesAreNeverRead) {
    // Indices -2 to 0; the two leading codes would decode far outside 0..255.
    const Result<std::string> decoded = DecodeString(CodeArray{-2, {99999, -99999, 65}}, 1);
    ASSERT_TRUE(decoded) << decoded.error().Message;
    EXPECT_EQ(*decoded, "A");
    const Result<std::string> none = DecodeString(CodeArray{-3, {99999, 99999}}, 0);
    ASSERT_TRUE(none) << none.error().Message;
    EXPECT_EQ(*none, "");
}

TEST(StringCodec, RefusesArraysTheEncoderNeverMakes) {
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
         "the code -1 at index 0 decodes to -1, outside the character codes 0 to 255"},
        {"above 255",
         {0, {97, 256}},
         1,
         "the code 256 at index 1 decodes to 256, outside the character codes 0 to 255"},
        {"rounds above 255",
         {0, {511}},
         2,
         "the code 511 at index 0 decodes to 256, outside the character codes 0 to 255"},
    };
    for (const auto& c : cases) {
        const Result<std::string> decoded = DecodeString(c.Codes, c.Factor);
        ASSERT_FALSE(decoded) << c.Label;
        EXPECT_EQ(decoded.error().Message, c.Message) << c.Label;
    }
}

TEST(StringCodec, RefusesTextsWhoseCodesLeaveThe32BitRange) {
    // Code 0 gives the most negative first code; under 32,767 a text of 65,539 characters still
    // fits and one more doesn't.
    const std::string longest(65539, '\0');
    const Result<std::string> decoded = DecodeString(Encoded(longest, 32767), 32767);
    ASSERT_TRUE(decoded) << decoded.error().Message;
    EXPECT_EQ(*decoded, longest);

    const Result<CodeArray> tooLong = EncodeString(std::string(65540, '\0'), 32767);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error().Message,
              "a text of 65,540 characters is too long to code under factor 32,767: its codes "
              "would leave the signed 32-bit range");
    EXPECT_FALSE(EncodeString(std::string(65540, '\0'), -32768));
}

}  // namespace
}  // namespace glyphix
