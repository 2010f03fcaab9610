#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphix {

// Sides that keep their spaces, for a source key that opts in. After a header line
// "[sides=quoted]", a side written in double quotes keeps every character between them, spaces
// at either end and commas included, a doubled quote standing for one quote: the line
// `" ",_` pairs a space with "_", and `",","comma "` a comma with "comma ". A side that isn't
// written so reads as it always did. A file without the tag reads exactly as before.

inline constexpr std::string_view kQuotedSidesTag = "[sides=quoted]";

// Whether a line is the tag: "[sides=quoted]", letter case ignored, spaces around it allowed.
bool IsQuotedSidesTag(std::string_view line);

struct QuotedPairText {
    std::string FromText;
    std::string ToText;
};

// A pair line of a file with the tag, as UTF-8: the plain side ends at the first comma after its
// closing quote when it is quoted, else at the first comma; each side is trimmed of spaces, then
// unquoted when it is a whole quoted text. Nothing when the line has no such comma or its plain
// side is empty.
std::optional<QuotedPairText> SplitQuotedPairLine(std::string_view line);

// Whether a side must be quoted in a file with the tag to read back as it is: one with a space
// at either end, one that begins with a quote, and a plain side that holds a comma or begins
// with "[".
bool SideNeedsQuotes(std::string_view side, bool plainSide);

// The side in quotes, each quote doubled.
std::string QuotedSide(std::string_view side);

}  // namespace glyphix
