/*
 * Writes keys to source text and checks the exact bytes, the encoding chosen, and that the readers
 * get the same key back. A key's strings go in as UTF-8. The output is Windows-1252 where that
 * holds the key's characters and its bytes can't be taken for UTF-8; otherwise it is UTF-8 without
 * a byte-order mark.
 */
#include "keys/source_key_writer.h"

#include <gtest/gtest.h>

#include "keys/charset.h"

namespace glyphix {
namespace {

// The pairs the pair reader reads back, as UTF-8.
std::vector<SourceKeyPairText> ReadBackPairs(const std::string& bytes) {
    std::vector<SourceKeyPairText> pairs;
    for (const CodePair& pair : ParseSourceKeyPairs(bytes).Pairs)
        pairs.push_back({Utf32ToUtf8(pair.FromText), Utf32ToUtf8(pair.ToText)});
    return pairs;
}

TEST(SourceKeyWriter, LatinKeyIsWindows1252WithCrLf) {
    // The é becomes the single byte E9, and a pair with an empty coded side still gets its comma,
    // as "b,".
    const SourceKeyText key{"Caf\xC3\xA9", "1.0", {{"\xC3\xA9", "3"}, {"a", "%8f&"}, {"b", ""}}};
    const SourceKeyBytes written = WriteSourceKeyText(key);
    EXPECT_EQ(written.Encoding, SourceEncoding::Windows1252);
    EXPECT_EQ(written.Bytes, "[keyname=Caf\xE9]\r\n[version=1.0]\r\n\xE9,3\r\na,%8f&\r\nb,\r\n");
}

TEST(SourceKeyWriter, KeyBeyondWindows1252IsUtf8WithCrLf) {
    // 'ж' (U+0436) has no Windows-1252 byte; 'é' then stays UTF-8 too.
    const SourceKeyText key{"\xD0\x96uk", "", {{"\xD0\xB6", "zh"}, {"\xC3\xA9", "e"}}};
    // An empty version still gets its line, "[version=]".
    const SourceKeyBytes written = WriteSourceKeyText(key);
    EXPECT_EQ(written.Encoding, SourceEncoding::Utf8);
    EXPECT_EQ(written.Bytes, "[keyname=\xD0\x96uk]\r\n[version=]\r\n\xD0\xB6,zh\r\n\xC3\xA9,e\r\n");
}

// 'Ã©' in Windows-1252 is C3 A9, which the readers would take for the UTF-8 of 'é'.
TEST(SourceKeyWriter, Windows1252BytesThatReadAsUtf8AreWrittenAsUtf8) {
    const SourceKeyText key{"Mojibake", "1", {{"\xC3\x83\xC2\xA9", "x"}}};
    const SourceKeyBytes written = WriteSourceKeyText(key);
    EXPECT_EQ(written.Encoding, SourceEncoding::Utf8);
    EXPECT_EQ(ReadBackPairs(written.Bytes), key.Pairs);
    EXPECT_EQ(ParseSourceKeyPairs(written.Bytes).Form.Encoding, SourceEncoding::Utf8);
}

TEST(SourceKeyWriter, WhatItWritesReadsBackAsTheKey) {
    // These keys are the ones that the reading rules could spoil. A line "[,x" would pass for a
    // header line, so such a plain side needs something before it that the reader drops, as it
    // drops a space. The name "A] " written as "[keyname=A] ]" loses one bracket and keeps its
    // space.
    const struct {
        const char* Label;
        SourceKeyText Key;
    } cases[] = {
        {"no pairs", {"Empty", "1", {}}},
        {"plain side that begins with a bracket", {"B", "2", {{"[", "x"}, {"[a]", "y"}}}},
        {"commas and spaces inside the coded side", {"C", "3", {{"a", "b, c,d"}, {"x y", ","}}}},
        {"a tab at either end", {"T", "4", {{"\ta", "b\t"}}}},
        {"name ending in a bracket, trailing space", {"A] ", "1", {{"a", "b"}}}},
        {"repeated plain sides stay", {"R", "1", {{"a", "1"}, {"a", "2"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const SourceKeyBytes written = WriteSourceKeyText(c.Key);
        EXPECT_EQ(ReadBackPairs(written.Bytes), c.Key.Pairs);
        const SourceKeyHeader header = ParseSourceKeyHeader(written.Bytes);
        EXPECT_EQ(Cp1252ToUtf8(header.Header.KeyName), c.Key.KeyName);
        EXPECT_EQ(Cp1252ToUtf8(header.Header.Version), c.Key.Version);
        // No character was replaced by '?' on the way.
        EXPECT_FALSE(header.Unstorable.has_value());
    }
}

}  // namespace
}  // namespace glyphix
