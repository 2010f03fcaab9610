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
#include "engine/internal/symbol_map.h"
#include "engine/internal/translation_paths.h"
#include "keys/charset.h"

namespace glyphix {
namespace {

template <typename Char>
std::basic_string<Char> Run(const EngineKey<Char>& key, std::basic_string<Char> sSource, bool bWay,
                            const EngineThresholds& thresholds = {},
                            TranslationPath* path = nullptr) {
    const std::vector<SubstitutionStep<Char>> steps = key.Steps(bWay);
    const TranslationPlan plan = PlanFor(steps, sSource.size(), thresholds);
    if (plan.InPieces) return RunInPieces(steps, std::move(sSource), thresholds, path);
    const PassByPass<Char> passes(steps, plan);
    if (path) path->ByTable = passes.TableStages();
    return passes.Run(std::move(sSource));
}

// The 8-bit engine on a text's symbols, the result put back into characters.
template <typename Char>
std::basic_string<Char> RunOnSymbols(const SymbolMap& map, std::basic_string_view<Char> sSource,
                                     bool bWay) {
    std::string symbols;
    std::basic_string<Char> aside;
    map.AppendSymbols(sSource, symbols, aside);
    symbols = Run(map.Key(), std::move(symbols), bWay);
    std::basic_string<Char> result;
    std::size_t next = 0;
    map.AppendCharacters(symbols, aside, next, result);
    return result;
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
    return Run(key, std::move(sSource), bWay, InPiecesOf(pieceLength));
}

std::u32string TranslateKeyInPieces(const EngineKey<char32_t>& key, std::u32string sSource,
                                    bool bWay, std::size_t pieceLength) {
    return Run(key, std::move(sSource), bWay, InPiecesOf(pieceLength));
}

std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay) {
    return Run(EngineKeyOf<char>(pairs), std::string(sSource), bWay);
}

// A call takes the 8-bit engine on symbols (SymbolMap) when the key's characters leave a byte
// for the placeholder; with a key that the 8-bit set holds, the symbols of a text that it holds
// too are the text's own bytes, but for any byte that the placeholder took, which is put aside
// and back. Otherwise, for a key of 256 characters or more (every byte of the 8-bit set among
// them, or a codebook of ideographs), the engine on code points. The 8-bit engine searches
// faster, and its text takes a quarter of the memory.
std::u32string TranslateWith(const std::vector<CodePair>& pairs, std::u32string_view sSource,
                             bool bWay) {
    if (const std::optional<SymbolMap> map = SymbolMap::For(pairs)) {
        return RunOnSymbols(*map, sSource, bWay);
    }
    return Run(EngineKeyOf<char32_t>(pairs), std::u32string(sSource), bWay);
}

std::u16string TranslateWith(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                             bool bWay) {
    if (const std::optional<SymbolMap> map = SymbolMap::For(pairs)) {
        return RunOnSymbols(*map, sSource, bWay);
    }
    return Utf32ToUtf16(Run(EngineKeyOf<char32_t>(pairs), Utf16ToUtf32(sSource), bWay));
}

std::string TranslateInPieces(const std::vector<CodePair>& pairs, std::string_view sSource,
                              bool bWay, std::size_t pieceLength) {
    return Run(EngineKeyOf<char>(pairs), std::string(sSource), bWay, InPiecesOf(pieceLength));
}

std::u32string TranslateInPieces(const std::vector<CodePair>& pairs, std::u32string_view sSource,
                                 bool bWay, std::size_t pieceLength) {
    return Run(EngineKeyOf<char32_t>(pairs), std::u32string(sSource), bWay,
               InPiecesOf(pieceLength));
}

}  // namespace glyphix
