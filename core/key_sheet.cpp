/*
 * Turns a key into a printable HTML page. KeySheetHtml sends the name and version through
 * VisibleName and, by way of AppendCell, each side through VisibleSide. Both swap characters that
 * can't be seen on paper for marks, and AppendEscaped then escapes the result for HTML. Each step
 * appends to a string its caller owns, so no state is kept between sheets.
 */
#include "core/key_sheet.h"

#include "core/listed_key_text.h"
#include "keys/charset.h"
#include "keys/utf8_conversion.h"

namespace glyphix {

namespace {

// What looks like nothing on paper: what shows nothing anywhere (ShowsNothing), and the spaces
// other than the ordinary one, which print as a gap that can't be told from it. Each is shown by
// its code point.
bool PrintsNothing(char32_t c) {
    // ShowsNothing covers none of these spaces, so they are listed here. The ordinary space U+0020
    // is in neither set, which is why VisibleSide handles it by itself.
    const bool otherSpace = c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                            c == 0x202F || c == 0x205F || c == 0x3000;
    return otherSpace || ShowsNothing(c);
}

// U+200B comes out as ⟨U+200B⟩. These brackets aren't the ASCII < and >, so AppendEscaped leaves
// the mark as it is.
void AppendCodePointMark(char32_t c, std::string& out) {
    out += "\u27E8";  // ⟨
    out += CodePointName(c);
    out += "\u27E9";  // ⟩
}

// Going byte by byte is enough for UTF-8: the bytes of a longer sequence are all 0x80 or above, so
// none can match one of these four ASCII characters.
void AppendEscaped(std::string_view utf8, std::string& out) {
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
}

// The class names here must match those that AppendCell and KeySheetHtml write into the tags.
constexpr std::string_view kStyle =
    "body { font-family: sans-serif; }\n"
    "h1 { font-size: 16pt; margin-bottom: 2pt; }\n"
    "p.version { margin-top: 0; color: #444444; }\n"
    "table { border-collapse: collapse; }\n"
    "th, td { border: 1px solid #888888; padding: 3px 8px; text-align: left; vertical-align: top; "
    "}\n"
    "th { background-color: #e8e8e8; }\n"
    "td.number { color: #666666; text-align: right; }\n"
    // Large enough that a rune or an accent can be copied by hand.
    "td.side { font-size: 14pt; }\n"
    "span.empty { color: #666666; font-style: italic; }\n"
    "p.legend { color: #444444; font-size: 9pt; }\n";

void AppendCell(std::u32string_view side, std::string& out) {
    out += "<td class=\"side\">";
    // An empty side gets words instead of a blank cell. The span's italics tell it from a side
    // whose text really is "(nothing)".
    if (side.empty()) {
        out += "<span class=\"empty\">(nothing)</span>";
    } else {
        // Marks come before escaping, so VisibleSide sees the side's own characters: "a <" becomes
        // "a␣&lt;".
        AppendEscaped(VisibleSide(side), out);
    }
    out += "</td>";
}

}  // namespace

std::string VisibleSide(std::u32string_view side) {
    std::string out;
    for (const char32_t c : side) {
        if (c == U' ') {
            out += "\u2423";  // ␣, the open box that stands for a space
        } else if (PrintsNothing(c)) {
            AppendCodePointMark(c, out);
        } else {
            AppendWideAsUtf8(std::u32string_view(&c, 1), out);
        }
    }
    return out;
}

// A name's spaces are the ordinary gaps between words, so only what prints nothing at all is
// marked.
std::string VisibleName(std::string_view utf8) {
    // Decoded to whole characters first, because PrintsNothing judges code points, not UTF-8
    // bytes.
    std::u32string wide;
    AppendUtf8AsWide(utf8, wide);
    std::string out;
    for (const char32_t c : wide) {
        if (c != U' ' && PrintsNothing(c)) {
            AppendCodePointMark(c, out);
        } else {
            AppendWideAsUtf8(std::u32string_view(&c, 1), out);
        }
    }
    return out;
}

std::string KeySheetHtml(const KeySheet& sheet) {
    const std::string name = VisibleName(sheet.KeyName);
    const std::string version = VisibleName(sheet.Version);
    std::string out;
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    // Without escaping, a name holding "</title>" would end the title early.
    AppendEscaped(name, out);
    out += "</title>\n<style>\n";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>";
    AppendEscaped(name, out);
    out += "</h1>\n<p class=\"version\">";
    // Without a version, the label and the dot go too. Version 2 with one pair reads "Version 2 ·
    // 1 pair", no version just "1 pair".
    if (!version.empty()) {
        out += "Version ";
        AppendEscaped(version, out);
        out += " \u00B7 ";
    }
    out += std::to_string(sheet.Pairs.size());
    out += sheet.Pairs.size() == 1 ? " pair" : " pairs";
    out +=
        "</p>\n<table>\n<thead><tr><th>#</th><th>Plain</th><th>Coded</th></tr></thead>\n<tbody>\n";
    std::size_t number = 0;
    for (const CodePair& pair : sheet.Pairs) {
        out += "<tr><td class=\"number\">";
        out += std::to_string(++number);
        out += "</td>";
        AppendCell(pair.FromText, out);
        AppendCell(pair.ToText, out);
        out += "</tr>\n";
    }
    // The legend spells out the marks by hand, so a change to VisibleSide or AppendCodePointMark
    // needs the same change here.
    out +=
        "</tbody>\n</table>\n<p class=\"legend\">To encode, replace each plain side by its coded "
        "side, one pair after the other from the top, leaving what an earlier pair wrote "
        "alone; to decode, do the same from coded to plain. "
        "\u2423 is a space; \u27E8U+\u2026\u27E9 is a character that prints nothing.</p>\n"
        "</body>\n</html>\n";
    return out;
}

}  // namespace glyphix
