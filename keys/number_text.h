#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace glyphix {

// A whole number with its thousands grouped by commas ("32,768"), as our messages show counts.
// Any integer type, so that a count (a std::size_t) needs no conversion to a signed type.
template <std::integral Integer>
std::string GroupedNumber(Integer value) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    if constexpr (std::signed_integral<Integer>) {
        negative = value < 0;
        // Work in unsigned so that the most negative value doesn't overflow when negated.
        const auto wide = static_cast<std::int64_t>(value);
        magnitude =
            negative ? 0 - static_cast<std::uint64_t>(wide) : static_cast<std::uint64_t>(wide);
    } else {
        magnitude = value;
    }
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

}  // namespace glyphix
