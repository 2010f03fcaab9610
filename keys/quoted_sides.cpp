/*
 * Reads and writes pair lines whose sides may stand in double quotes. SplitQuotedPairLine tries
 * the quoted reading first and falls back to a split at the first comma, while SideNeedsQuotes and
 * QuotedSide are the writing half and must stay in step with it, or a side won't read back as it
 * was.
 */
#include "keys/quoted_sides.h"

#include "keys/ascii_case.h"

namespace glyphix {
namespace {

std::string_view Trimmed(std::string_view text) {
    // Only spaces go; a tab or carriage return stays and becomes part of the side.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The text of a quoted side that starts at text[0] == '"': what stands between the quotes, and
// where its closing quote is; nothing when it never closes.
std::optional<std::pair<std::string, std::size_t>> Unquoted(std::string_view text) {
    std::string inner;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            inner.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            // For "a""b" the first inner quote adds one quote and the skip passes its twin, so the
            // result is a"b with the closing quote at index 5.
            inner.push_back('"');
            ++i;
        } else {
            return std::pair{std::move(inner), i};
        }
    }
    return std::nullopt;
}

// A coded side: unquoted when the whole trimmed text is one quoted text.
std::string CodedSide(std::string_view text) {
    const std::string_view side = Trimmed(text);
    if (side.starts_with('"')) {
        // Text after the closing quote, as in "a" b, leaves the side as written, quotes included.
        if (auto quoted = Unquoted(side); quoted && quoted->second + 1 == side.size()) {
            return std::move(quoted->first);
        }
    }
    return std::string(side);
}

}  // namespace

bool IsQuotedSidesTag(std::string_view line) {
    return LowerAscii(Trimmed(line)) == kQuotedSidesTag;
}

std::optional<QuotedPairText> SplitQuotedPairLine(std::string_view line) {
    const std::string_view start = Trimmed(line);
    if (start.starts_with('"')) {
        if (auto quoted = Unquoted(start)) {
            const std::string_view after = start.substr(quoted->second + 1);
            const std::size_t comma = after.find_first_not_of(' ');
            if (comma != std::string_view::npos && after[comma] == ',') {
                // Falling through here would take the two quote characters themselves as the plain
                // side.
                if (quoted->first.empty()) return std::nullopt;
                return QuotedPairText{std::move(quoted->first), CodedSide(after.substr(comma + 1))};
            }
        }
    }
    // Also reached by a line like "a"b,c, whose plain side then keeps its quotes.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view from = Trimmed(line.substr(0, comma));
    if (from.empty()) return std::nullopt;
    return QuotedPairText{std::string(from), CodedSide(line.substr(comma + 1))};
}

bool SideNeedsQuotes(std::string_view side, bool plainSide) {
    if (side.starts_with(' ') || side.ends_with(' ') || side.starts_with('"')) return true;
    // A comma in the coded side is harmless, since the split has already happened before it.
    return plainSide && (side.find(',') != std::string_view::npos || side.starts_with('['));
}

std::string QuotedSide(std::string_view side) {
    std::string quoted = "\"";
    for (const char c : side) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace glyphix
