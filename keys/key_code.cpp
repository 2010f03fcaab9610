#include "keys/key_code.h"

#include <algorithm>
#include <limits>

#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/unicode.h"

namespace glyphix {
namespace {

bool IsScalarValue(std::int64_t value) {
    return value >= 0 && value <= kLastCodePoint && !IsSurrogate(static_cast<char32_t>(value));
}

}  // namespace

std::optional<std::int32_t> KeyCodeOf(char32_t character) {
    if (const std::optional<unsigned char> byte = UnicodeToCp1252(character)) return *byte;
    // Below 256 the codes are Windows-1252's, so a character it lacks there has none.
    if (character < 0x100 || !IsScalarValue(character)) return std::nullopt;
    return static_cast<std::int32_t>(character);
}

std::optional<char32_t> CharacterOfKeyCode(std::int64_t code) {
    if (code >= 0 && code <= 0xFF) return Cp1252ToUnicode(static_cast<unsigned char>(code));
    if (!IsScalarValue(code)) return std::nullopt;
    return static_cast<char32_t>(code);
}

char32_t LargestStorableCharacter(std::size_t pairCount) {
    // A count outside 1..32,768 has no pair factor; the nearest one stands for it.
    const std::int64_t factor = PairFactor(std::clamp<std::size_t>(pairCount, 1, kMaxPairsPerKey));
    const std::int64_t largest = std::numeric_limits<std::int32_t>::max() / factor;
    // At most 2^31 / 32,767, which is above the surrogates, so the limit is a character itself.
    return static_cast<char32_t>(std::min<std::int64_t>(largest, kLastCodePoint));
}

bool CanStoreCharacter(char32_t character, std::size_t pairCount) {
    const std::optional<std::int32_t> code = KeyCodeOf(character);
    return code && static_cast<char32_t>(*code) <= LargestStorableCharacter(pairCount);
}

std::optional<PairCharacter> FirstUnstorableCharacter(const std::vector<CodePair>& pairs) {
    const char32_t largest = LargestStorableCharacter(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        for (const std::u32string* text : {&pairs[i].FromText, &pairs[i].ToText}) {
            for (const char32_t c : *text) {
                const std::optional<std::int32_t> code = KeyCodeOf(c);
                if (!code || static_cast<char32_t>(*code) > largest) return PairCharacter{i, c};
            }
        }
    }
    return std::nullopt;
}

}  // namespace glyphix
