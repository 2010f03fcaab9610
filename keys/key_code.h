#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix {

// How a character is stored in a compiled key. A character that Windows-1252 holds keeps its
// Windows-1252 code (0-255), so a key of such characters has the bytes it always had; any other
// character is stored under its Unicode scalar value, which is then 256 or more. The 27 C1
// controls whose value Windows-1252 gives to another character (U+0080 is 0x80, the euro sign's
// code) have no code, nor has a surrogate or a value above U+10FFFF.
std::optional<std::int32_t> KeyCodeOf(char32_t character);

// The character stored under code: 0-255 through Windows-1252, a Unicode scalar value from 256
// up as itself; nothing for any other code (negative, a surrogate, above U+10FFFF).
std::optional<char32_t> CharacterOfKeyCode(std::int64_t code);

// The largest character that the pairs of a key of pairCount pairs (1 to 32,768) can hold. The
// codec stores factor x code in a signed 32-bit number, so the larger the key, the lower the
// limit: every character up to 1,928 pairs, and U+10002 at 32,768. It never falls below
// U+FFFF, so every key holds the whole Basic Multilingual Plane.
char32_t LargestStorableCharacter(std::size_t pairCount);

// Whether character has a code (KeyCodeOf) that a key of pairCount pairs can hold.
bool CanStoreCharacter(char32_t character, std::size_t pairCount);

// The first character of pairs, in pair order and the plain side first, that a key of that many
// pairs can't hold, and the index of its pair.
struct PairCharacter {
    std::size_t Pair = 0;
    char32_t Character = 0;

    friend bool operator==(const PairCharacter&, const PairCharacter&) = default;
};
std::optional<PairCharacter> FirstUnstorableCharacter(const std::vector<CodePair>& pairs);

}  // namespace glyphix
