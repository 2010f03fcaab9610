#include "core/translate.h"

#include <utility>

#include "core/key_tables.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"

namespace glyphix {

std::string Translate(std::string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

std::u32string Translate(std::u32string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

std::u16string Translate(std::u16string_view sSource, bool bWay) {
    return TranslateUtf16With(gCodePairs, sSource, bWay);
}

std::u16string TranslateUtf16With(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                                  bool bWay) {
    // Bytes only where both the text and the key are Windows-1252's.
    if (HoldsOnlyWindows1252(pairs)) {
        if (Result<std::string> bytes = Utf16ToCp1252(sSource)) {
            return Cp1252ToUtf16(TranslateWith(pairs, std::string_view(*bytes), bWay));
        }
    }
    return Utf32ToUtf16(TranslateWith(pairs, std::u32string_view(Utf16ToUtf32(sSource)), bWay));
}

}  // namespace glyphix
