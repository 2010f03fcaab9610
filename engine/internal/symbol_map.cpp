#include "engine/internal/symbol_map.h"

#include <algorithm>
#include <cstring>

#include "keys/charset.h"
#include "keys/unicode.h"

namespace glyphix {
namespace {

constexpr auto kReplacement = static_cast<char16_t>(kReplacementCharacter);
// Results are written a block of this many symbols at a time into a buffer on the stack and then
// appended: resizing the result first would clear all of it before it is written, one more pass
// over memory.
constexpr std::size_t kWork = 4096;

// The bytes that a key's characters outside Windows-1252, and the placeholder, take from the
// text's own Windows-1252 characters, those that a text hardly holds first: the controls, then
// the accented Latin letters and the signs of the upper half, which a text in the key's other
// script rarely holds, then the typographic marks, then plain ASCII. A text character whose byte
// was taken is put aside, which is correct whatever it is, only slower.
constexpr std::array<unsigned char, 256> BytesInOrderOfTaking() {
    std::array<unsigned char, 256> order{};
    std::size_t n = 0;
    const auto take = [&order, &n](unsigned from, unsigned to) {
        for (unsigned b = from; b <= to; ++b) {
            if (b == '\t' || b == '\n' || b == '\r' || b == ' ') continue;
            bool already = false;
            for (std::size_t i = 0; i < n; ++i)
                already = already || order[i] == b;
            if (!already) order[n++] = static_cast<unsigned char>(b);
        }
    };
    take(0x01, 0x1F);
    take(0x7F, 0x7F);
    for (const unsigned undefined : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du})
        take(undefined, undefined);
    take(0x00, 0x00);
    take(0xC0, 0xFF);
    take(0xA1, 0xBF);
    take(0x80, 0xA0);
    take(0x21, 0x7E);
    for (const unsigned b : {unsigned{' '}, unsigned{'\t'}, unsigned{'\r'}, unsigned{'\n'}})
        order[n++] = static_cast<unsigned char>(b);
    return order;
}

constexpr std::array<unsigned char, 256> kBytesInOrderOfTaking = BytesInOrderOfTaking();

constexpr bool HoldsEveryByteOnce(const std::array<unsigned char, 256>& order) {
    std::array<bool, 256> seen{};
    for (const unsigned char b : order) {
        if (seen[b]) return false;
        seen[b] = true;
    }
    return true;
}
static_assert(HoldsEveryByteOnce(kBytesInOrderOfTaking));

}  // namespace

std::optional<SymbolMap> SymbolMap::For(const std::vector<CodePair>& pairs) {
    // The key's distinct characters, given up on as soon as there are too many: a key of more
    // (a codebook of ideographs, say) is never read through.
    std::vector<char32_t> characters;
    // Most keys' characters are below 256, told apart by a small table; the rest take one of a
    // bit a code point, made only when a key holds such a character.
    std::array<bool, 256> seenBelow256{};
    std::vector<bool> seen;
    for (const CodePair& pair : pairs) {
        for (const std::u32string* text : {&pair.FromText, &pair.ToText}) {
            for (const char32_t c : *text) {
                if (c < 256) {
                    if (seenBelow256[c]) continue;
                    seenBelow256[c] = true;
                } else {
                    if (c > kLastCodePoint) return std::nullopt;
                    if (seen.empty()) seen.assign(std::size_t{kLastCodePoint} + 1, false);
                    if (seen[c]) continue;
                    seen[c] = true;
                }
                characters.push_back(c);
                // One byte stays for the placeholder.
                if (characters.size() >= 256) return std::nullopt;
            }
        }
    }
    std::sort(characters.begin(), characters.end());

    SymbolMap map;
    std::array<bool, 256> taken{};
    std::vector<char32_t> outside;
    for (const char32_t c : characters) {
        if (const std::optional<unsigned char> byte = UnicodeToCp1252(c)) {
            taken[*byte] = true;
        } else {
            outside.push_back(c);
        }
    }
    // The bytes given to the characters outside the set and to the placeholder no longer stand
    // for their own Windows-1252 character.
    std::array<bool, 256> givenAway{};
    std::size_t next = 0;
    const auto giveAway = [&taken, &givenAway, &next]() {
        while (taken[kBytesInOrderOfTaking[next]])
            ++next;
        const unsigned char byte = kBytesInOrderOfTaking[next];
        taken[byte] = true;
        givenAway[byte] = true;
        return byte;
    };
    std::vector<unsigned char> outsideSymbols;
    for (std::size_t i = 0; i < outside.size(); ++i)
        outsideSymbols.push_back(giveAway());
    map.placeholder_ = giveAway();
    map.symbolOf_ = CodePointTable<unsigned char>(map.placeholder_);
    for (unsigned b = 0; b < 256; ++b) {
        if (givenAway[b]) continue;
        const auto byte = static_cast<unsigned char>(b);
        map.symbolOf_.Set(Cp1252ToUnicode(byte), byte);
        map.characterOf_[byte] = Cp1252ToUnicode(byte);
    }
    for (std::size_t i = 0; i < outside.size(); ++i) {
        map.symbolOf_.Set(outside[i], outsideSymbols[i]);
        map.characterOf_[outsideSymbols[i]] = outside[i];
        map.anyBeyondThePlane_ = map.anyBeyondThePlane_ || outside[i] > 0xFFFF;
    }
    for (char32_t c = 0; c < map.symbolBelow0x800_.size(); ++c)
        map.symbolBelow0x800_[c] = map.SymbolOf(c);
    for (unsigned b = 0; b < 256; ++b) {
        map.symbolOfByte_[b] = map.SymbolOf(Cp1252ToUnicode(static_cast<unsigned char>(b)));
        const char32_t c = map.characterOf_[b];
        map.unitOf_[b] = c < 0x10000 && !IsSurrogate(c) ? static_cast<char16_t>(c) : kReplacement;
        const std::string utf8 = Utf8Of(IsSurrogate(c) ? kReplacementCharacter : c);
        std::copy(utf8.begin(), utf8.end(), map.utf8Of_[b].begin());
        map.utf8Length_[b] = static_cast<unsigned char>(utf8.size());
    }

    std::string fromText;
    std::string toText;
    const auto toSymbols = [&map](const std::u32string& text, std::string& out) {
        out.clear();
        for (const char32_t c : text)
            out.push_back(static_cast<char>(map.SymbolOf(c)));
    };
    for (const CodePair& pair : pairs) {
        toSymbols(pair.FromText, fromText);
        toSymbols(pair.ToText, toText);
        map.key_.Add(fromText, toText);
    }
    return map;
}

