#pragma once

// The few facts of Unicode that every conversion of text in the program rests on, in one place.

namespace glyphix {

inline constexpr char32_t kLastCodePoint = 0x10FFFF;
// What a conversion writes for what is no character: a lone surrogate, a value beyond
// kLastCodePoint.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The character that a high and a low surrogate stand for together.
constexpr char32_t CodePointOfSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}
// The two halves of a character beyond the Basic Multilingual Plane (c >= U+10000).
constexpr char16_t HighSurrogateOf(char32_t c) {
    return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t c) {
    return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

}  // namespace glyphix
