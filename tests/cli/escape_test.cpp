#include "cli/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphix::cli {
namespace {

TEST(Escape, ControlCharactersBecomeEscapesAndNothingElseChanges) {
    const struct {
        std::string Text;
        std::string Key;
        std::string File;
    } cases[] = {
        {"Tab\tKey", "Tab\\tKey", "Tab\\tKey"},
        {"a\nb\rc", "a\\nb\\rc", "a\\nb\\rc"},
        {std::string("\x00\x1B\x7F", 3), R"(\x00\x1B\x7F)", R"(\x00\x1B\x7F)"},
        // A backslash and other characters, in any script, stay as they are.
        {"C:\\keys \xC3\xA9\xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80",
         "C:\\keys \xC3\xA9\xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80",
         "C:\\keys \xC3\xA9\xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80"},
        // C1 controls in a key's text are escaped by their value; a file name's bytes that
        // aren't UTF-8 stay as the file system spells them, a key text's are escaped.
        {"\xC2\x81\xC2\x9F", R"(\x81\x9F)", "\xC2\x81\xC2\x9F"},
        {"\xE9\x80", R"(\xE9\x80)", "\xE9\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedKeyText(c.Text), c.Key) << c.Text;
        EXPECT_EQ(EscapedFileName(c.Text), c.File) << c.Text;
    }
}

}  // namespace
}  // namespace glyphix::cli
