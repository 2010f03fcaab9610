#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphix {

// Conversion between UTF-8 and the engine's texts (8-bit Windows-1252 or wide), fast on the runs
// of ASCII that make up nearly all of most texts: those are checked and copied 16 bytes at a
// time. Each function appends to its output, and a conversion from UTF-8 stops where more input
// could change what it gives, so that a text read in buffers converts buffer by buffer with the
// same result as whole. The results are those of charset.h's conversions, which do the same one
// character at a time.

// Why a conversion from UTF-8 stopped.
enum class Utf8Stop {
    End,           // every byte converted
    CutOff,        // the input ends inside a sequence that the bytes behind it may complete
    Invalid,       // an ill-formed sequence, which nothing behind it can mend
    NotInCharset,  // a character that the 8-bit set can't hold (to 8-bit text only)
};

struct Utf8Converted {
    std::size_t Bytes = 0;  // converted, from the front of the input; the stop lies there
    Utf8Stop Stop = Utf8Stop::End;
};

// Why the sequence that starts at byte at of utf8, which doesn't decode, stops a conversion:
// CutOff where bytes behind utf8's end could complete it, Invalid otherwise.
Utf8Stop Utf8StopAt(std::string_view utf8, std::size_t at);

// Appends the 8-bit form of utf8's characters to out, up to the first stop.
Utf8Converted AppendUtf8AsCp1252(std::string_view utf8, std::string& out);

// Appends utf8's characters to out as wide text, up to the first stop (never NotInCharset):
// code points in char32_t, UTF-16 in char16_t.
template <typename WideChar>
Utf8Converted AppendUtf8AsWide(std::string_view utf8, std::basic_string<WideChar>& out);

// Appends the UTF-8 form of 8-bit text to out.
void AppendCp1252AsUtf8(std::string_view bytes, std::string& out);

// Appends the UTF-8 form of wide text to out. What no valid UTF-8 can hold (a lone surrogate, a
// value beyond U+10FFFF) is written as U+FFFD.
template <typename WideChar>
void AppendWideAsUtf8(std::basic_string_view<WideChar> text, std::string& out);

extern template Utf8Converted AppendUtf8AsWide(std::string_view, std::u16string&);
extern template Utf8Converted AppendUtf8AsWide(std::string_view, std::u32string&);
extern template void AppendWideAsUtf8(std::u16string_view, std::string&);
extern template void AppendWideAsUtf8(std::u32string_view, std::string&);

}  // namespace glyphix
