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

// Encodes each character as factor * (code - number of characters after it). Refuses a text
// whose codes would leave the signed 32-bit range.
[[nodiscard]] Result<CodeArray> EncodeString(std::string_view text, std::int16_t factor);

// Decodes by the array's highest index, rounding half to even. Refuses what the encoder never
// makes: factor 0 with elements to read, a lower bound above 0, no elements, or a code that
// rounds outside 0..255.
[[nodiscard]] Result<std::string> DecodeString(const CodeArray& codes, std::int16_t factor);

}  // namespace glyphix
