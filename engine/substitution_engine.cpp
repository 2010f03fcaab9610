#include "engine/substitution_engine.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/internal/pieces.h"
#include "engine/internal/substitution_pass.h"
#include "engine/internal/substitution_step.h"
#include "keys/charset.h"

namespace glyphix {
namespace {

template <typename Char, typename Pairs>
std::vector<SubstitutionStep<Char>> StepsOf(const Pairs& pairs, bool bWay) {
    std::vector<SubstitutionStep<Char>> steps;
    steps.reserve(pairs.size());
    for (const auto& pair : pairs) {
        const std::basic_string_view<Char> search = bWay ? pair.FromText : pair.ToText;
        const std::basic_string_view<Char> replacement = bWay ? pair.ToText : pair.FromText;
        // An empty search text is found at every position, and with an empty plain side a
        // refused occurrence is found again where it was: either would never end.
        if (search.empty() || pair.FromText.empty()) continue;
        steps.push_back({search, replacement, pair.FromText.size()});
    }
    return steps;
}

template <typename Char, typename Pairs>
std::basic_string<Char> Run(const Pairs& pairs, std::basic_string<Char> sSource, bool bWay) {
    std::vector<SubstitutionStep<Char>> steps = StepsOf<Char>(pairs, bWay);
    if (PiecesPayOff(steps, sSource.size())) {
        return RunInPieces(steps, std::move(sSource), kPieceLength);
    }
    return RunWhole(steps, std::move(sSource));
}

template <typename Char, typename Pairs>
std::basic_string<Char> RunCutInto(const Pairs& pairs, std::basic_string_view<Char> sSource,
                                   bool bWay, std::size_t pieceLength) {
    std::vector<SubstitutionStep<Char>> steps = StepsOf<Char>(pairs, bWay);
    if (!NoneWritesNothing(steps)) return RunWhole(steps, std::basic_string<Char>(sSource));
    return RunInPieces(steps, std::basic_string<Char>(sSource), pieceLength);
}

struct Utf16Pair {
    std::u16string FromText;
    std::u16string ToText;
};

std::vector<Utf16Pair> WidePairs(const std::vector<CodePair>& pairs) {
    std::vector<Utf16Pair> wide;
    wide.reserve(pairs.size());
    for (const CodePair& pair : pairs)
        wide.push_back({Cp1252ToUtf16(pair.FromText), Cp1252ToUtf16(pair.ToText)});
    return wide;
}

}  // namespace

std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay) {
    return Run<char>(pairs, std::string(sSource), bWay);
}

std::u16string TranslateWith(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                             bool bWay) {
    // A text that the 8-bit set holds whole goes through the 8-bit engine, whose search is the
    // faster one and whose text takes half the memory; the bijection makes the result the same
    // character for character.
    if (Result<std::string> narrow = Utf16ToCp1252(sSource)) {
        return Cp1252ToUtf16(Run<char>(pairs, std::move(*narrow), bWay));
    }
    return Run<char16_t>(WidePairs(pairs), std::u16string(sSource), bWay);
}

std::string TranslateInPieces(const std::vector<CodePair>& pairs, std::string_view sSource,
                              bool bWay, std::size_t pieceLength) {
    return RunCutInto<char>(pairs, sSource, bWay, pieceLength);
}

std::u16string TranslateInPieces(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                                 bool bWay, std::size_t pieceLength) {
    return RunCutInto<char16_t>(WidePairs(pairs), sSource, bWay, pieceLength);
}

}  // namespace glyphix
