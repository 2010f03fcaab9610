#include "engine/internal/engine_key.h"

#include <utility>

#include "keys/charset.h"

namespace glyphix {
namespace {

// A key text in each form: code points as they are, or the Windows-1252 bytes of a text that
// the 8-bit set holds (false for one that it doesn't).
bool EngineTextOf(const std::u32string& text, std::u32string& out) {
    out = text;
    return true;
}
bool EngineTextOf(const std::u32string& text, std::string& out) {
    Result<std::string> bytes = Utf32ToCp1252(text);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

}  // namespace

template <typename Char>
void EngineKey<Char>::Add(View fromText, View toText) {
    texts_ += fromText;
    bounds_.push_back(texts_.size());
    texts_ += toText;
    bounds_.push_back(texts_.size());
}

template <typename Char>
std::vector<SubstitutionStep<Char>> EngineKey<Char>::Steps(bool bWay) const {
    std::vector<SubstitutionStep<Char>> steps;
    steps.reserve(Size());
    for (std::size_t pair = 0; pair < Size(); ++pair) {
        const View fromText = FromText(pair);
        const View toText = ToText(pair);
        const View search = bWay ? fromText : toText;
        if (search.empty() || fromText.empty()) continue;
        steps.push_back({search, bWay ? toText : fromText, fromText.size()});
    }
    return steps;
}

template <typename Char>
EngineKey<Char> EngineKeyOf(const std::vector<CodePair>& pairs) {
    EngineKey<Char> key;
    std::basic_string<Char> fromText;
    std::basic_string<Char> toText;
    for (const CodePair& pair : pairs) {
        // The 8-bit form is only ever asked for a key that HoldsOnlyWindows1252; should a pair
        // slip through, it is left out rather than written as other characters.
        if (!EngineTextOf(pair.FromText, fromText) || !EngineTextOf(pair.ToText, toText)) continue;
        key.Add(fromText, toText);
    }
    return key;
}

template class EngineKey<char>;
template class EngineKey<char32_t>;
template EngineKey<char> EngineKeyOf(const std::vector<CodePair>&);
template EngineKey<char32_t> EngineKeyOf(const std::vector<CodePair>&);

}  // namespace glyphix
