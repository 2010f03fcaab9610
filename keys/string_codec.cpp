#include "keys/string_codec.h"

#include <cmath>
#include <limits>

#include "keys/number_text.h"

namespace glyphix {
namespace {

// Round half to even in double precision. Done by hand rather than through the floating-point
// environment's rounding mode, which a caller could have changed.
double RoundHalfToEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

Result<CodeArray> EncodeString(std::string_view text, std::int16_t factor) {
    CodeArray array;
    if (text.empty()) {
        array.LowerBound = -1;
        array.Codes = {0};
        return array;
    }
    const auto n = static_cast<std::int64_t>(text.size());
    array.Codes.reserve(text.size());
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int64_t code = static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]);
        // Worked out in 64 bits: a long text drives the codes near its start far below zero.
        const std::int64_t value = std::int64_t{factor} * (code - n + i);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return Error{"a text of " + GroupedNumber(n) +
                         " characters is too long to code under factor " + GroupedNumber(factor) +
                         ": its codes would leave the signed 32-bit range"};
        }
        array.Codes.push_back(static_cast<std::int32_t>(value));
    }
    return array;
}

Result<std::string> DecodeString(const CodeArray& codes, std::int16_t factor) {
    if (codes.Codes.empty()) return Error{"a code array holds no elements"};
    if (codes.LowerBound > 0) {
        return Error{"a code array starts at index " + std::to_string(codes.LowerBound) +
                     ", so its index 0 is missing"};
    }
    const std::int64_t highest = codes.HighestIndex();
    if (highest < 0) return std::string();
    if (factor == 0) return Error{"a code array can't be decoded under factor 0"};

    std::string text;
    text.reserve(static_cast<std::size_t>(highest + 1));
    for (std::int64_t k = 0; k <= highest; ++k) {
        const std::int32_t element = codes.Codes[static_cast<std::size_t>(k - codes.LowerBound)];
        const double value = RoundHalfToEven(static_cast<double>(element) / factor +
                                             static_cast<double>(highest) - static_cast<double>(k));
        if (value < 0 || value > 255) {
            return Error{"the code " + std::to_string(element) + " at index " + std::to_string(k) +
                         " decodes to " + std::to_string(static_cast<std::int64_t>(value)) +
                         ", outside the character codes 0 to 255"};
        }
        text.push_back(static_cast<char>(static_cast<unsigned char>(value)));
    }
    return text;
}

}  // namespace glyphix
