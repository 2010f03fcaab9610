#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys/result.h"

namespace glyphix {

// The integer form of a text. The lower bound is part of the value: the encoder makes either
// indices 0..n-1 for a text of n characters, or the single element 0 at index -1 for the empty
// text, and compiled key files store the bound as it is.
struct CodeArray {
    std::int32_t LowerBound = 0;
    std::vector<std::int32_t> Codes;

    // LowerBound + count - 1, widened so that no stored bound can overflow it.
    std::int64_t HighestIndex() const {
        return std::int64_t{LowerBound} + static_cast<std::int64_t>(Codes.size()) - 1;
    }

    friend bool operator==(const CodeArray&, const CodeArray&) = default;
};

// Encodes each character as factor * (code - number of characters after it), its code being
// KeyCodeOf's. Refuses a character without a code, and a text whose codes would leave the
// signed 32-bit range.
[[nodiscard]] Result<CodeArray> EncodeString(std::u32string_view text, std::int16_t factor);

// Decodes by the array's highest index. A code that decodes to 0..255 is rounded half to even,
// as the key files of other writers may need; a larger one must be exactly a character's code
// (CharacterOfKeyCode), since only our own writer ever stored one. Refuses what the encoder
// never makes: factor 0 with elements to read, a lower bound above 0, no elements, a code that
// rounds below 0, a code above 255 that is no character (a surrogate, above U+10FFFF) or that
// falls between two characters' codes.
[[nodiscard]] Result<std::u32string> DecodeString(const CodeArray& codes, std::int16_t factor);

}  // namespace glyphix
