/*
 * Checks how key files carry pair sides whose spaces, commas or quotes would be lost in plain
 * `from,to` lines. The first tests work on single strings: splitting a line, recognising the tag
 * line, and quoting a side so that it splits back unchanged. The later ones pass whole files
 * through the pair reader, from memory and from disk, and through the writer. Quoting counts only
 * after the `[sides=quoted]` line, so a file's state depends on line order. PairsOf turns what was
 * read into UTF-8 pairs for comparison.
 */
#include "keys/quoted_sides.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keys/charset.h"
#include "keys/source_key.h"
#include "keys/source_key_writer.h"
#include "temp_dir.h"

namespace glyphix {
namespace {

// Outside quotes a side is trimmed, inside them it is kept: `" ",/ ` gives " " and "/". Without
// quotes the first comma divides, so `a , b,c` gives "a" and "b,c".
TEST(QuotedSides, PairLinesKeepWhatStandsBetweenTheQuotes) {
    const struct {
        const char* Line;
        // Empty when the line holds no pair.
        std::optional<QuotedPairText> Pair;
    } cases[] = {
        {R"(a,".- ")", QuotedPairText{"a", ".- "}},
        {R"(" ",/ )", QuotedPairText{" ", "/"}},
        {R"(  " x " , " y "  )", QuotedPairText{" x ", " y "}},
        {R"(",",--..--)", QuotedPairText{",", "--..--"}},
        {R"("[",x)", QuotedPairText{"[", "x"}},
        // A doubled quote stands for one, inside and as a whole side.
        {R"("""",Q)", QuotedPairText{"\"", "Q"}},
        {R"(q,"say ""hi""")", QuotedPairText{"q", "say \"hi\""}},
        {R"(e,"")", QuotedPairText{"e", ""}},
        // What isn't one whole quoted side reads as it always did.
        {R"("a" b,c)", QuotedPairText{"\"a\" b", "c"}},
        {R"(a,"b" c)", QuotedPairText{"a", "\"b\" c"}},
        {R"("open,x)", QuotedPairText{"\"open", "x"}},
        {R"(a , b,c)", QuotedPairText{"a", "b,c"}},
        // No pair: no comma after the plain side, or an empty plain side.
        {R"("a,b")", QuotedPairText{"\"a", "b\""}},
        {R"("",x)", std::nullopt},
        {R"( ,x)", std::nullopt},
        {"no comma", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::optional<QuotedPairText> pair = SplitQuotedPairLine(c.Line);
        // Stops the test on a mismatch, so past the `continue` below both optionals hold a value
        // and can be dereferenced.
        ASSERT_EQ(pair.has_value(), c.Pair.has_value());
        if (!pair) continue;
        EXPECT_EQ(pair->FromText, c.Pair->FromText);
        EXPECT_EQ(pair->ToText, c.Pair->ToText);
    }
}

// Case and outer spaces are ignored, but the tag must fill the line: one character after the
// bracket makes it something else.
TEST(QuotedSides, TheTagIsOneLineInAnyCase) {
    EXPECT_TRUE(IsQuotedSidesTag("[sides=quoted]"));
    EXPECT_TRUE(IsQuotedSidesTag(" [Sides=QUOTED] "));
    EXPECT_FALSE(IsQuotedSidesTag("[sides=plain]"));
    EXPECT_FALSE(IsQuotedSidesTag("[sides=quoted]x"));
}

TEST(QuotedSides, WhatTheWriterQuotesReadsBack) {
    for (const char* side : {" ", "a ", " a", "\"", "\"x\" ", ",", "[", "a,b", "x", ""}) {
        SCOPED_TRACE(side);
        // The flag says which side is asked about, true for the one before the comma. The two
        // differ because only that side can be cut short by a comma of its own.
        const std::string plain = SideNeedsQuotes(side, true) ? QuotedSide(side) : side;
        const std::string coded = SideNeedsQuotes(side, false) ? QuotedSide(side) : side;
        std::string line = plain;
        line.append(",").append(coded);
        const std::optional<QuotedPairText> pair = SplitQuotedPairLine(line);
        // An empty plain side makes no pair whether or not it was quoted, so this one can't read
        // back.
        if (std::string(side).empty()) {
            EXPECT_FALSE(pair.has_value());
            continue;
        }
        ASSERT_TRUE(pair.has_value());
        EXPECT_EQ(pair->FromText, side);
        EXPECT_EQ(pair->ToText, side);
    }
    // The line is already divided at an earlier comma, so "a, b" is safe as the second side; a
    // quote that doesn't open the side needs no quoting either.
    EXPECT_FALSE(SideNeedsQuotes("a, b", false));
    EXPECT_FALSE(SideNeedsQuotes("x\"", true));
}

