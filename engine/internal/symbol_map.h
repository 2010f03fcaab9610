#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/internal/engine_key.h"
#include "engine/internal/search_text_set.h"
#include "keys/code_pair.h"
#include "keys/utf8_conversion.h"

namespace glyphix {

// A key's characters as bytes, so that the 8-bit engine translates text in any script with a key
// in any script. Each character that some side of the key holds gets a byte of its own (its
// Windows-1252 byte where it has one); every other character of a text becomes one placeholder
// byte that no side of the key holds, and is put aside, in order. A character that no search text
// holds is never part of an occurrence, and a byte that no replacement holds is never written, so
// the placeholders come out of a translation in the order they went in, not one more or less,
// and each is put back as the character it stood for.
//
// A Windows-1252 character that the key lacks keeps its own byte wherever no character of the
// key took that byte: it too is in no search text and never written, and it passes through
// without being put aside. So text that is mostly Windows-1252 costs next to nothing aside.
class SymbolMap {
public:
    // Nothing when the key holds more distinct characters than a byte has room for beside the
    // placeholder, or a value beyond U+10FFFF.
    static std::optional<SymbolMap> For(const std::vector<CodePair>& pairs);

    // The key in symbols, pair for pair: its steps are the key's, in the same order.
    const EngineKey<char>& Key() const { return key_; }

    char Placeholder() const { return static_cast<char>(placeholder_); }

    // The symbols of text, appended to symbols; each character that became the placeholder is
    // appended to aside. Code points as they are (a value beyond U+10FFFF is no key's, and is put
    // aside); Windows-1252 bytes as their characters; UTF-16 with a surrogate pair as one
    // character, put aside as its two units, and a lone surrogate read as U+FFFD.
    void AppendSymbols(std::u32string_view text, std::string& symbols, std::u32string& aside) const;
    void AppendSymbols(std::string_view bytes, std::string& symbols, std::u32string& aside) const;
    void AppendSymbols(std::u16string_view text, std::string& symbols, std::u16string& aside) const;
    // UTF-8 straight to symbols, each character put aside as its UTF-8 sequence, up to the first
    // sequence that doesn't decode (Utf8Converted as the conversions of utf8_conversion.h give
    // it, never NotInCharset).
    Utf8Converted AppendSymbolsOfUtf8(std::string_view utf8, std::string& symbols,
                                      std::string& aside) const;

    // The characters that symbols stand for, appended to out; the placeholders take the
    // characters put aside in order from aside[next] on, and next moves past them. In UTF-16 a
    // character of the key that no code point is (a surrogate) is written as U+FFFD.
    void AppendCharacters(std::string_view symbols, std::u32string_view aside, std::size_t& next,
                          std::u32string& out) const;
    void AppendCharacters(std::string_view symbols, std::u16string_view aside, std::size_t& next,
                          std::u16string& out) const;
    // Symbols straight to UTF-8, the placeholders taking the sequences put aside by
    // AppendSymbolsOfUtf8; a key's character that no code point is (a surrogate) is written as
    // U+FFFD.
    void AppendCharactersAsUtf8(std::string_view symbols, std::string_view aside, std::size_t& next,
                                std::string& out) const;

private:
    SymbolMap() = default;

    unsigned char SymbolOf(char32_t c) const { return symbolOf_.Of(c); }

    unsigned char placeholder_ = 0;
    // The symbol of every character; the placeholder for each that the key lacks, but for the
    // Windows-1252 characters whose bytes stayed their own.
    CodePointTable<unsigned char> symbolOf_{0};
    // The symbol of each Windows-1252 byte's character.
    std::array<unsigned char, 256> symbolOfByte_{};
    // The symbol of every character below U+0800 (one or two bytes in UTF-8, one unit in
    // UTF-16), in one look.
    std::array<unsigned char, 0x800> symbolBelow0x800_{};
    // The character each symbol stands for; the placeholder's entry is not used.
    std::array<char32_t, 256> characterOf_{};
    // The same in UTF-16, for the characters of the Basic Multilingual Plane (U+FFFD for a
    // surrogate, which is no character).
    std::array<char16_t, 256> unitOf_{};
    // Whether a symbol stands for a character beyond the Basic Multilingual Plane (two units
    // in UTF-16); true for none of them in most keys.
    bool anyBeyondThePlane_ = false;
    // The UTF-8 of each symbol's character (U+FFFD for a surrogate), in the first utf8Length_
    // bytes of its four.
    std::array<std::array<char, 4>, 256> utf8Of_{};
    std::array<unsigned char, 256> utf8Length_{};
    EngineKey<char> key_;
};

}  // namespace glyphix