void SymbolMap::AppendSymbols(std::u32string_view text, std::string& symbols,
                              std::u32string& aside) const {
    symbols.reserve(symbols.size() + text.size());
    // The tables in locals: the writes of bytes might otherwise be taken to change the members,
    // which would then be read again at every character.
    const CodePointTable<unsigned char>::Lookup symbolOf = symbolOf_.Look();
    const unsigned char placeholder = placeholder_;
    std::array<char, kWork> work;
    for (std::size_t at = 0; at < text.size(); at += kWork) {
        const std::u32string_view part = text.substr(at, kWork);
        std::size_t n = 0;
        for (const char32_t c : part) {
            const unsigned char symbol = symbolOf(c);
            work[n++] = static_cast<char>(symbol);
            if (symbol == placeholder) aside.push_back(c);
        }
        symbols.append(work.data(), n);
    }
}

void SymbolMap::AppendSymbols(std::string_view bytes, std::string& symbols,
                              std::u32string& aside) const {
    symbols.reserve(symbols.size() + bytes.size());
    const unsigned char* const symbolOfByte = symbolOfByte_.data();
    const unsigned char placeholder = placeholder_;
    std::array<char, kWork> work;
    for (std::size_t at = 0; at < bytes.size(); at += kWork) {
        const std::string_view part = bytes.substr(at, kWork);
        std::size_t n = 0;
        for (const char byte : part) {
            const unsigned char symbol = symbolOfByte[static_cast<unsigned char>(byte)];
            work[n++] = static_cast<char>(symbol);
            if (symbol == placeholder)
                aside.push_back(Cp1252ToUnicode(static_cast<unsigned char>(byte)));
        }
        symbols.append(work.data(), n);
    }
}

void SymbolMap::AppendSymbols(std::u16string_view text, std::string& symbols,
                              std::u16string& aside) const {
    symbols.reserve(symbols.size() + text.size());
    const CodePointTable<unsigned char>::Lookup symbolOf = symbolOf_.Look();
    const unsigned char* const symbolBelow0x800 = symbolBelow0x800_.data();
    const unsigned char placeholder = placeholder_;
    const char16_t* const units = text.data();
    const std::size_t length = text.size();
    std::array<char, kWork> work;
    for (std::size_t i = 0; i < length;) {
        std::size_t n = 0;
        for (; n < kWork && i < length; ++i) {
            const char16_t unit = units[i];
            unsigned char symbol = 0;
            if (unit < 0x800) {
                symbol = symbolBelow0x800[unit];
                if (symbol == placeholder) aside.push_back(unit);
            } else if (!IsSurrogate(unit)) {
                symbol = symbolOf(unit);
                if (symbol == placeholder) aside.push_back(unit);
            } else if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(units[i + 1])) {
                const char32_t c = CodePointOfSurrogates(unit, units[i + 1]);
                symbol = SymbolOf(c);
                if (symbol == placeholder) aside.append(text.substr(i, 2));
                ++i;
            } else {
                symbol = SymbolOf(kReplacement);
                if (symbol == placeholder) aside.push_back(kReplacement);
            }
            work[n++] = static_cast<char>(symbol);
        }
        symbols.append(work.data(), n);
    }
}

