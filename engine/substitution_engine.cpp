#include "engine/substitution_engine.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/internal/engine_key.h"
#include "engine/internal/pieces.h"
#include "engine/internal/substitution_pass.h"
#include "engine/internal/substitution_step.h"
#include "keys/charset.h"

namespace glyphix {
namespace {

template <typename Char>
std::basic_string<Char> Run(const EngineKey<Char>& key, std::basic_string<Char> sSource, bool bWay,
                            const EngineThresholds& thresholds = {},
                            TranslationPath* path = nullptr) {
    const std::vector<SubstitutionStep<Char>> steps = key.Steps(bWay);
    if (PiecesPayOff(steps, sSource.size(), thresholds)) {
        return RunInPieces(steps, std::move(sSource), thresholds, path);
    }
    return RunWhole(steps, std::move(sSource));
}

// In pieces of pieceLength, whatever the key's size or the text's length.
EngineThresholds CutInto(std::size_t pieceLength) {
    EngineThresholds thresholds;
    thresholds.PiecewiseFromSteps = 0;
    thresholds.PiecewiseFromLength = 0;
    thresholds.PieceLength = pieceLength;
    return thresholds;
}

// The code points of a text as Windows-1252 bytes, when the set holds every one of them.
std::optional<std::string> BytesOf(std::u32string_view text) {
    std::string bytes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            bytes[i] = static_cast<char>(c);
            continue;
        }
        const std::optional<unsigned char> byte = UnicodeToCp1252(c);
        if (!byte) return std::nullopt;
        bytes[i] = static_cast<char>(*byte);
    }
    return bytes;
}

std::u32string CodePointsOf(std::string_view bytes) {
    std::u32string text(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = Cp1252ToUnicode(static_cast<unsigned char>(bytes[i]));
    return text;
}

}  // namespace

std::string TranslateKey(const EngineKey<char>& key, std::string sSource, bool bWay,
                         const EngineThresholds& thresholds, TranslationPath* path) {
    return Run(key, std::move(sSource), bWay, thresholds, path);
}

std::u32string TranslateKey(const EngineKey<char32_t>& key, std::u32string sSource, bool bWay,
                            const EngineThresholds& thresholds, TranslationPath* path) {
    return Run(key, std::move(sSource), bWay, thresholds, path);
}

std::string TranslateKeyInPieces(const EngineKey<char>& key, std::string sSource, bool bWay,
                                 std::size_t pieceLength) {
    return Run(key, std::move(sSource), bWay, CutInto(pieceLength));
}

std::u32string TranslateKeyInPieces(const EngineKey<char32_t>& key, std::u32string sSource,
                                    bool bWay, std::size_t pieceLength) {
    return Run(key, std::move(sSource), bWay, CutInto(pieceLength));
}

std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay) {
    return Run(EngineKeyOf<char>(pairs), std::string(sSource), bWay);
}

std::u32string TranslateWith(const std::vector<CodePair>& pairs, std::u32string_view sSource,
                             bool bWay) {
    // A text and a key that the 8-bit set holds whole go through the 8-bit engine, whose search
    // is the faster one and whose text takes a quarter of the memory; the bijection makes the
    // result the same character for character.
    if (!HoldsOnlyWindows1252(pairs))
        return Run(EngineKeyOf<char32_t>(pairs), std::u32string(sSource), bWay);
    if (std::optional<std::string> bytes = BytesOf(sSource)) {
        return CodePointsOf(Run(EngineKeyOf<char>(pairs), std::move(*bytes), bWay));
    }
    return Run(EngineKeyOf<char32_t>(pairs), std::u32string(sSource), bWay);
}

std::string TranslateInPieces(const std::vector<CodePair>& pairs, std::string_view sSource,
                              bool bWay, std::size_t pieceLength) {
    return Run(EngineKeyOf<char>(pairs), std::string(sSource), bWay, CutInto(pieceLength));
}

std::u32string TranslateInPieces(const std::vector<CodePair>& pairs, std::u32string_view sSource,
                                 bool bWay, std::size_t pieceLength) {
    return Run(EngineKeyOf<char32_t>(pairs), std::u32string(sSource), bWay, CutInto(pieceLength));
}

}  // namespace glyphix
