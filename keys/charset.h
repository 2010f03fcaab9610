#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "keys/result.h"

namespace glyphix {

// The 8-bit character set is Windows-1252, made a bijection: every byte maps to exactly one
// Unicode character and back. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.

char16_t Cp1252ToUnicode(unsigned char byte);

// The byte for a Unicode character, or nothing when the 8-bit set has no such character.
std::optional<unsigned char> UnicodeToCp1252(char32_t character);

std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Cp1252ToUtf8(std::string_view bytes);
std::u32string Cp1252ToUtf32(std::string_view bytes);

// Refuse a character that the 8-bit set can't hold, naming it and its position (characters
// counted from 1, a surrogate pair as one).
[[nodiscard]] Result<std::string> Utf16ToCp1252(std::u16string_view text);
[[nodiscard]] Result<std::string> Utf8ToCp1252(std::string_view utf8);
[[nodiscard]] Result<std::string> Utf32ToCp1252(std::u32string_view text);

// The byte-order mark with which some editors begin a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// UTF-8 and UTF-16 between themselves. Invalid UTF-8 (overlong forms, surrogates and code
// points above U+10FFFF included) is refused with the offset, counted from 0, of the first byte
// of the ill-formed sequence ("invalid UTF-8 at byte 17"). A lone surrogate, which valid UTF-8
// can't produce, is written as U+FFFD.
[[nodiscard]] Result<std::u16string> Utf8ToUtf16(std::string_view utf8);
Error InvalidUtf8At(std::size_t offset);
std::string Utf16ToUtf8(std::u16string_view text);

// Code points (UTF-32), the form in which the engine counts characters, to and from UTF-8 and
// UTF-16. Utf8ToUtf32 refuses invalid UTF-8 as Utf8ToUtf16 does; a lone surrogate in UTF-16,
// and in UTF-32 a surrogate or a value above U+10FFFF, becomes U+FFFD.
[[nodiscard]] Result<std::u32string> Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);
std::u32string Utf16ToUtf32(std::u16string_view text);
std::u16string Utf32ToUtf16(std::u32string_view text);

// The well-formed UTF-8 sequence that starts at byte at of utf8: its length, with its code point
// in character; 0 for an ill-formed sequence, leaving character as it was.
std::size_t DecodeUtf8Sequence(std::string_view utf8, std::size_t at, char32_t& character);

// "U+0436".
std::string CodePointName(char32_t character);

// A code point as UTF-8.
std::string Utf8Of(char32_t character);

}  // namespace glyphix
