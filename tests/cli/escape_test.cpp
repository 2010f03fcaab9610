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
        // A backslash and the bytes of other characters stay as they are.
        {"C:\\keys \xE9\x80", "C:\\keys \xE9\x80", "C:\\keys \xE9\x80"},
        // The bytes Windows-1252 leaves undefined stand for C1 controls in a key's text; in a
        // file name they are parts of UTF-8 sequences.
        {"\x81\x8D\x8F\x90\x9D", R"(\x81\x8D\x8F\x90\x9D)", "\x81\x8D\x8F\x90\x9D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedKeyText(c.Text), c.Key) << c.Text;
        EXPECT_EQ(EscapedFileName(c.Text), c.File) << c.Text;
    }
}

}  // namespace
}  // namespace glyphix::cli
