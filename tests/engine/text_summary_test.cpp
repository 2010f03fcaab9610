#include "engine/internal/text_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphix {
namespace {

// What a summary of the added texts rules out: nothing that occurs in one of them, and a search
// text that needs a character, pair or triple that none of them holds.
TEST(TextSummary, RulesOutOnlyWhatNoAddedTextHolds) {
    struct Case {
        const char* Name;
        std::vector<std::string> Added;
        std::string Search;
        bool MayHold;
    };
    // Long enough that its characters and pairs are marked another way than a short text's.
    const std::string longText = std::string(70000, ' ') + "elite tea";
    const Case cases[] = {
        {"WholeText", {"elite tea"}, "elite tea", true},
        {"EveryPieceOccurs", {"elite tea"}, "lit", true},
        {"MissingCharacter", {"elite tea"}, "x", false},
        {"MissingPair", {"elite tea"}, "ae", false},
        {"MissingTriple", {"elite tea"}, "tel", false},
        // Each triple occurs, though not the whole: the summary is a superset.
        {"TriplesOnly", {"abcd", "bcde"}, "abcde", true},
        {"NotAcrossTexts", {"ab", "cd"}, "bc", false},
        {"EightBitBytes", {std::string("\x80\x9A\xFF", 3)}, std::string("\x9A\xFF", 2), true},
        {"NulIsACharacter", {std::string("a\0b", 3)}, std::string("\0b", 2), true},
        {"NothingAdded", {}, "a", false},
        {"LongTextCharacter", {longText}, "l", true},
        {"LongTextPair", {longText}, " e", true},
        {"LongTextTriple", {longText}, "a e", false},
        {"LongTextThenShort", {longText, "xyz"}, "yz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TextSummary summary;
        for (const std::string& text : c.Added)
            summary.Add(text);
        EXPECT_EQ(summary.MayHold(c.Search), c.MayHold);
    }
}

TEST(TextSummary, WideCharactersOutsideTheSetBreakPieces) {
    TextSummary summary;
    // The euro sign is byte 0x80 of the set; U+0080, the C1 control, and U+1F600 are outside it.
    summary.Add(std::u32string(U"\u20ACa\U0001F600b\u0080c"));
    EXPECT_TRUE(summary.MayHold(std::u32string_view(U"\u20ACa")));
    EXPECT_TRUE(
        summary.MayHold(std::string_view("\x80"
                                         "a",
                                         2)));
    // The outside characters form no piece with their neighbours, and stand for no byte.
    EXPECT_FALSE(summary.MayHold(std::u32string_view(U"ab")));
    EXPECT_FALSE(summary.MayHold(std::u32string_view(U"bc")));
    EXPECT_FALSE(summary.MayHold(std::string_view("b\x80", 2)));
    // A search text with an outside character is never ruled out.
    EXPECT_TRUE(summary.MayHold(std::u32string_view(U"x\u4E2Dy")));
}

}  // namespace
}  // namespace glyphix
