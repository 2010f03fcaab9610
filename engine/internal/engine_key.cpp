#include "engine/internal/engine_key.h"

#include "keys/charset.h"

namespace glyphix {
namespace {

// What a byte of a key text is in each form.
char EngineCharOf(unsigned char byte, char /*form*/) {
    return static_cast<char>(byte);
}
char32_t EngineCharOf(unsigned char byte, char32_t /*form*/) {
    return Cp1252ToUnicode(byte);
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
        fromText.clear();
        toText.clear();
        for (const char byte : pair.FromText)
            fromText.push_back(EngineCharOf(static_cast<unsigned char>(byte), Char{}));
        for (const char byte : pair.ToText)
            toText.push_back(EngineCharOf(static_cast<unsigned char>(byte), Char{}));
        key.Add(fromText, toText);
    }
    return key;
}

template class EngineKey<char>;
template class EngineKey<char32_t>;
template EngineKey<char> EngineKeyOf(const std::vector<CodePair>&);
template EngineKey<char32_t> EngineKeyOf(const std::vector<CodePair>&);

}  // namespace glyphix
