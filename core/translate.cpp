/*
 * Supplies the global key to the engine's stateless translation call.
 */
#include "core/translate.h"

#include "core/key_tables.h"
#include "engine/substitution_engine.h"

namespace glyphix {

std::u16string Translate(std::u16string_view sSource, bool bWay) {
    // Nothing is cached here; gCodePairs is read anew each call.
    return TranslateWith(gCodePairs, sSource, bWay);
}

}  // namespace glyphix
