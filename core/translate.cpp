#include "core/translate.h"

#include "core/key_tables.h"
#include "engine/substitution_engine.h"

namespace glyphix {

std::string Translate(std::string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

std::u32string Translate(std::u32string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

}  // namespace glyphix
