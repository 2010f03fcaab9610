/*
 * Feeds WideEncodingOf the first bytes of a text and checks that it names UTF-16 or UTF-32, with
 * or without a mark, and gives nothing for 8-bit, very short or empty input.
 */
#include "keys/wide_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphix {
namespace {

using namespace std::string_literals;

TEST(WideEncoding, IsToldByItsMarkOrByTheZerosOfAsciiCharacters) {
    const struct {
        const char* Label;
        // Rows with zero bytes need the s suffix, as a plain literal would stop at the first zero.
        // FF FE opens both little-endian marks; the two zeros after it make it UTF-32.
        std::string Start;
        const char* Encoding;  // nullptr: none
    } cases[] = {
        {"UTF-16 LE mark", "\xFF\xFE[\0"s, "UTF-16"},
        {"UTF-16 BE mark", "\xFE\xFF\0["s, "UTF-16"},
        {"UTF-32 LE mark", "\xFF\xFE\0\0[\0\0\0"s, "UTF-32"},
        {"UTF-32 BE mark", "\0\0\xFE\xFF\0\0\0["s, "UTF-32"},
        {"UTF-16 LE without a mark", "[\0k\0"s, "UTF-16"},
        {"UTF-16 BE without a mark", "\0[\0k"s, "UTF-16"},
        {"UTF-32 LE without a mark", "[\0\0\0k\0\0\0"s, "UTF-32"},
        {"UTF-32 BE without a mark", "\0\0\0[\0\0\0k"s, "UTF-32"},
        {"8-bit text", "[keyname=Leet]", nullptr},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[keyname=x]", nullptr},
        {"Windows-1252 letters", "\xE9,e\r\n", nullptr},
        {"a zero among 8-bit text", "ab\0cd"s, nullptr},
        {"too short to tell", "[\0"s, nullptr},
        {"empty", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::optional<std::string_view> found = WideEncodingOf(c.Start);
        if (c.Encoding == nullptr) {
            // The message is evaluated on failure alone, when found does hold a value.
            EXPECT_FALSE(found.has_value()) << *found;
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, c.Encoding);
        }
    }
}

}  // namespace
}  // namespace glyphix
