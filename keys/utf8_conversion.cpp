#include "keys/utf8_conversion.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "keys/charset.h"
#include "keys/unicode.h"

namespace glyphix {
namespace {

constexpr std::size_t kRun = 16;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t kLowBits = 0x0101010101010101u;

// How many of the kRun bytes at bytes are ASCII before the first that isn't.
std::size_t AsciiInRun(const char* bytes) {
    std::uint64_t front = 0;
    std::uint64_t back = 0;
    std::memcpy(&front, bytes, 8);
    std::memcpy(&back, bytes + 8, 8);
    const std::uint64_t highFront = front & kHighBits;
    const std::uint64_t highBack = back & kHighBits;
    if ((highFront | highBack) == 0) return kRun;
    // The first byte in memory is the low byte of the word on a little-endian machine.
    const auto firstHigh = [](std::uint64_t high) -> std::size_t {
        if constexpr (std::endian::native == std::endian::little) {
            return static_cast<std::size_t>(std::countr_zero(high)) / 8;
        } else {
            return static_cast<std::size_t>(std::countl_zero(high)) / 8;
        }
    };
    return highFront != 0 ? firstHigh(highFront) : 8 + firstHigh(highBack);
}

// The bytes from at to utf8's end are the start of a well-formed sequence that more bytes
// would complete: completed with the smallest bytes that the lead allows, it decodes.
bool EndsInsideSequence(std::string_view utf8, std::size_t at) {
    const std::size_t left = utf8.size() - at;
    if (left >= 4) return false;
    std::array<char, 4> completed{};
    std::memcpy(completed.data(), utf8.data() + at, left);
    const auto lead = static_cast<unsigned char>(utf8[at]);
    for (std::size_t k = left; k < completed.size(); ++k) {
        unsigned char filler = 0x80;
        if (k == 1 && lead == 0xE0) filler = 0xA0;  // lower seconds would be overlong
        if (k == 1 && lead == 0xF0) filler = 0x90;
        completed[k] = static_cast<char>(filler);
    }
    char32_t ignored = 0;
    return DecodeUtf8Sequence(std::string_view(completed.data(), completed.size()), 0, ignored) >
           left;
}

// The UTF-8 bytes of c, written at out; returns how many.
std::size_t PutUtf8(char* out, char32_t c) {
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (c < 0x80) {
        out[0] = byte(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = byte(0xC0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = byte(0xE0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | (c >> 18));
    out[1] = byte(0x80 | ((c >> 12) & 0x3F));
    out[2] = byte(0x80 | ((c >> 6) & 0x3F));
    out[3] = byte(0x80 | (c & 0x3F));
    return 4;
}

// How many of bytes are 0x80 or above.
std::size_t HighBytes(std::string_view bytes) {
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        // Each byte's high bit moved to its lowest, and the eight bytes summed into the top one
        // by the multiplication: a count without std::popcount, which a build for the common
        // x86-64 (no popcnt instruction) makes a library call.
        count += static_cast<std::size_t>((((word & kHighBits) >> 7) * kLowBits) >> 56);
    }
    for (; at < bytes.size(); ++at)
        count += static_cast<unsigned char>(bytes[at]) >= 0x80 ? 1u : 0u;
    return count;
}

template <typename WideChar>
std::size_t NonAscii(std::basic_string_view<WideChar> text) {
    std::size_t count = 0;
    for (const WideChar c : text)
        count += c >= 0x80 ? 1u : 0u;
    return count;
}

// Room for count more characters in out, which ends at used: resized once, trimmed at the end.
template <typename Char>
Char* RoomFor(std::basic_string<Char>& out, std::size_t used, std::size_t count) {
    out.resize(used + count);
    return out.data() + used;
}

}  // namespace

Utf8Stop Utf8StopAt(std::string_view utf8, std::size_t at) {
    return EndsInsideSequence(utf8, at) ? Utf8Stop::CutOff : Utf8Stop::Invalid;
}

Utf8Converted AppendUtf8AsCp1252(std::string_view utf8, std::string& out) {
    const std::size_t base = out.size();
    // One byte a character, and never more characters than bytes.
    char* to = RoomFor(out, base, utf8.size());
    const char* from = utf8.data();
    std::size_t at = 0;
    std::size_t written = 0;
    Utf8Stop stop = Utf8Stop::End;
    while (at < utf8.size()) {
        if (utf8.size() - at >= kRun) {
            const std::size_t ascii = AsciiInRun(from + at);
            std::memcpy(to + written, from + at, kRun);  // the bytes past ascii are overwritten
            at += ascii;
            written += ascii;
            if (ascii == kRun) continue;
        } else if (static_cast<unsigned char>(from[at]) < 0x80) {
            to[written++] = from[at++];
            continue;
        }
        char32_t character = 0;
        const std::size_t length = DecodeUtf8Sequence(utf8, at, character);
        if (length == 0) {
            stop = Utf8StopAt(utf8, at);
            break;
        }
        const std::optional<unsigned char> byte = UnicodeToCp1252(character);
        if (!byte) {
            stop = Utf8Stop::NotInCharset;
            break;
        }
        to[written++] = static_cast<char>(*byte);
        at += length;
    }
    out.resize(base + written);
    return {at, stop};
}

template <typename WideChar>
Utf8Converted AppendUtf8AsWide(std::string_view utf8, std::basic_string<WideChar>& out) {
    const std::size_t base = out.size();
    // Never more units than bytes: a character outside the Basic Multilingual Plane takes four
    // bytes and at most two units.
    WideChar* to = RoomFor(out, base, utf8.size());
    const char* from = utf8.data();
    std::size_t at = 0;
    std::size_t written = 0;
    Utf8Stop stop = Utf8Stop::End;
    while (at < utf8.size()) {
        if (utf8.size() - at >= kRun) {
            const std::size_t ascii = AsciiInRun(from + at);
            for (std::size_t k = 0; k < kRun; ++k)
                to[written + k] = static_cast<WideChar>(static_cast<unsigned char>(from[at + k]));
            at += ascii;
            written += ascii;
            if (ascii == kRun) continue;
        } else if (static_cast<unsigned char>(from[at]) < 0x80) {
            to[written++] = static_cast<WideChar>(from[at++]);
            continue;
        }
        char32_t character = 0;
        const std::size_t length = DecodeUtf8Sequence(utf8, at, character);
        if (length == 0) {
            stop = Utf8StopAt(utf8, at);
            break;
        }
        if (sizeof(WideChar) == 2 && character >= 0x10000) {
            to[written++] = static_cast<WideChar>(HighSurrogateOf(character));
            to[written++] = static_cast<WideChar>(LowSurrogateOf(character));
        } else {
            to[written++] = static_cast<WideChar>(character);
        }
        at += length;
    }
    out.resize(base + written);
    return {at, stop};
}

void AppendCp1252AsUtf8(std::string_view bytes, std::string& out) {
    const std::size_t base = out.size();
    // A byte below 0x80 stays one byte; any other takes two or three.
    char* to = RoomFor(out, base, bytes.size() + 2 * HighBytes(bytes));
    const char* from = bytes.data();
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at >= kRun) {
            const std::size_t ascii = AsciiInRun(from + at);
            std::memcpy(to + written, from + at, kRun);
            at += ascii;
            written += ascii;
            if (ascii == kRun) continue;
        }
        const auto byte = static_cast<unsigned char>(from[at++]);
        written += PutUtf8(to + written, Cp1252ToUnicode(byte));
    }
    out.resize(base + written);
}

template <typename WideChar>
void AppendWideAsUtf8(std::basic_string_view<WideChar> text, std::string& out) {
    const std::size_t base = out.size();
    // Three bytes at most a UTF-16 unit (a surrogate pair takes four for two); four a code point.
    const std::size_t extra = sizeof(WideChar) == 2 ? 2 : 3;
    char* to = RoomFor(out, base, text.size() + extra * NonAscii(text));
    const WideChar* from = text.data();
    std::size_t at = 0;
    std::size_t written = 0;
    while (at < text.size()) {
        if (text.size() - at >= kRun) {
            char32_t any = 0;
            for (std::size_t k = 0; k < kRun; ++k)
                any |= static_cast<char32_t>(from[at + k]);
            if (any < 0x80) {
                for (std::size_t k = 0; k < kRun; ++k)
                    to[written + k] = static_cast<char>(from[at + k]);
                at += kRun;
                written += kRun;
                continue;
            }
        }
        auto character = static_cast<char32_t>(from[at++]);
        if (sizeof(WideChar) == 2 && IsHighSurrogate(character) && at < text.size() &&
            IsLowSurrogate(static_cast<char32_t>(from[at]))) {
            character = CodePointOfSurrogates(character, static_cast<char32_t>(from[at++]));
        } else if (IsSurrogate(character) || character > kLastCodePoint) {
            character = kReplacementCharacter;
        }
        written += PutUtf8(to + written, character);
    }
    out.resize(base + written);
}

template Utf8Converted AppendUtf8AsWide(std::string_view, std::u16string&);
template Utf8Converted AppendUtf8AsWide(std::string_view, std::u32string&);
template void AppendWideAsUtf8(std::u16string_view, std::string&);
template void AppendWideAsUtf8(std::u32string_view, std::string&);

}  // namespace glyphix
