#include "core/listed_key_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "keys/charset.h"

namespace glyphix {
namespace {

// The controls, and the characters that Unicode makes default-ignorable (shown as nothing by a
// renderer that doesn't know them), the bidirectional controls among them.
constexpr std::array<std::pair<char32_t, char32_t>, 22> kInvisibleRanges{{
    {0x0000, 0x001F}, {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},
    {0x115F, 0x1160}, {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x206F}, {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xD800, 0xDFFF},
    {0xFDD0, 0xFDEF}, {0xFFFE, 0xFFFF},
}};

// The blocks of the right-to-left scripts, whose text would reorder what follows it.
constexpr std::array<std::pair<char32_t, char32_t>, 4> kRightToLeftRanges{{
    {0x0590, 0x08FF},
    {0xFB1D, 0xFDFF},
    {0xFE70, 0xFEFE},
    {0x10800, 0x10FFF},
}};

bool InRanges(char32_t character, const auto& ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
        return character >= range.first && character <= range.second;
    });
}

constexpr std::string_view kIsolateStart = "\u2068";
constexpr std::string_view kIsolateEnd = "\u2069";
constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

bool ShowsNothing(char32_t character) {
    return InRanges(character, kInvisibleRanges);
}

namespace {

// The well-formed characters of utf8 in turn, a byte that isn't UTF-8 as U+FFFD.
template <class Visit>
void ForEachCharacter(std::string_view utf8, Visit visit) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t character = 0xFFFD;
        const std::size_t length = DecodeUtf8Sequence(utf8, i, character);
        i += std::max<std::size_t>(length, 1);
        if (!visit(length == 0 ? char32_t{0xFFFD} : character)) return;
    }
}

}  // namespace

std::string ListedKeyText(std::string_view utf8) {
    if (utf8.empty()) return {};
    std::size_t count = 0;
    ForEachCharacter(utf8, [&](char32_t) { return ++count <= kMaxListedCharacters; });
    const std::size_t kept = count > kMaxListedCharacters ? kMaxListedCharacters - 1 : count;

    std::string shown;
    bool rightToLeft = false;
    std::size_t taken = 0;
    ForEachCharacter(utf8, [&](char32_t character) {
        if (taken == kept) return false;
        ++taken;
        rightToLeft = rightToLeft || InRanges(character, kRightToLeftRanges);
        if (ShowsNothing(character)) {
            shown += "\u2039" + CodePointName(character) + "\u203A";
        } else {
            shown += Utf8Of(character);
        }
        return true;
    });
    if (kept < count) shown += kEllipsis;
    if (!rightToLeft) return shown;
    return std::string(kIsolateStart) + shown + std::string(kIsolateEnd);
}

}  // namespace glyphix
