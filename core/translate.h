#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix {

// The main window's forms: translate with the active key, gCodePairs. They live beside the key
// tables, so that the engine itself never reaches a global table.
std::string Translate(std::string_view sSource, bool bWay);
std::u32string Translate(std::u32string_view sSource, bool bWay);
std::u16string Translate(std::u16string_view sSource, bool bWay);

// A translation of the window's UTF-16 text with any key: the engine's UTF-16 form, which takes
// the text straight to bytes or symbols and back where it can (see TranslateWith). The result is
// UTF-16 again, a lone surrogate becoming U+FFFD.
std::u16string TranslateUtf16With(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                                  bool bWay);

}  // namespace glyphix
