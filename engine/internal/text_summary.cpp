#include "engine/internal/text_summary.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "keys/charset.h"

namespace glyphix {
namespace {

// Where the bits of each piece length begin in the one array: the 256 characters, then the
// 65,536 pairs, then the 16,777,216 triples.
constexpr std::size_t kPairsAt = std::size_t{1} << 8;
constexpr std::size_t kTriplesAt = kPairsAt + (std::size_t{1} << 16);
constexpr std::size_t kBits = kTriplesAt + (std::size_t{1} << 24);

// From this length on, a text's characters and pairs are first marked a byte each (see
// AddPieces).
constexpr std::size_t kLongText = std::size_t{1} << 16;

// A character's byte in the 8-bit set, or kOutside.
constexpr unsigned kOutside = 256;

unsigned ByteOf(char c) {
    return static_cast<unsigned char>(c);
}

unsigned ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned>(c);
    const std::optional<unsigned char> byte = UnicodeToCp1252(c);
    return byte ? *byte : kOutside;
}

}  // namespace

static_assert(TextSummary::kBytes * 8 == kBits);

TextSummary::TextSummary() : bits_(kBits) {}

template <typename Char>
void TextSummary::AddPieces(std::basic_string_view<Char> text) {
    // A long text marks its characters and pairs in arrays of one byte each first: their bits
    // are so few that nearly every character would set a bit in a word that the character
    // before it has just set one in, and each would wait for the other.
    const bool isLong = text.size() >= kLongText;
    std::vector<std::uint8_t> seen(isLong ? kTriplesAt : 0, 0);
    const auto mark = [this, isLong, &seen](std::size_t bit) {
        if (isLong) {
            seen[bit] = 1;
        } else {
            bits_.Set(bit);
        }
    };
    // The last two characters' bytes; a piece that would reach back over a character outside
    // the set, or over the start of the text, isn't formed.
    std::size_t pair = 0;
    std::size_t valid = 0;
    for (const Char c : text) {
        const unsigned byte = ByteOf(c);
        if (byte == kOutside) {
            valid = 0;
            continue;
        }
        mark(byte);
        if (valid >= 1) mark(kPairsAt + ((pair & 0xFF) << 8 | byte));
        if (valid >= 2) bits_.Set(kTriplesAt + (pair << 8 | byte));
        pair = (pair << 8 | byte) & 0xFFFF;
        ++valid;
    }
    for (std::size_t bit = 0; bit < seen.size(); ++bit) {
        if (seen[bit] != 0) bits_.Set(bit);
    }
}

template <typename Char>
bool TextSummary::HoldsPieces(std::basic_string_view<Char> text) const {
    if (text.size() == 1) {
        const unsigned byte = ByteOf(text[0]);
        return byte == kOutside || bits_.Test(byte);
    }
    // Every pair first, whose bits are few and close together, then every triple.
    std::size_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned byte = ByteOf(text[i]);
        if (byte == kOutside) return true;
        if (i >= 1 && !bits_.Test(kPairsAt + (previous << 8 | byte))) return false;
        previous = byte;
    }
    for (std::size_t i = 2; i < text.size(); ++i) {
        const std::size_t triple = std::size_t{ByteOf(text[i - 2])} << 16 |
                                   std::size_t{ByteOf(text[i - 1])} << 8 | ByteOf(text[i]);
        if (!bits_.Test(kTriplesAt + triple)) return false;
    }
    return true;
}

void TextSummary::Add(std::string_view text) {
    AddPieces(text);
}

void TextSummary::Add(std::u32string_view text) {
    AddPieces(text);
}

bool TextSummary::MayHold(std::string_view text) const {
    return HoldsPieces(text);
}

bool TextSummary::MayHold(std::u32string_view text) const {
    return HoldsPieces(text);
}

}  // namespace glyphix
