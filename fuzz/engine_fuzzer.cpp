// An arbitrary key and text, translated by the engine, whole and in pieces, and by the literal
// reference version of the tests: any difference is a finding. Sizes are bounded so that the
// quadratic reference stays quick; thresholds of a few characters and steps make such short
// texts take every way through the engine too.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/internal/engine_key.h"
#include "engine/internal/symbol_map.h"
#include "engine/internal/translation_paths.h"
#include "engine/substitution_engine.h"
#include "fuzz_check.h"
#include "keys/charset.h"
#include "tests/support/byte_pairs.h"
#include "tests/support/literal_translate.h"
#include "wide_text.h"

namespace {

using glyphix::fuzz::WideText;

constexpr std::size_t kMaxPairs = 12;
// Past the engine's short search texts, so that its long-text searcher is reached too.
constexpr std::size_t kMaxKeyText = 40;
// A large key: past the pair count from which long texts go in pieces, with short texts, so
// that many of them occur in one short piece and meet each other's replacements and refusals.
constexpr std::size_t kMaxManyPairs = 300;
constexpr std::size_t kMaxManyKeyText = 4;
constexpr std::size_t kMaxSource = 400;

// Thresholds a few steps and characters long, so that a key of a few pairs on a short text takes
// the large key's way, pieces of a few characters, the occurrences, and each hand-over from them
// to the pass by pass: for a piece too long, and for occurrences, of the piece or in produced
// text, that cost too much.
glyphix::EngineThresholds TinyThresholds(FuzzedDataProvider& input) {
    glyphix::EngineThresholds thresholds;
    thresholds.PiecewiseFromSteps = input.ConsumeIntegralInRange<std::size_t>(0, 16);
    thresholds.PiecewiseFromLength = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    thresholds.PieceLength = input.ConsumeIntegralInRange<std::size_t>(1, 32);
    thresholds.LongestPieceByOccurrences = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    thresholds.OccurrenceCostPerCharacter = input.ConsumeIntegralInRange<std::size_t>(0, 4);
    // Now and then a table of a few transitions at most, so that the search text set of a few
    // pairs takes its sparse form, or the table only just.
    if (input.ConsumeBool())
        thresholds.SearchTableTransitions = input.ConsumeIntegralInRange<std::size_t>(0, 512);
    if (input.ConsumeBool())
        thresholds.ProducedOccurrencesPerCharacter =
            input.ConsumeIntegralInRange<std::size_t>(0, 4);
    return thresholds;
}

// Makes each fuzzed pair's replacement (the side written in the direction bWay) of its own and
// later pairs' search texts, a byte now and then between them, as ('a', 'aa') and its kin are:
// what is written then holds occurrences inside it and across its ends, and later pairs meet
// them in produced text.
void WriteSearchTexts(glyphix::testing::BytePairs& pairs, std::size_t first, bool bWay,
                      FuzzedDataProvider& input) {
    for (std::size_t n = first; n < pairs.size(); ++n) {
        std::string written;
        for (auto parts = input.ConsumeIntegralInRange<std::size_t>(1, 2); parts > 0; --parts) {
            const auto& from =
                pairs[input.ConsumeIntegralInRange<std::size_t>(n, pairs.size() - 1)];
            written += bWay ? from.first : from.second;
            if (input.ConsumeBool()) written += static_cast<char>(input.ConsumeIntegral<char>());
        }
        (bWay ? pairs[n].second : pairs[n].first) = std::move(written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    FuzzedDataProvider input(data, size);
    const bool bWay = input.ConsumeBool();
    const bool wide = input.ConsumeBool();
    // Pairs in front that find nothing make the engine summarise the text from the fuzzed pairs
    // on and skip the pairs that the summary rules out. A fuzzed text may hold their search
    // text too, which is just another key.
    const bool summarised = input.ConsumeBool();
    const bool many = input.ConsumeBool();
    const auto pairCount =
        input.ConsumeIntegralInRange<std::size_t>(0, many ? kMaxManyPairs : kMaxPairs);
    const std::size_t keyText = many ? kMaxManyKeyText : kMaxKeyText;
    testing::BytePairs bytePairs(summarised ? kPairsFoundNowhereBeforeSummary : 0,
                                 {"\x01\x01\x01", "\x02\x02\x02"});
    for (std::size_t i = 0; i < pairCount; ++i) {
        std::string fromText = input.ConsumeRandomLengthString(keyText);
        std::string toText = input.ConsumeRandomLengthString(keyText);
        bytePairs.emplace_back(std::move(fromText), std::move(toText));
    }
    // The same text worked through in short pieces must come out as it does whole.
    const auto pieceLength = input.ConsumeIntegralInRange<std::size_t>(1, 16);
    const EngineThresholds tiny = TinyThresholds(input);
    const std::string source = input.ConsumeRandomLengthString(kMaxSource);
    if (input.ConsumeBool()) WriteSearchTexts(bytePairs, bytePairs.size() - pairCount, bWay, input);
    const std::vector<CodePair> pairs = testing::PairsOfBytes(bytePairs);

    if (wide) {
        const std::u32string text = WideText(source);
        const std::u32string expected = testing::LiteralTranslate(pairs, text, bWay);
        GLYPHIX_FUZZ_CHECK(TranslateWith(pairs, std::u32string_view(text), bWay) == expected);
        GLYPHIX_FUZZ_CHECK(TranslateInPieces(pairs, std::u32string_view(text), bWay, pieceLength) ==
                           expected);
        GLYPHIX_FUZZ_CHECK(TranslateKey(EngineKeyOf<char32_t>(pairs), text, bWay, tiny) ==
                           expected);
        // The same bytes read as code points in the key too: key texts of any character, given
        // to the engine as its own key and as a key's pairs are, which takes it past the 8-bit
        // engine whenever a pair holds a character beyond Windows-1252.
        EngineKey<char32_t> key;
        std::vector<testing::LiteralPair<std::u32string>> literal;
        std::vector<CodePair> widePairs;
        for (const auto& [fromBytes, toBytes] : bytePairs) {
            literal.push_back({WideText(fromBytes), WideText(toBytes)});
            key.Add(literal.back().FromText, literal.back().ToText);
            widePairs.push_back({literal.back().FromText, literal.back().ToText});
        }
        const std::u32string anyExpected = testing::LiteralTranslate(literal, text, bWay);
        GLYPHIX_FUZZ_CHECK(TranslateWith(widePairs, std::u32string_view(text), bWay) ==
                           anyExpected);
        GLYPHIX_FUZZ_CHECK(TranslateInPieces(widePairs, std::u32string_view(text), bWay,
                                             pieceLength) == anyExpected);
        GLYPHIX_FUZZ_CHECK(TranslateKey(key, text, bWay) == anyExpected);
        GLYPHIX_FUZZ_CHECK(TranslateKeyInPieces(key, text, bWay, pieceLength) == anyExpected);
        GLYPHIX_FUZZ_CHECK(TranslateKey(key, text, bWay, tiny) == anyExpected);
        // In symbols where the key's characters leave a byte for the placeholder, else in code
        // points, in UTF-16 too, as the window holds text.
        GLYPHIX_FUZZ_CHECK(TranslateWith(widePairs, std::u16string_view(Utf32ToUtf16(text)),
                                         bWay) == Utf32ToUtf16(anyExpected));
        // The symbols with the thresholds made small, so that they reach pieces and occurrences.
        if (const std::optional<SymbolMap> map = SymbolMap::For(widePairs)) {
            std::string symbols;
            std::u32string aside;
            map->AppendSymbols(std::u32string_view(text), symbols, aside);
            std::u32string back;
            std::size_t next = 0;
            map->AppendCharacters(TranslateKey(map->Key(), symbols, bWay, tiny), aside, next, back);
            GLYPHIX_FUZZ_CHECK(back == anyExpected);
        }
    } else {
        const std::string expected = testing::LiteralTranslate(pairs, source, bWay);
        GLYPHIX_FUZZ_CHECK(TranslateWith(pairs, std::string_view(source), bWay) == expected);
        GLYPHIX_FUZZ_CHECK(TranslateInPieces(pairs, std::string_view(source), bWay, pieceLength) ==
                           expected);
        GLYPHIX_FUZZ_CHECK(TranslateKey(EngineKeyOf<char>(pairs), source, bWay, tiny) == expected);
    }
    return 0;
}
