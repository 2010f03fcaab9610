#include "cli/escape.h"

namespace glyphix::cli {
namespace {

bool IsAsciiControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

bool IsUndefinedInCp1252(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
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
    return EscapeBytes(cp1252, [](unsigned char byte) {
        return IsAsciiControl(byte) || IsUndefinedInCp1252(byte);
    });
}

std::string EscapedFileName(std::string_view name) {
    return EscapeBytes(name, IsAsciiControl);
}

}  // namespace glyphix::cli