Utf8Converted SymbolMap::AppendSymbolsOfUtf8(std::string_view utf8, std::string& symbols,
                                             std::string& aside) const {
    const CodePointTable<unsigned char>::Lookup symbolOf = symbolOf_.Look();
    const unsigned char* const symbolBelow0x800 = symbolBelow0x800_.data();
    const unsigned char placeholder = placeholder_;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t length = utf8.size();
    std::array<char, kWork> work;
    std::size_t at = 0;
    Utf8Stop stop = Utf8Stop::End;
    while (at < length && stop == Utf8Stop::End) {
        std::size_t n = 0;
        for (; n < kWork && at < length; ++n) {
            const unsigned char lead = bytes[at];
            char32_t c = lead;
            std::size_t sequence = 1;
            if (lead >= 0x80) {
                // Two bytes (Latin, Greek, Cyrillic ...) checked here; the rest by the full
                // decoder.
                if (lead >= 0xC2 && lead <= 0xDF && at + 1 < length &&
                    (bytes[at + 1] & 0xC0) == 0x80) {
                    c = static_cast<char32_t>((lead & 0x1F) << 6 | (bytes[at + 1] & 0x3F));
                    sequence = 2;
                } else {
                    char32_t decoded = 0;
                    sequence = DecodeUtf8Sequence(utf8, at, decoded);
                    if (sequence == 0) {
                        stop = Utf8StopAt(utf8, at);
                        break;
                    }
                    c = decoded;
                }
            }
            const unsigned char symbol = c < 0x800 ? symbolBelow0x800[c] : symbolOf(c);
            if (symbol == placeholder) aside.append(utf8.substr(at, sequence));
            work[n] = static_cast<char>(symbol);
            at += sequence;
        }
        symbols.append(work.data(), n);
    }
    return {at, stop};
}

void SymbolMap::AppendCharactersAsUtf8(std::string_view symbols, std::string_view aside,
                                       std::size_t& next, std::string& out) const {
    const unsigned char placeholder = placeholder_;
    // Four bytes at most for each symbol, each written as a block of four.
    std::array<char, 4 * kWork + 4> work;
    for (std::size_t at = 0; at < symbols.size(); at += kWork) {
        const std::string_view part = symbols.substr(at, kWork);
        std::size_t n = 0;
        for (const char symbol : part) {
            const auto s = static_cast<unsigned char>(symbol);
            if (s == placeholder) {
                // Every placeholder has its sequence aside, whose lead byte tells its length.
                const auto lead = static_cast<unsigned char>(aside[next]);
                const std::size_t sequence = lead < 0x80   ? 1
                                             : lead < 0xE0 ? 2
                                             : lead < 0xF0 ? 3
                                                           : 4;
                std::memcpy(work.data() + n, aside.data() + next, sequence);
                next += sequence;
                n += sequence;
                continue;
            }
            std::memcpy(work.data() + n, utf8Of_[s].data(), 4);
            n += utf8Length_[s];
        }
        out.append(work.data(), n);
    }
}

void SymbolMap::AppendCharacters(std::string_view symbols, std::u32string_view aside,
                                 std::size_t& next, std::u32string& out) const {
    out.reserve(out.size() + symbols.size());
    const unsigned char placeholder = placeholder_;
    std::array<char32_t, kWork> work;
    for (std::size_t at = 0; at < symbols.size(); at += kWork) {
        const std::string_view part = symbols.substr(at, kWork);
        std::size_t n = 0;
        for (const char symbol : part) {
            const auto s = static_cast<unsigned char>(symbol);
            // Every placeholder has its character aside: none is made or lost in a translation.
            work[n++] = s == placeholder ? aside[next++] : characterOf_[s];
        }
        out.append(work.data(), n);
    }
}

void SymbolMap::AppendCharacters(std::string_view symbols, std::u16string_view aside,
                                 std::size_t& next, std::u16string& out) const {
    out.reserve(out.size() + symbols.size() + (aside.size() - next));
    const unsigned char placeholder = placeholder_;
    const char16_t* const unitOf = unitOf_.data();
    const bool anyBeyondThePlane = anyBeyondThePlane_;
    // Two units at most for each symbol.
    std::array<char16_t, 2 * kWork> work;
    for (std::size_t at = 0; at < symbols.size(); at += kWork) {
        const std::string_view part = symbols.substr(at, kWork);
        std::size_t n = 0;
        for (const char symbol : part) {
            const auto s = static_cast<unsigned char>(symbol);
            if (s == placeholder) {
                // A surrogate put aside is always the first of a pair, its second behind it.
                const char16_t first = aside[next++];
                work[n++] = first;
                if (IsHighSurrogate(first)) work[n++] = aside[next++];
            } else if (!anyBeyondThePlane || characterOf_[s] < 0x10000) {
                work[n++] = unitOf[s];
            } else {
                const char32_t c = characterOf_[s];
                work[n++] = HighSurrogateOf(c);
                work[n++] = LowSurrogateOf(c);
            }
        }
        out.append(work.data(), n);
    }
}

}  // namespace glyphix
