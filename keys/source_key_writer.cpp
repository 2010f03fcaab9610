#include "keys/source_key_writer.h"

#include <algorithm>
#include <cstddef>

#include "keys/charset.h"
#include "keys/quoted_sides.h"

namespace glyphix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string Utf8Lines(const SourceKeyText& key) {
    std::string text;
    text.append("[keyname=").append(key.KeyName).append("]").append(kLineEnd);
    text.append("[version=").append(key.Version).append("]").append(kLineEnd);
    // Only a key that needs them gets quoted sides, so every other key is written as it always
    // was, for every reader of source keys.
    const bool quoted = std::any_of(key.Pairs.begin(), key.Pairs.end(), NeedsQuotedSides);
    if (quoted) text.append(kQuotedSidesTag).append(kLineEnd);
    for (const SourceKeyPairText& pair : key.Pairs)
        text.append(PairLineText(pair, quoted)).append(kLineEnd);
    return text;
}

}  // namespace

bool NeedsQuotedSides(const SourceKeyPairText& pair) {
    const auto spaced = [](const std::string& side) {
        return side.starts_with(' ') || side.ends_with(' ');
    };
    return spaced(pair.FromText) || spaced(pair.ToText) ||
           pair.FromText.find(',') != std::string::npos;
}

std::string PairLineText(const SourceKeyPairText& pair, bool quotedSides) {
    if (quotedSides) {
        return (SideNeedsQuotes(pair.FromText, true) ? QuotedSide(pair.FromText) : pair.FromText) +
               "," + (SideNeedsQuotes(pair.ToText, false) ? QuotedSide(pair.ToText) : pair.ToText);
    }
    // A line that begins with "[" is a header line; the reader trims the space.
    return (pair.FromText.starts_with('[') ? " " : "") + pair.FromText + "," + pair.ToText;
}

SourceKeyBytes WriteSourceKeyText(const SourceKeyText& key) {
    std::string utf8 = Utf8Lines(key);
    // Windows-1252 where it holds the key and the readers take it back as such.
    if (Result<std::string> cp1252 = Utf8ToCp1252(utf8);
        cp1252 && DetectEncoding(*cp1252) == SourceEncoding::Windows1252) {
        return {std::move(*cp1252), SourceEncoding::Windows1252};
    }
    return {std::move(utf8), SourceEncoding::Utf8};
}

}  // namespace glyphix
