/*
 * Converts text between Windows-1252, UTF-8, UTF-16 and UTF-32 one code point at a time. UTF-8
 * input is decoded by DecodeUtf8Sequence, and a conversion from it fails at the first ill-formed
 * sequence. Conversions to the 8-bit set look each character up with UnicodeToCp1252 and fail at
 * the first one without a byte. From UTF-16 or UTF-32 to another Unicode form nothing fails: what
 * isn't a code point becomes U+FFFD before it is written. The functions share no state but a
 * constant table, so the order of calls doesn't matter.
 */
#include "keys/charset.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "keys/unicode.h"

namespace glyphix {
namespace {

// Bytes 0x80 to 0x9F; the rest of the set agrees with Latin-1. The five bytes that Windows-1252
// leaves undefined keep the C1 control of their own value, which makes the set a bijection.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The position is printed as given, so callers pass it already counted from 1, and in characters
// rather than bytes or UTF-16 units.
Error NotInCharset(char32_t character, std::size_t position) {
    return Error{"the character " + CodePointName(character) + " at position " +
                 std::to_string(position) + " can't be written in Windows-1252"};
}

// Doesn't check its argument: a surrogate would come out as three bytes that DecodeUtf8Sequence
// refuses, so callers with unchecked text go through ValidCodePoint first. U+20AC takes the
// three-byte branch: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Like AppendUtf8 it relies on a valid code point; a surrogate would be stored unchanged as a lone
// unit.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(HighSurrogateOf(c));
        out.push_back(LowSurrogateOf(c));
    }
}

// A code point as UTF-32 text holds it, or U+FFFD for what no code point is.
char32_t ValidCodePoint(char32_t c) {
    return c > kLastCodePoint || IsSurrogate(c) ? kReplacementCharacter : c;
}

// The character that starts at text[i]: a surrogate pair is one, and i moves onto its second
// half; a lone surrogate comes back as itself, for the caller to refuse or replace.
char32_t ReadUtf16CodePoint(std::u16string_view text, std::size_t& i) {
    const char32_t c = text[i];
    // The size test comes before text[i + 1] is looked at, so a high surrogate at the very end
    // counts as a lone one.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        // The caller's own ++i then steps past the pair: for D83D DE00 at 0, i becomes 1 here and
        // 2 in the loop. Since i has moved, text[i] below is the low half.
        ++i;
        return CodePointOfSurrogates(c, text[i]);
    }
    return c;
}

// Calls sink(codePoint) for each character of well-formed UTF-8. Stops at the first ill-formed
// sequence and names the offset of its first byte; sink returns an Error to stop early.
template <class Sink>
Result<void> ForEachUtf8CodePoint(std::string_view utf8, Sink sink) {
    // A byte offset, not a character count; sinks that report character positions keep their own
    // counter.
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8Sequence(utf8, i, c);
        if (length == 0) return InvalidUtf8At(i);
        // The sink's error is handed on unchanged, so a caller sees either this or the UTF-8
        // error, whichever comes first in the text.
        if (Result<void> sunk = sink(c); !sunk) return sunk;
        i += length;
    }
    return {};
}

}  // namespace

Error InvalidUtf8At(std::size_t offset) {
    return Error{"invalid UTF-8 at byte " + std::to_string(offset)};
}

// Pads to at least four digits, so 0x41 gives U+0041 and 0x1F600 gives U+1F600. Even a 32-bit
// value with eight digits needs 11 bytes with its terminator and fits the buffer.
std::string CodePointName(char32_t character) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(character));
    return buffer;
}

std::string Utf8Of(char32_t character) {
    std::string out;
    AppendUtf8(out, character);
    return out;
}

