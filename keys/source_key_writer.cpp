#include "keys/source_key_writer.h"

#include <cstddef>

#include "keys/charset.h"

namespace glyphix {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// What the readers take for UTF-8: valid UTF-8 that holds at least one multi-byte sequence.
bool ReadsAsUtf8(std::string_view bytes) {
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t character = 0;
        const std::size_t length = DecodeUtf8Sequence(bytes, i, character);
        if (length == 0) return false;
        multiByte = true;
        i += length;
    }
    return multiByte;
}

std::string Utf8Lines(const SourceKeyText& key) {
    std::string text;
    text.append("[keyname=").append(key.KeyName).append("]").append(kLineEnd);
    text.append("[version=").append(key.Version).append("]").append(kLineEnd);
    for (const SourceKeyPairText& pair : key.Pairs) {
        if (pair.FromText.starts_with('[')) text.push_back(' ');
        text.append(pair.FromText).append(",").append(pair.ToText).append(kLineEnd);
    }
    return text;
}

}  // namespace

SourceKeyBytes WriteSourceKeyText(const SourceKeyText& key) {
    std::string utf8 = Utf8Lines(key);
    if (Result<std::string> cp1252 = Utf8ToCp1252(utf8); cp1252 && !ReadsAsUtf8(*cp1252)) {
        return {std::move(*cp1252), SourceEncoding::Windows1252};
    }
    return {std::move(utf8), SourceEncoding::Utf8};
}

}  // namespace glyphix
