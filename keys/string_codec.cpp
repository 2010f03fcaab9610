#include "keys/string_codec.h"

#include <cmath>
#include <limits>
#include <utility>

#include "keys/charset.h"
#include "keys/key_code.h"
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

bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

Result<CodeArray> EncodeString(std::u32string_view text, std::int16_t factor) {
    CodeArray array;
    if (text.empty()) {
        array.LowerBound = -1;
        array.Codes = {0};
        return array;
    }
    const auto n = static_cast<std::int64_t>(text.size());
    array.Codes.reserve(text.size());
    for (std::int64_t i = 1; i <= n; ++i) {
        const char32_t character = text[static_cast<std::size_t>(i - 1)];
        const std::optional<std::int32_t> code = KeyCodeOf(character);
        if (!code) {
            return Error{"the character " + CodePointName(character) + " has no code in a key"};
        }
        // Worked out in 64 bits: a long text drives the codes near its start far below zero.
        const std::int64_t value = std::int64_t{factor} * (*code - n + i);
        // The range rule is one limit per factor, wherever in a text the character stands
        // (LargestStorableCharacter), so it is tested on the code alone.
        if (*code > 0xFF && !FitsInt32(std::int64_t{factor} * *code)) {
            return Error{"the character " + CodePointName(character) +
                         " is too large to code under factor " + GroupedNumber(factor) +
                         ": its code would leave the signed 32-bit range"};
        }
        if (!FitsInt32(value)) {
            return Error{"a text of " + GroupedNumber(n) +
                         " characters is too long to code under factor " + GroupedNumber(factor) +
                         ": its codes would leave the signed 32-bit range"};
        }
        array.Codes.push_back(static_cast<std::int32_t>(value));
    }
    return array;
}

Result<std::u32string> DecodeString(const CodeArray& codes, std::int16_t factor) {
    if (codes.Codes.empty()) return Error{"a code array holds no elements"};
    if (codes.LowerBound > 0) {
        return Error{"a code array starts at index " + std::to_string(codes.LowerBound) +
                     ", so its index 0 is missing"};
    }
    const std::int64_t highest = codes.HighestIndex();
    if (highest < 0) return std::u32string();
    if (factor == 0) return Error{"a code array can't be decoded under factor 0"};

    std::u32string text;
    text.reserve(static_cast<std::size_t>(highest + 1));
    const std::int32_t* const elements = codes.Codes.data() - codes.LowerBound;
    // Our own writer's codes are exact multiples of the factor, whose quotient needs no
    // rounding: the common case, in 32-bit integers (a positive factor can't overflow them),
    // for as long as it lasts. Anything else goes on below, from the first code that isn't so.
    std::int64_t k = 0;
    if (factor > 0) {
        const std::int32_t divisor = factor;
        for (; k <= highest; ++k) {
            const std::int32_t element = elements[k];
            const std::int32_t quotient = element / divisor;
            if (quotient * divisor != element) break;
            const std::int64_t exact = std::int64_t{quotient} + highest - k;
            if (exact < 0 || exact > 255) break;
            text.push_back(Cp1252ToUnicode(static_cast<unsigned char>(exact)));
        }
    }
    for (; k <= highest; ++k) {
        const std::int32_t element = elements[k];
        const auto fail = [&](const std::string& decoded, const std::string& why) {
            std::string message = "the code " + std::to_string(element);
            message += " at index " + std::to_string(k);
            message += " decodes to " + decoded;
            message += ", " + why;
            return Error{std::move(message)};
        };
        if (std::int64_t{element} % factor == 0) {
            const std::int64_t exact = std::int64_t{element} / factor + highest - k;
            if (exact >= 0 && exact <= 255) {
                text.push_back(Cp1252ToUnicode(static_cast<unsigned char>(exact)));
                continue;
            }
        }
        const double value = RoundHalfToEven(static_cast<double>(element) / factor +
                                             static_cast<double>(highest) - static_cast<double>(k));
        if (value < 0) {
            return fail(std::to_string(static_cast<std::int64_t>(value)),
                        "which is no character code");
        }
        if (value <= 255) {
            text.push_back(Cp1252ToUnicode(static_cast<unsigned char>(value)));
            continue;
        }
        // Exact integer arithmetic: every stored value fits a double, but a quotient that
        // merely rounds to a code is a code no writer of ours made.
        const std::int64_t code = std::int64_t{element} / factor + highest - k;
        if (std::int64_t{element} % factor != 0) {
            return fail("about " + std::to_string(static_cast<std::int64_t>(value)),
                        "between two character codes above 255 (" + std::to_string(element) +
                            " isn't a multiple of " + std::to_string(factor) + ")");
        }
        const std::optional<char32_t> character = CharacterOfKeyCode(code);
        if (!character) return fail(std::to_string(code), "which is no Unicode character");
        text.push_back(*character);
    }
    return text;
}

}  // namespace glyphix
