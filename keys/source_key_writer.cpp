/*
 * Builds the whole key as one UTF-8 text, then tries to turn it into Windows-1252. The converted
 * bytes are kept only if DetectEncoding gives the same answer for them; in both other cases the
 * UTF-8 text goes out under its own tag.
 */
#include "keys/source_key_writer.h"

#include <cstddef>

#include "keys/charset.h"

namespace glyphix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string Utf8Lines(const SourceKeyText& key) {
    std::string text;
    text.append("[keyname=").append(key.KeyName).append("]").append(kLineEnd);
    text.append("[version=").append(key.Version).append("]").append(kLineEnd);
    for (const SourceKeyPairText& pair : key.Pairs) {
        // The coded side needs no space, as it never begins a line: "[a" and "[b" give " [a,[b".
        if (pair.FromText.starts_with('[')) text.push_back(' ');
        text.append(pair.FromText).append(",").append(pair.ToText).append(kLineEnd);
    }
    return text;
}

}  // namespace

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