// Keeps file order and repeated pairs, so comparisons check both.
std::vector<std::pair<std::string, std::string>> PairsOf(const SourceKeyPairs& read) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const CodePair& pair : read.Pairs)
        pairs.emplace_back(Utf32ToUtf8(pair.FromText), Utf32ToUtf8(pair.ToText));
    return pairs;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The tag through both readers, as text and as a file: quoted sides after it, the lines before it
// and every file without it as they always read.
using QuotedSidesFile = glyphix::testing::TempDirTest;

TEST_F(QuotedSidesFile, TagTurnsQuotedSidesOnForThePairReaderOnly) {
    const struct {
        const char* Label;
        std::string Bytes;
        Pairs Expected;
        std::size_t TagLine;
    } cases[] = {
        {"spaces, a comma and a quote kept",
         "[keyname=Morse]\r\n[sides=quoted]\r\na,\".- \"\r\n\" \",\"/ \"\r\n\",\",\"--..-- \"\r\n"
         "\"\"\"\",\".-..-. \"\r\n",
         {{"a", ".- "}, {" ", "/ "}, {",", "--..-- "}, {"\"", ".-..-. "}},
         2},
        {"lines before the tag read as without it",
         "[keyname=K]\n\"a\",\" b \"\n[SIDES=QUOTED]\n\"a\",\" b \"\n",
         {{"\"a\"", "\" b \""}, {"a", " b "}},
         3},
        {"a file with quotes and no tag reads as before",
         "[keyname=Q]\r\n\" \",\" x \"\r\n\"\"\"\",q\r\n",
         {{R"(" ")", R"(" x ")"}, {R"("""")", "q"}},
         0},
        {"a tag with more on its line is no tag",
         "[keyname=Q]\n[sides=quoted] please\n\" \",x\n",
         {{"\" \"", "x"}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const SourceKeyPairs parsed = ParseSourceKeyPairs(c.Bytes);
        EXPECT_EQ(PairsOf(parsed), c.Expected);
        // The tag's line number counted from 1, or 0 without a tag: in the second case two lines
        // precede it, giving 3.
        EXPECT_EQ(parsed.Form.QuotedSidesFrom, c.TagLine);
        const Result<SourceKeyPairs> read = ReadSourceKeyPairs(WriteFile("k.eky", c.Bytes));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(PairsOf(*read), c.Expected);
        // The header reader reads the header as it always did.
        EXPECT_EQ(ParseSourceKeyHeader(c.Bytes).Header.KeyName, parsed.Header.KeyName);
    }
    // An empty quoted plain side is no pair, as an empty plain side never was.
    const SourceKeyPairs empty = ParseSourceKeyPairs("[sides=quoted]\n\"\",x\na,b\n");
    EXPECT_EQ(PairsOf(empty), (Pairs{{"a", "b"}}));
    EXPECT_EQ(empty.PairCount, 1U);
    ASSERT_EQ(empty.Skipped.size(), 1U);
    EXPECT_EQ(empty.Skipped[0], (SkippedLine{2, true}));
}

TEST(QuotedSides, TheWriterAddsTheTagOnlyForAKeyThatNeedsIt) {
    // None of these sides needs the tag: a leading space, trimmed on reading, keeps "[" from
    // starting the line, and "b, c" follows the dividing comma.
    const SourceKeyText plain{"Leet", "1", {{"e", "3"}, {"[", "x"}, {"a", "b, c"}}};
    EXPECT_EQ(WriteSourceKeyText(plain).Bytes,
              "[keyname=Leet]\r\n[version=1]\r\ne,3\r\n [,x\r\na,b, c\r\n");
    // The outer spaces in ".- " and " " force the tag. With it on, "[" is quoted instead of
    // shifted by a space, a lone quote becomes four, and sides such as "q" stay bare.
    const SourceKeyText morse{
        "Morse", "1", {{"a", ".- "}, {" ", "/ "}, {",", "--..--"}, {"\"", "q"}, {"[", "x"}}};
    const SourceKeyBytes written = WriteSourceKeyText(morse);
    EXPECT_EQ(written.Bytes,
              "[keyname=Morse]\r\n[version=1]\r\n[sides=quoted]\r\na,\".- \"\r\n\" \",\"/ \"\r\n"
              "\",\",--..--\r\n\"\"\"\",q\r\n\"[\",x\r\n");
    Pairs expected;
    for (const SourceKeyPairText& pair : morse.Pairs)
        expected.emplace_back(pair.FromText, pair.ToText);
    EXPECT_EQ(PairsOf(ParseSourceKeyPairs(written.Bytes)), expected);
}

}  // namespace
}  // namespace glyphix
