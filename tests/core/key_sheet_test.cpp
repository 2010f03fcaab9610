/*
 * Checks the printable sheet of a key, from single sides up to the whole HTML page. VisibleSide
 * turns characters that print nothing into visible marks, and KeySheetHtml puts the header and the
 * pairs into a page, escaping what HTML would read as markup. The page is searched for fragments,
 * so its other parts may change freely.
 */
#include "core/key_sheet.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphix {
namespace {

TEST(VisibleSide, MarksWhatPrintsNothingAndKeepsTheRest) {
    // An ordinary space at the end becomes an open box, while other blank or hidden characters
    // show their code in angle brackets. Codes are padded to four digits, as in U+0009, and grow
    // when they need more, as in U+E0041.
    struct Case {
        std::u32string Side;
        std::string Shown;
    } const cases[] = {
        {U"l33t", "l33t"},
        {U"a ", "a\u2423"},
        {U" ", "\u2423"},
        {U"\t", "\u27E8U+0009\u27E9"},
        {U"a\u200Db", "a\u27E8U+200D\u27E9b"},
        {U"\u202Eabc", "\u27E8U+202E\u27E9abc"},
        {U"\u00A0", "\u27E8U+00A0\u27E9"},
        {U"\U000E0041", "\u27E8U+E0041\u27E9"},
        {U"\u16A6\U0001F600\u4E2D", "\u16A6\U0001F600\u4E2D"},
        {U"\u00E9", "\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        EXPECT_EQ(VisibleSide(c.Side), c.Shown);
    }
}

TEST(KeySheetHtml, HoldsTheHeaderAndEveryPairInKeyOrderEscaped) {
    // The second pair already reads &lt; as plain text, so its ampersand must be escaped too,
    // giving &amp;lt; in the page.
    const KeySheet sheet{"Leet <b>", "3 & up", {{U"elite", U"l33t"}, {U"<", U"&lt;"}, {U"a", U""}}};
    const std::string html = KeySheetHtml(sheet);
    EXPECT_NE(html.find("<h1>Leet &lt;b&gt;</h1>"), std::string::npos);
    EXPECT_NE(html.find("Version 3 &amp; up \u00B7 3 pairs"), std::string::npos);
    const auto first = html.find(R"(<td class="side">elite</td><td class="side">l33t</td>)");
    const auto second = html.find(R"(<td class="side">&lt;</td><td class="side">&amp;lt;</td>)");
    const auto third = html.find(
        R"(<td class="side">a</td><td class="side"><span class="empty">(nothing)</span></td>)");
    // A missing row gives npos, the largest position, so the order below means something only once
    // all three are found.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The header row is a thead, which printing repeats on every page.
    EXPECT_NE(html.find("<thead><tr><th>#</th><th>Plain</th><th>Coded</th></tr></thead>"),
              std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
}

TEST(KeySheetHtml, SaysOnlyWhatTheHeaderHolds) {
    // An empty version takes its label and the dot away with it, and a single pair is counted as
    // "1 pair".
    EXPECT_NE(KeySheetHtml({"K", "1", {{U"a", U"b"}}}).find(">Version 1 \u00B7 1 pair</p>"),
              std::string::npos);
    EXPECT_NE(KeySheetHtml({"K", "", {{U"a", U"b"}}}).find("\">1 pair</p>"), std::string::npos);
    // A name can't turn the text around that follows it.
    EXPECT_NE(KeySheetHtml({"\u202Eevil", "", {{U"a", U"b"}}}).find("<h1>\u27E8U+202E\u27E9evil"),
              std::string::npos);
}

}  // namespace
}  // namespace glyphix
