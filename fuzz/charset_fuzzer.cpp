// Arbitrary bytes through the Windows-1252 conversions: every 8-bit text survives the round
// trips, both UTF-8 readers judge the same bytes alike, and the fast conversions give what the
// plain ones give.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "keys/charset.h"
#include "keys/utf8_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as 8-bit text.
    const std::u16string wide = Cp1252ToUtf16(bytes);
    const std::string utf8 = Cp1252ToUtf8(bytes);
    GLYPHIX_FUZZ_CHECK(wide.size() == bytes.size());
    const Result<std::string> fromWide = Utf16ToCp1252(wide);
    GLYPHIX_FUZZ_CHECK(fromWide.has_value() && *fromWide == bytes);
    const Result<std::string> fromUtf8 = Utf8ToCp1252(utf8);
    GLYPHIX_FUZZ_CHECK(fromUtf8.has_value() && *fromUtf8 == bytes);
    const Result<std::u16string> utf8Wide = Utf8ToUtf16(utf8);
    GLYPHIX_FUZZ_CHECK(utf8Wide.has_value() && *utf8Wide == wide);
    GLYPHIX_FUZZ_CHECK(Utf16ToUtf8(wide) == utf8);

    // The bytes as UTF-8: both readers refuse the same ill-formed inputs, and what is accepted
    // goes back to the same bytes. The 8-bit reader stops at the first problem, so a character
    // it can't hold may be named instead, but only one that comes before the ill-formed bytes.
    const Result<std::u16string> asUtf16 = Utf8ToUtf16(bytes);
    const Result<std::string> asCp1252 = Utf8ToCp1252(bytes);
    if (!asUtf16) {
        GLYPHIX_FUZZ_CHECK(!asCp1252.has_value());
        const std::string& invalid = asUtf16.error().Message;
        const std::string& refused = asCp1252.error().Message;
        if (refused != invalid) {
            GLYPHIX_FUZZ_CHECK(refused.find("can't be written in Windows-1252") !=
                               std::string::npos);
            const std::size_t offset = std::stoul(invalid.substr(invalid.rfind(' ') + 1));
            const Result<std::string> before = Utf8ToCp1252(bytes.substr(0, offset));
            GLYPHIX_FUZZ_CHECK(!before.has_value() && before.error().Message == refused);
        }
    } else {
        GLYPHIX_FUZZ_CHECK(Utf16ToUtf8(*asUtf16) == bytes);
        const Result<std::string> viaUtf16 = Utf16ToCp1252(*asUtf16);
        GLYPHIX_FUZZ_CHECK(viaUtf16.has_value() == asCp1252.has_value());
        if (asCp1252) {
            GLYPHIX_FUZZ_CHECK(*viaUtf16 == *asCp1252);
            GLYPHIX_FUZZ_CHECK(Cp1252ToUtf8(*asCp1252) == bytes);
        } else {
            GLYPHIX_FUZZ_CHECK(viaUtf16.error().Message == asCp1252.error().Message);
        }
    }

    // The fast conversions: the same text, or a stop at the byte where the plain one failed.
    std::string fastNarrow;
    const Utf8Converted toNarrow = AppendUtf8AsCp1252(bytes, fastNarrow);
    GLYPHIX_FUZZ_CHECK((toNarrow.Stop == Utf8Stop::End) == asCp1252.has_value());
    if (asCp1252) GLYPHIX_FUZZ_CHECK(fastNarrow == *asCp1252);
    std::u16string fastWide;
    const Utf8Converted toWide = AppendUtf8AsWide(bytes, fastWide);
    GLYPHIX_FUZZ_CHECK((toWide.Stop == Utf8Stop::End) == asUtf16.has_value());
    if (asUtf16) {
        GLYPHIX_FUZZ_CHECK(fastWide == *asUtf16);
    } else {
        GLYPHIX_FUZZ_CHECK(asUtf16.error().Message == InvalidUtf8At(toWide.Bytes).Message);
    }
    std::string fastUtf8;
    AppendCp1252AsUtf8(bytes, fastUtf8);
    GLYPHIX_FUZZ_CHECK(fastUtf8 == utf8);

    // Pairs of bytes as UTF-16 units: well-formed text goes to UTF-8 and back unchanged; only
    // lone surrogates become U+FFFD.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::string unitsUtf8;
    AppendWideAsUtf8(std::u16string_view(units), unitsUtf8);
    GLYPHIX_FUZZ_CHECK(unitsUtf8 == Utf16ToUtf8(units));
    const Result<std::u16string> back = Utf8ToUtf16(Utf16ToUtf8(units));
    GLYPHIX_FUZZ_CHECK(back.has_value() && back->size() == units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        GLYPHIX_FUZZ_CHECK((*back)[i] == unit || (surrogate && (*back)[i] == 0xFFFD));
    }
    return 0;
}
