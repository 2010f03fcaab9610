#pragma once

#include <cstdint>
#include <string>

namespace glyphix {

// A whole number with its thousands grouped by commas ("32,768"), as our messages show counts.
inline std::string GroupedNumber(std::int64_t value) {
    const bool negative = value < 0;
    // Work in unsigned so that the most negative value doesn't overflow when negated.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

}  // namespace glyphix
