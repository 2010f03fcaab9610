#include "cli/escape.h"

#include "keys/charset.h"

namespace glyphix::cli {
namespace {

bool IsAsciiControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// A key's byte whose character is a control: an ASCII one, or one of the C1 controls that the
// bytes Windows-1252 leaves undefined stand for.
bool IsControlInKeyText(unsigned char byte) {
    const char16_t character = Cp1252ToUnicode(byte);
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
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

std::string EscapedKeyText(std::string_view cp1252) {
    return EscapeBytes(cp1252, IsControlInKeyText);
}

std::string EscapedFileName(std::string_view name) {
    return EscapeBytes(name, IsAsciiControl);
}

}  // namespace glyphix::cli