// The caller must keep at below utf8.size(), since the lead byte is read unchecked; later bytes
// are checked. The lead gives the length and top bits, and each further byte adds six: E2 82 AC
// goes from 0x2 to 0x82 to 0x20AC.
std::size_t DecodeUtf8Sequence(std::string_view utf8, std::size_t at, char32_t& character) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byteAt(at);
    std::size_t length = 0;
    char32_t c = 0;
    // The range that the second byte may take, which excludes overlong forms, surrogates and
    // code points above U+10FFFF in one test.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        character = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        // After E0 a second byte below A0 would spell a code point under 0x800, which fits two
        // bytes; after ED one above 9F would spell a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        // After F0 a second byte below 90 would spell a code point under 0x10000, and after F4 one
        // above 8F would pass U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Not a lead byte: 80 to BF only continue a sequence, C0 and C1 could only begin overlong
        // forms, and F5 upwards would pass U+10FFFF.
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // A sequence cut off by the end of the text is ill-formed as a whole, and the caller
        // reports the offset of its lead byte.
        if (at + k >= utf8.size()) return 0;
        const unsigned char next = byteAt(at + k);
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (next < min || next > max) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    character = c;
    return length;
}

char16_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCp1252(char32_t character) {
    // U+0080 to U+009F are left out here because most of those bytes stand for other characters.
    // The table decides: U+0081 is found at index 1 and gives 0x81, U+20AC at index 0 gives 0x80,
    // and U+0080 isn't found at all.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    // The exact length, since no character of the set needs a surrogate pair.
    out.reserve(bytes.size());
    for (char byte : bytes)
        out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a lower bound: bytes from 0x80 up take two or three bytes of UTF-8, so the string may
    // still grow.
    out.reserve(bytes.size());
    for (char byte : bytes)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

std::u32string Cp1252ToUtf32(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (char byte : bytes)
        out.push_back(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

Result<std::string> Utf32ToCp1252(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::optional<unsigned char> byte = UnicodeToCp1252(text[i]);
        // Each UTF-32 element is one character, so the index alone gives the position.
        if (!byte) return NotInCharset(text[i], i + 1);
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

Result<std::string> Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;  // in characters, counted from 1; a surrogate pair is one
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counted apart from i, which skips a unit at each surrogate pair. In a pair followed by
        // U+0436 the latter is unit 2 but position 2 as a character, counted from 1.
        ++position;
        const char32_t c = ReadUtf16CodePoint(text, i);
        const std::optional<unsigned char> byte = UnicodeToCp1252(c);
        // A lone surrogate ends up here too, as the set has no byte for it, and is named by its
        // own value.
        if (!byte) return NotInCharset(c, position);
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

Result<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // Enough for any input, since each output byte uses up at least one input byte.
    out.reserve(utf8.size());
    std::size_t position = 0;
    Result<void> done = ForEachUtf8CodePoint(utf8, [&](char32_t c) -> Result<void> {
        ++position;
        const std::optional<unsigned char> byte = UnicodeToCp1252(c);
        if (!byte) return NotInCharset(c, position);
        out.push_back(static_cast<char>(*byte));
        return {};
    });
    if (!done) return done.error();
    return out;
}

Result<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // An upper bound as well: a four-byte sequence gives two units, and shorter ones give one.
    out.reserve(utf8.size());
    Result<void> done = ForEachUtf8CodePoint(utf8, [&](char32_t c) -> Result<void> {
        AppendUtf16(out, c);
        return {};
    });
    if (!done) return done.error();
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        AppendUtf8(out, ValidCodePoint(ReadUtf16CodePoint(text, i)));
    }
    return out;
}

Result<std::u32string> Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    Result<void> done = ForEachUtf8CodePoint(utf8, [&](char32_t c) -> Result<void> {
        // Needs no ValidCodePoint, because the decoder has already refused surrogates and values
        // above U+10FFFF.
        out.push_back(c);
        return {};
    });
    if (!done) return done.error();
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf8(out, ValidCodePoint(c));
    return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Halves of a pair are joined before the check; checking unit by unit would turn every
        // pair into two replacement characters.
        out.push_back(ValidCodePoint(ReadUtf16CodePoint(text, i)));
    }
    return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf16(out, ValidCodePoint(c));
    return out;
}

}  // namespace glyphix
