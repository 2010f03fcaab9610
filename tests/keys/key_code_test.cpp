#include "keys/key_code.h"

#include <gtest/gtest.h>

#include <limits>

#include "keys/charset.h"

namespace glyphix {
namespace {

TEST(KeyCode, Windows1252CharactersKeepTheirCodesAndOthersTheirScalarValues) {
    const struct {
        char32_t Character;
        std::optional<std::int32_t> Code;
    } cases[] = {
        {U'A', 65},
        {U'\u00E9', 0xE9},    // é, the same in both sets
        {U'\u20AC', 0x80},    // the euro sign keeps its Windows-1252 code
        {U'\u0178', 0x9F},    // Ÿ
        {U'\u0081', 0x81},    // undefined in Windows-1252, so the C1 control has its byte
        {U'\u0100', 0x100},   // Ā, the first character stored by its value
        {U'\u0436', 0x436},   // ж
        {U'\u16A0', 0x16A0},  // ᚠ
        {U'\uFFFF', 0xFFFF},  // a noncharacter is still a scalar value
        {U'\U0001F600', 0x1F600},
        {U'\U0010FFFF', 0x10FFFF},
        {U'\u0080', std::nullopt},  // 0x80 is the euro sign's
        {U'\u009F', std::nullopt},  // 0x9F is Ÿ's
        {0xD800, std::nullopt},
        {0xDFFF, std::nullopt},
        {0x110000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CodePointName(c.Character));
        EXPECT_EQ(KeyCodeOf(c.Character), c.Code);
        if (c.Code) {
            EXPECT_EQ(CharacterOfKeyCode(*c.Code), c.Character);
        }
    }
}

TEST(KeyCode, EveryCodeFrom0To255IsACharacterAndAboveOnlyScalarValuesAre) {
    for (std::int64_t code = 0; code <= 0xFF; ++code) {
        const std::optional<char32_t> character = CharacterOfKeyCode(code);
        ASSERT_TRUE(character) << code;
        EXPECT_EQ(KeyCodeOf(*character), code);
    }
    const struct {
        std::int64_t Code;
        std::optional<char32_t> Character;
    } cases[] = {
        {0x100, U'\u0100'},
        {0xD7FF, U'\uD7FF'},
        {0xD800, std::nullopt},
        {0xDBFF, std::nullopt},
        {0xDC00, std::nullopt},
        {0xDFFF, std::nullopt},
        {0xE000, U'\uE000'},
        {0x10FFFF, U'\U0010FFFF'},
        {0x110000, std::nullopt},
        {-1, std::nullopt},
        {std::numeric_limits<std::int32_t>::min(), std::nullopt},
        {std::numeric_limits<std::int32_t>::max(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterOfKeyCode(c.Code), c.Character) << c.Code;
    }
}

TEST(KeyCode, ALargerKeyHoldsCharactersUpToALowerLimit) {
    // factor x code must fit a signed 32-bit number: the limit is 2,147,483,647 / factor.
    const struct {
        std::size_t Pairs;
        char32_t Largest;
    } cases[] = {
        {1, 0x10FFFF},     // factor 1
        {2, 0x10FFFF},     // factor 1
        {1928, 0x10FFFF},  // factor 1,927: 1,927 x 0x10FFFF still fits
        {1929, 0x10FEF0},  // factor 1,928
        {30000, 0x117A1},  // factor 29,999
        {32768, 0x10002},  // factor 32,767
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pairs);
        EXPECT_EQ(LargestStorableCharacter(c.Pairs), c.Largest);
        EXPECT_TRUE(CanStoreCharacter(c.Largest, c.Pairs));
        EXPECT_FALSE(CanStoreCharacter(c.Largest + 1, c.Pairs));
        // Windows-1252 characters and the whole Basic Multilingual Plane fit every key.
        EXPECT_TRUE(CanStoreCharacter(U'\u20AC', c.Pairs));
        EXPECT_TRUE(CanStoreCharacter(U'\uFFFF', c.Pairs));
        EXPECT_FALSE(CanStoreCharacter(U'\u0080', c.Pairs));
    }
}

}  // namespace
}  // namespace glyphix
