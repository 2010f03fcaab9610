#include "engine/internal/symbol_map.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "keys/charset.h"

namespace glyphix {
namespace {

const std::vector<CodePair> kLeet = {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}};
const std::vector<CodePair> kCyrillic = {{U"\u0436", U"zh"}, {U"\u0448\u0430", U"sha"}};
// Runes and an emoji on the coded sides, plain Latin letters and one of the upper half on the
// plain sides.
const std::vector<CodePair> kMixed = {
    {U"f", U"\u16A0"}, {U"u", U"\U0001F600"}, {U"\u00E9", U"\u16A2\u16A6"}};

std::string SymbolsOf(const SymbolMap& map, std::u32string_view text) {
    std::string symbols;
    std::u32string aside;
    map.AppendSymbols(text, symbols, aside);
    return symbols;
}

// Every character of the key has a byte of its own, its Windows-1252 byte where it has one, and
// none is the placeholder; the key in symbols is the key pair for pair.
TEST(SymbolMap, EachKeyCharacterHasAByteOfItsOwn) {
    for (const std::vector<CodePair>* pairs : {&kLeet, &kCyrillic, &kMixed}) {
        const std::optional<SymbolMap> map = SymbolMap::For(*pairs);
        ASSERT_TRUE(map);
        ASSERT_EQ(map->Key().Size(), pairs->size());
        std::map<char32_t, char> symbolOf;
        std::map<char, char32_t> characterOf;
        for (std::size_t i = 0; i < pairs->size(); ++i) {
            const CodePair& pair = (*pairs)[i];
            for (const auto& [text, symbols] : {std::pair{pair.FromText, map->Key().FromText(i)},
                                                std::pair{pair.ToText, map->Key().ToText(i)}}) {
                ASSERT_EQ(symbols.size(), text.size());
                for (std::size_t k = 0; k < text.size(); ++k) {
                    const char32_t c = text[k];
                    const char symbol = symbols[k];
                    SCOPED_TRACE(CodePointName(c));
                    EXPECT_NE(symbol, map->Placeholder());
                    if (const std::optional<unsigned char> byte = UnicodeToCp1252(c)) {
                        EXPECT_EQ(static_cast<unsigned char>(symbol), *byte);
                    }
                    EXPECT_EQ(symbolOf.emplace(c, symbol).first->second, symbol);
                    EXPECT_EQ(characterOf.emplace(symbol, c).first->second, c);
                }
            }
        }
    }
}

// Some 13,000 characters, each of the other tests' kinds in turn, in a varying order.
std::u32string LongMixedText() {
    const std::u32string kinds = U"e\u0436\u16A0\U0001F600\u4E2D\u0001\u00FF \U0001F601\u20ACz";
    std::u32string text;
    for (std::size_t i = 0; i < 13000; ++i)
        text += kinds[(i * i + i / 7) % kinds.size()];
    return text;
}

// Characters outside the key's become the placeholder and are put aside, except Windows-1252
// characters whose byte no key character took; either way every text comes back as it went, in
// each form, also when it comes in parts and goes back in other parts.
TEST(SymbolMap, TextsComeBackAsTheyWent) {
    // U+0001 and U+00FF have the bytes that the map gives first to characters outside the set;
    // 0x110000 is no code point; U+10FFFF is the last.
    const std::u32string texts[] = {
        U"",
        U"elite tea",
        U"\u0436\u0448\u0430 zh \u0430\u0431",
        U"fu\u00E9 \u16A0\U0001F600\u16A2\u16A6",
        U"\u4E2D\U0001F601\u0001\u00FF\u00C0\u20AC\u0080\u009A\U0010FFFF",
        U"a\u4E2Db\U0001F601c",
        // Longer than the blocks in which the map writes its results.
        LongMixedText(),
    };
    for (const std::vector<CodePair>* pairs : {&kLeet, &kCyrillic, &kMixed}) {
        const std::optional<SymbolMap> map = SymbolMap::For(*pairs);
        ASSERT_TRUE(map);
        for (const std::u32string& text : texts) {
            SCOPED_TRACE(Utf32ToUtf8(text));
            // In two parts, taken back in two other parts.
            std::string symbols;
            std::u32string aside;
            const std::size_t half = text.size() / 2;
            map->AppendSymbols(std::u32string_view(text).substr(0, half), symbols, aside);
            map->AppendSymbols(std::u32string_view(text).substr(half), symbols, aside);
            ASSERT_EQ(symbols.size(), text.size());
            std::u32string back;
            std::size_t next = 0;
            const std::string_view all(symbols);
            map->AppendCharacters(all.substr(0, 1 + half / 2), aside, next, back);
            map->AppendCharacters(all.substr(std::min(all.size(), 1 + half / 2)), aside, next,
                                  back);
            EXPECT_TRUE(back == text);
            EXPECT_EQ(next, aside.size());

            const std::u16string utf16 = Utf32ToUtf16(text);
            std::string symbols16;
            std::u16string aside16;
            map->AppendSymbols(std::u16string_view(utf16), symbols16, aside16);
            EXPECT_EQ(symbols16, SymbolsOf(*map, text));
            std::u16string back16;
            std::size_t next16 = 0;
            map->AppendCharacters(symbols16, aside16, next16, back16);
            EXPECT_TRUE(back16 == utf16);

            // UTF-8 straight to symbols and back, in two parts cut wherever the half falls, in
            // a sequence too: the first stops in front of it, and it comes again.
            const std::string utf8 = Utf32ToUtf8(text);
            std::string symbols8;
            std::string aside8;
            const Utf8Converted first = map->AppendSymbolsOfUtf8(
                std::string_view(utf8).substr(0, utf8.size() / 2), symbols8, aside8);
            EXPECT_TRUE(first.Stop == Utf8Stop::End || first.Stop == Utf8Stop::CutOff);
            const Utf8Converted second = map->AppendSymbolsOfUtf8(
                std::string_view(utf8).substr(first.Bytes), symbols8, aside8);
            EXPECT_EQ(second.Stop, Utf8Stop::End);
            EXPECT_EQ(symbols8, SymbolsOf(*map, text));
            std::string back8;
            std::size_t next8 = 0;
            map->AppendCharactersAsUtf8(symbols8, aside8, next8, back8);
            EXPECT_EQ(back8, utf8);
            EXPECT_EQ(next8, aside8.size());
        }
        // Ill-formed UTF-8 stops the symbols in front of it.
        for (const std::string_view bad : {"ab\xFF", "ab\xC3(", "ab\xED\xA0\x80", "ab\xC0\xAF"}) {
            std::string symbols;
            std::string aside;
            const Utf8Converted converted = map->AppendSymbolsOfUtf8(bad, symbols, aside);
            EXPECT_EQ(converted.Stop, Utf8Stop::Invalid);
            EXPECT_EQ(converted.Bytes, 2u);
            EXPECT_EQ(symbols, SymbolsOf(*map, U"ab"));
        }
        // Windows-1252 bytes as their characters.
        const std::string bytes = "elite \x01\xFF\x80\x9A\xE9 fu";
        std::string symbols;
        std::u32string aside;
        map->AppendSymbols(std::string_view(bytes), symbols, aside);
        EXPECT_EQ(symbols, SymbolsOf(*map, Cp1252ToUtf32(bytes)));
        std::u32string back;
        std::size_t next = 0;
        map->AppendCharacters(symbols, aside, next, back);
        EXPECT_TRUE(back == Cp1252ToUtf32(bytes));
    }
}

TEST(SymbolMap, OnlyWhatNoByteOfItsOwnStandsForIsPutAside) {
    const std::optional<SymbolMap> cyrillic = SymbolMap::For(kCyrillic);
    ASSERT_TRUE(cyrillic);
    std::string symbols;
    std::u32string aside;
    cyrillic->AppendSymbols(std::u32string_view(U"\u0436\u0448 abc \u20AC\u4E2D\U0001F600"),
                            symbols, aside);
    EXPECT_TRUE(aside == U"\u4E2D\U0001F600");
    EXPECT_EQ(symbols.substr(2, 6), " abc \x80");

    // UTF-16: a surrogate pair is one character, put aside as its two units; a lone surrogate
    // is read, and put back, as U+FFFD.
    const std::optional<SymbolMap> leet = SymbolMap::For(kLeet);
    ASSERT_TRUE(leet);
    const std::u16string lone = u"e" + std::u16string(1, char16_t{0xDC00}) + u"\U0001F600" +
                                std::u16string(1, char16_t{0xD800});
    std::string symbols16;
    std::u16string aside16;
    leet->AppendSymbols(std::u16string_view(lone), symbols16, aside16);
    EXPECT_EQ(symbols16.size(), 4u);
    EXPECT_TRUE(aside16 == u"\uFFFD\U0001F600\uFFFD");
    std::u16string back;
    std::size_t next = 0;
    leet->AppendCharacters(symbols16, aside16, next, back);
    EXPECT_TRUE(back == u"e\uFFFD\U0001F600\uFFFD");
}

// A key's distinct characters and the placeholder must fit in a byte; a key character that is
// no code point can't be looked up at all. Those keys get no map (and go to the wide engine).
TEST(SymbolMap, ARoomOfOneByteForTheKeyAndThePlaceholder) {
    const auto distinct = [](char32_t first, std::size_t count) {
        std::vector<CodePair> pairs;
        for (std::size_t i = 0; i < count; ++i)
            pairs.push_back({std::u32string(1, first + static_cast<char32_t>(i)), U""});
        return pairs;
    };
    EXPECT_TRUE(SymbolMap::For(distinct(0x4E00, 255)));
    EXPECT_FALSE(SymbolMap::For(distinct(0x4E00, 256)));
    EXPECT_TRUE(SymbolMap::For(distinct(0x20, 200)));
    EXPECT_FALSE(SymbolMap::For(distinct(0x00, 256)));
    EXPECT_FALSE(SymbolMap::For({{U"a", std::u32string(1, char32_t{0x110000})}}));
    EXPECT_TRUE(SymbolMap::For({{U"a", U"\U0010FFFF"}}));

    // 255 characters outside the set take every byte but the placeholder's: every Windows-1252
    // character of a text is put aside, and still comes back.
    const std::optional<SymbolMap> full = SymbolMap::For(distinct(0x4E00, 255));
    ASSERT_TRUE(full);
    const std::u32string text = U"abc\u4E00\u20AC\u4EFE\U0001F600";
    std::string symbols;
    std::u32string aside;
    full->AppendSymbols(text, symbols, aside);
    EXPECT_TRUE(aside == U"abc\u20AC\U0001F600");
    std::u32string back;
    std::size_t next = 0;
    full->AppendCharacters(symbols, aside, next, back);
    EXPECT_TRUE(back == text);
}

}  // namespace
}  // namespace glyphix
