/*
 * Forwards each call to TranslateWith with gCodePairs as it stands at that moment, so a changed
 * key takes effect at the next call.
 */
#include "core/translate.h"

#include <utility>

#include "core/key_tables.h"
#include "engine/substitution_engine.h"

namespace glyphix {

std::string Translate(std::string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

std::u32string Translate(std::u32string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

// Goes through TranslateUtf16With, so that the active key and a key passed by the caller take the
// same route.
std::u16string Translate(std::u16string_view sSource, bool bWay) {
    return TranslateUtf16With(gCodePairs, sSource, bWay);
}

std::u16string TranslateUtf16With(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                                  bool bWay) {
    return TranslateWith(pairs, sSource, bWay);
}

}  // namespace glyphix
