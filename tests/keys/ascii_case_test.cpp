#include "keys/ascii_case.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace glyphix {
namespace {

using namespace std::string_literals;

TEST(AsciiCase, LowersOnlyTheAsciiCapitals) {
    // The bytes beside A-Z and a-z, and 8-bit and UTF-8 letters whose lower case isn't ASCII.
    const struct {
        std::string Text;
        std::string Lower;
    } cases[] = {
        {"AZ", "az"},
        {"az", "az"},
        {"@[`{", "@[`{"},
        {"KeyName 1=", "keyname 1="},
        {"\xC0\xC9\xDE", "\xC0\xC9\xDE"},            // Windows-1252 capitals
        {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // "ÉTÉ" in UTF-8
        {"A\0B"s, "a\0b"s},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(LowerAscii(c.Text), c.Lower);
        ASSERT_EQ(c.Text.size(), c.Lower.size());
        for (std::size_t i = 0; i < c.Text.size(); ++i)
            EXPECT_EQ(LowerAscii(c.Text[i]), static_cast<unsigned char>(c.Lower[i])) << "at " << i;
    }
}

TEST(AsciiCase, EndsWithIgnoresTheCaseOfAsciiLettersOnly) {
    const struct {
        std::string_view Text;
        std::string_view Suffix;
        bool Ends;
    } cases[] = {
        {"Leet.dek", "dek", true},
        {"Leet.DEK", "dek", true},
        {"Leet.dEk", "DeK", true},
        {"dek", "dek", true},
        {"Leet.dek", "", true},
        {"", "", true},
        {"ek", "dek", false},
        {"Leet.dex", "dek", false},
        {"Leet.dek ", "dek", false},
        {"Leet.dek.bak", "dek", false},
        // É (0xC9) and é (0xE9) of Windows-1252 are different bytes here.
        {"Caf\xC9", "caf\xE9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " / " + std::string(c.Suffix));
        EXPECT_EQ(EndsWithIgnoringCase(c.Text, c.Suffix), c.Ends);
    }
}

}  // namespace
}  // namespace glyphix
