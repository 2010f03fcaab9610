#pragma once

#include <string>
#include <string_view>

namespace glyphix {

// The main window's translation: the window's UTF-16 text with the active key, gCodePairs,
// through the engine's UTF-16 form (TranslateWith). It lives beside the key tables, so that the
// engine itself never reaches a global table.
std::u16string Translate(std::u16string_view sSource, bool bWay);

}  // namespace glyphix
