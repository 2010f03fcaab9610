#include "core/translate.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/key_tables.h"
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
    gCodePairs = {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}};
    EXPECT_EQ(Translate("elite tea", true), "l33t 73a");
    EXPECT_EQ(Translate(U"l33t 73a", false), U"elite tea");
    EXPECT_EQ(Translate(u"l33t 73a", false), u"elite tea");
    gCodePairs = {{"a", "&yu"}, {"b", "ui("}, {"c", "ui("}};
    EXPECT_EQ(Translate("&yuui(ui(", false), "abb");
}

// UTF-16 text goes as bytes or as code points, and either way an emoji is one character, a lone
// surrogate U+FFFD.
TEST(TranslateUtf16, BytesWhereTheSetHoldsTheTextCodePointsElsewhere) {
    const std::vector<CodePair> pairs = {{"aaa", "X"}, {"\x80", "E"}};
    EXPECT_EQ(TranslateUtf16With(pairs, u"aaa\u20ACaaa", true), u"XEaaa");
    EXPECT_EQ(TranslateUtf16With(pairs, u"aaa\U0001F600aaa", true), u"X\U0001F600aaa");
    EXPECT_EQ(TranslateUtf16With(pairs, std::u16string{u'a', char16_t{0xD800}, u'\u20AC'}, true),
              u"a\uFFFDE");
}

}  // namespace
}  // namespace glyphix
