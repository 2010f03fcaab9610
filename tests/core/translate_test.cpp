#include "core/translate.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/key_tables.h"
#include "engine/substitution_engine.h"
#include "keys/code_pair.h"

namespace glyphix {
namespace {

// Saves and restores the active key so that no test leaks its key into another.
class ActiveKey : public ::testing::Test {
protected:
    void SetUp() override { saved_ = gCodePairs; }
    void TearDown() override { gCodePairs = saved_; }

private:
    std::vector<CodePair> saved_;
};

TEST_F(ActiveKey, TranslateReadsActiveKey) {
    gCodePairs = {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}};
    EXPECT_EQ(Translate(u"elite tea", true), u"l33t 73a");
    EXPECT_EQ(Translate(u"l33t 73a", false), u"elite tea");
    gCodePairs = {{U"a", U"&yu"}, {U"b", U"ui("}, {U"c", U"ui("}};
    EXPECT_EQ(Translate(u"&yuui(ui(", false), u"abb");
}

// UTF-16 text with a key that the 8-bit set holds and with one beyond it: either way an emoji is
// one character, a lone surrogate U+FFFD.
TEST(TranslateUtf16, AnyKeyCountsCharactersAndReadsALoneSurrogateAsUFFFD) {
    const std::vector<CodePair> pairs = {{U"aaa", U"X"}, {U"\u20AC", U"E"}};
    EXPECT_EQ(TranslateWith(pairs, u"aaa\u20ACaaa", true), u"XEaaa");
    EXPECT_EQ(TranslateWith(pairs, u"aaa\U0001F600aaa", true), u"X\U0001F600aaa");
    EXPECT_EQ(TranslateWith(pairs, std::u16string{u'a', char16_t{0xD800}, u'\u20AC'}, true),
              u"a\uFFFDE");
    // Runes and an emoji on the coded sides, on text that the set holds and on text it doesn't.
    const std::vector<CodePair> runes = {{U"f", U"\u16A0"}, {U"u", U"\U0001F600"}};
    EXPECT_EQ(TranslateWith(runes, u"fu", true), u"\u16A0\U0001F600");
    EXPECT_EQ(TranslateWith(runes, u"\u16A0\U0001F600", false), u"fu");
}

}  // namespace
}  // namespace glyphix
