#pragma once

#include <string>
#include <string_view>

namespace glyphix {

// The main window's forms: translate with the active key, gCodePairs. They live beside the key
// tables, so that the engine itself never reaches a global table.
std::string Translate(std::string_view sSource, bool bWay);
std::u32string Translate(std::u32string_view sSource, bool bWay);

}  // namespace glyphix
