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
    gCodePairs = {{"a", "&yu"}, {"b", "ui("}, {"c", "ui("}};
    EXPECT_EQ(Translate("&yuui(ui(", false), "abb");
}

}  // namespace
}  // namespace glyphix
