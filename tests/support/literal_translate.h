#pragma once

// A deliberately plain translation for checking the engine against: the working text T and the
// mask M are rewritten at every replacement, the search starts again from the text's beginning
// for every pair, positions count from 1, and nothing is optimised. Quadratic in the text, so only
// for small inputs.

#include <cstddef>
#include <string>
#include <vector>

#include "keys/charset.h"
#include "keys/code_pair.h"
#include "tests/support/byte_pairs.h"

namespace glyphix::testing {

template <typename Str>
struct LiteralPair {
    Str FromText;
    Str ToText;
};

// The position (from 1) of the first occurrence of s in t at or after position start, or 0.
template <typename Str>
std::size_t LiteralFind(const Str& t, const Str& s, std::size_t start) {
    if (start - 1 > t.size()) return 0;
    const std::size_t at = t.find(s, start - 1);
    return at == Str::npos ? 0 : at + 1;
}

template <typename Str>
Str LiteralTranslate(const std::vector<LiteralPair<Str>>& pairs, const Str& sSource, bool bWay) {
    Str T = sSource;
    std::string M(sSource.size(), '1');
    for (const LiteralPair<Str>& pair : pairs) {
        const Str& S = bWay ? pair.FromText : pair.ToText;
        const Str& R = bWay ? pair.ToText : pair.FromText;
        const std::size_t F = pair.FromText.size();
        // An empty search text is found everywhere, and an empty plain side finds a refused
        // occurrence again where it was; such a pair is skipped so that the loop ends.
        if (S.empty() || F == 0) continue;
        std::size_t p = LiteralFind(T, S, 1);
        while (p != 0) {
            if (M.substr(p - 1, S.size()) == std::string(S.size(), '1')) {
                T.replace(p - 1, S.size(), R);
                M.replace(p - 1, S.size(), std::string(R.size(), '0'));
            }
            p = LiteralFind(T, S, p + F);
        }
    }
    return T;
}

// The 8-bit form, for a key that the 8-bit set holds: each character is its Windows-1252 byte.
inline std::string LiteralTranslate(const std::vector<CodePair>& pairs, const std::string& sSource,
                                    bool bWay) {
    std::vector<LiteralPair<std::string>> literal;
    literal.reserve(pairs.size());
    for (const CodePair& pair : pairs)
        literal.push_back({BytesOf(pair.FromText), BytesOf(pair.ToText)});
    return LiteralTranslate(literal, sSource, bWay);
}

// The form of code points, each one character, with a key in any script.
inline std::u32string LiteralTranslate(const std::vector<CodePair>& pairs,
                                       const std::u32string& sSource, bool bWay) {
    std::vector<LiteralPair<std::u32string>> literal;
    literal.reserve(pairs.size());
    for (const CodePair& pair : pairs)
        literal.push_back({pair.FromText, pair.ToText});
    return LiteralTranslate(literal, sSource, bWay);
}

}  // namespace glyphix::testing
