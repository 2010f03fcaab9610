#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphix {

// The most characters of a key name or version that a window's list shows; a longer one is cut
// and ends in "…", so that a name of any length leaves the list as wide as the window.
inline constexpr std::size_t kMaxListedCharacters = 64;

// Whether a character shows nothing where it stands: a control, or one of the characters that
// Unicode makes default-ignorable (the bidirectional controls, zero-width characters, the
// byte-order mark, variation selectors and the rest), which a renderer may draw as nothing.
bool ShowsNothing(char32_t character);

// A key name or version (UTF-8, from a file anyone may have written) as a window's list shows
// it: each control character and each character that shows nothing (the bidirectional controls,
// zero-width characters, the byte-order mark and the rest of Unicode's default-ignorable
// characters) as a visible mark naming it ("‹U+202E›"), cut past kMaxListedCharacters, and,
// when it holds right-to-left text, isolated between U+2068 and U+2069, so that its text can't
// reorder the rest of the entry. Any other name shows as it is.
std::string ListedKeyText(std::string_view utf8);

}  // namespace glyphix
