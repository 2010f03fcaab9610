#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix {

// Applies a key to a text: for every pair in key order, each occurrence of the search text
// (the plain side when encoding, bWay true; the coded side when decoding) that lies wholly in
// text not produced by an earlier replacement is replaced, and the search goes on at the
// occurrence's position plus the length of the pair's plain side. Pairs with an empty plain
// side or an empty search text are skipped, so every call ends. One pass over the text a pair.
std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay);

// The same on UTF-16 text: key texts are mapped through the Windows-1252 bijection, and a
// character that the 8-bit set can't hold never matches, so it comes out unchanged.
std::u16string TranslateWith(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                             bool bWay);

// The main window's forms: translate with the active key, gCodePairs.
std::string Translate(std::string_view sSource, bool bWay);
std::u16string Translate(std::u16string_view sSource, bool bWay);

}  // namespace glyphix
