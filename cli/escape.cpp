/*
 * Replaces control characters by visible escapes and copies everything else, backslashes included.
 * Both public functions build a new string and spell their escapes with AppendEscape. They differ
 * in the unit they judge: EscapedKeyText decodes UTF-8 and looks at characters, EscapedFileName
 * looks at single bytes and so works in any encoding.
 */
#include "cli/escape.h"

#include "keys/charset.h"

namespace glyphix::cli {
namespace {

bool IsAsciiControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    constexpr std::string_view kHex = "0123456789ABCDEF";
    out += "\\x";
    // The high half of the byte comes first, always as two digits: 0x1B gives "\x1B", 0x01 gives
    // "\x01".
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

template <class Escaped>
std::string EscapeBytes(std::string_view text, Escaped escaped) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            AppendEscape(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapedKeyText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8Sequence(utf8, i, character);
        // A C1 control is written by its value, as the byte that stands for it in 8-bit text; a
        // byte that isn't UTF-8, which no key name holds, by itself.
        if (length == 0) {
            AppendEscape(out, static_cast<unsigned char>(utf8[i]));
            ++i;
            continue;
        }
        // U+0081 is the two bytes C2 81 in UTF-8 but gives one escape, "\x81". The range ends
        // below 0xA0, so the cast to a byte loses nothing.
        if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
            AppendEscape(out, static_cast<unsigned char>(character));
        } else {
            out.append(utf8.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string EscapedFileName(std::string_view name) {
    return EscapeBytes(name, IsAsciiControl);
}

}  // namespace glyphix::cli
