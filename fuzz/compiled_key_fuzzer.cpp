// Arbitrary bytes as a compiled key file: the reader and both decoders must refuse or accept
// without crashing, reserve nothing the bytes can't back, and agree with the writer. The same
// bytes also draw a well-formed key whose codes stand for characters of 256 and up, or for what
// no character is, so that the decoder's rules for wide codes are met far more often than
// arbitrary bytes would meet them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/key_code.h"
#include "temp_file.h"

namespace glyphix {
namespace {

bool SameOutcome(const Result<CompiledKey>& a, const Result<CompiledKey>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || *a == *b;
}

// The input's bytes one after another, then zeros.
class ByteDraw {
public:
    explicit ByteDraw(std::string_view bytes) : bytes_(bytes) {}
    std::uint32_t Next() {
        return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0;
    }
    std::uint32_t Next24() { return Next() | Next() << 8 | Next() << 16; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A key drawn from the input: each code as the encoder would store a character, or a value that
// no character has; the pairs that the decoder must give, when none was drawn invalid.
// Canonical when the writer would store every character as it was drawn: a character that
// Windows-1252 holds above U+00FF (the euro sign) decodes from its scalar value too, but is
// written under its Windows-1252 code.
struct DrawnKey {
    CompiledKey Key;
    std::vector<CodePair> Pairs;
    bool Valid = true;
    bool Canonical = true;
};

// The stored value of a character code at a position with after characters behind it, plus
// offset, when it fits the 32-bit range.
std::optional<std::int32_t> Stored(std::int64_t code, std::size_t after, std::int16_t factor,
                                   std::int64_t offset = 0) {
    const std::int64_t value = factor * (code - static_cast<std::int64_t>(after)) + offset;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A text of one to four characters, each drawn as one of: a Windows-1252 code (0-255); a
// Unicode scalar value of 256 and up that the key's size can hold; a surrogate; a value above
// U+10FFFF; a value between the codes of two characters above 255; a negative code. The last
// four are refused by the decoder. One that the key's factor can't store becomes a surrogate,
// whose code every factor stores.
CodeArray DrawText(ByteDraw& draw, std::int16_t factor, char32_t largest, std::u32string& text,
                   DrawnKey& drawn) {
    CodeArray codes;
    const std::size_t length = 1 + draw.Next() % 4;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t after = length - 1 - i;
        const std::uint32_t kind = draw.Next() % 6;
        const std::uint32_t r = draw.Next24();
        char32_t scalar = 256 + r % (largest - 255);
        if (scalar >= 0xD800 && scalar <= 0xDFFF) scalar = 0xD7FF;
        std::optional<std::int32_t> value;
        if (kind == 0) {
            value = Stored(r & 0xFF, after, factor);
            text += Cp1252ToUnicode(static_cast<unsigned char>(r & 0xFF));
        } else if (kind == 1) {
            value = Stored(scalar, after, factor);
            text += scalar;
            if (UnicodeToCp1252(scalar)) drawn.Canonical = false;
        } else if (kind == 3) {
            value = Stored(0x110000 + r % 0x10000, after, factor);
        } else if (kind == 4 && factor > 1) {
            value = Stored(scalar, after, factor, 1 + r % static_cast<std::uint32_t>(factor - 1));
        } else if (kind == 5) {
            value = Stored(-1 - static_cast<std::int64_t>(r % 1000), after, factor);
        }
        if (kind >= 2) drawn.Valid = false;
        if (!value) value = Stored(0xD800 + r % 0x800, after, factor);
        codes.Codes.push_back(*value);
    }
    return codes;
}

DrawnKey DrawKey(std::string_view bytes) {
    ByteDraw draw(bytes);
    // Small keys, whose factors of 1 to 3 store every code; seldom, as it costs far more a run,
    // one whose factor leaves no room above U+10FFFF. The decoder's rules are the same under
    // any factor.
    const std::uint32_t size = draw.Next();
    const std::size_t pairCount = size < 255 ? 1 + size % 4 : 1'929;
    const std::int16_t factor = PairFactor(pairCount);
    const char32_t largest = LargestStorableCharacter(pairCount);
    DrawnKey drawn;
    drawn.Key.NameCodes = *EncodeString(U"Wide", NameFactor);
    drawn.Key.VersionCodes = *EncodeString(U"1", VersionFactor);
    const CodeArray filler = *EncodeString(U"a", factor);
    for (std::size_t i = 0; i < pairCount; ++i) {
        CodePair pair{U"a", U"a"};
        EncodedPair encoded{filler, filler};
        if (i < 4) {
            pair = {};
            encoded.FromCodes = DrawText(draw, factor, largest, pair.FromText, drawn);
            encoded.ToCodes = DrawText(draw, factor, largest, pair.ToText, drawn);
        }
        drawn.Key.Pairs.push_back(std::move(encoded));
        drawn.Pairs.push_back(std::move(pair));
    }
    return drawn;
}

// The drawn key decodes exactly when every code stands for a character, to those characters,
// and the writer stores them as they were drawn.
void CheckDrawnKey(std::string_view bytes) {
    const DrawnKey drawn = DrawKey(bytes);
    const Result<std::vector<CodePair>> pairs = DecodeKeyPairs(drawn.Key);
    GLYPHIX_FUZZ_CHECK(pairs.has_value() == drawn.Valid);
    if (!pairs) return;
    GLYPHIX_FUZZ_CHECK(*pairs == drawn.Pairs);
    const Result<CompiledKey> rebuilt = BuildCompiledKey("Wide", "1", *pairs);
    GLYPHIX_FUZZ_CHECK(rebuilt.has_value());
    if (drawn.Canonical) GLYPHIX_FUZZ_CHECK(rebuilt->Pairs == drawn.Key.Pairs);
    const Result<std::vector<CodePair>> again = DecodeKeyPairs(*rebuilt);
    GLYPHIX_FUZZ_CHECK(again.has_value() && *again == *pairs);
}

}  // namespace
}  // namespace glyphix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckDrawnKey(bytes);
    const Result<CompiledKey> key = ParseCompiledKey(bytes);

    if (fuzz::AlsoThroughFile(data, size)) {
        const fuzz::TempFile file(bytes);
        const Result<CompiledKey> read = ReadCompiledKey(file.Path());
        GLYPHIX_FUZZ_CHECK(SameOutcome(key, read));
        if (!read)
            GLYPHIX_FUZZ_CHECK(read.error().Message.find(" is damaged: ") != std::string::npos);
        // The pairs decoded as they are read are those of the record read whole, then decoded,
        // with the same read error or decode error.
        const Result<Result<std::vector<CodePair>>> decoded = ReadDecodedKeyPairs(file.Path());
        GLYPHIX_FUZZ_CHECK(decoded.has_value() == read.has_value());
        if (!read) {
            GLYPHIX_FUZZ_CHECK(decoded.error().Message == read.error().Message);
        } else {
            const Result<std::vector<CodePair>> twoSteps = DecodeKeyPairs(*read);
            GLYPHIX_FUZZ_CHECK(decoded->has_value() == twoSteps.has_value());
            GLYPHIX_FUZZ_CHECK(twoSteps ? **decoded == *twoSteps
                                        : decoded->error().Message == twoSteps.error().Message);
        }
    }
    if (!key) {
        GLYPHIX_FUZZ_CHECK(!key.error().Message.empty());
        return 0;
    }

    // The layout has no slack: what was read is written back byte for byte, from the start of
    // the file.
    const std::string written = SerializeCompiledKey(*key);
    GLYPHIX_FUZZ_CHECK(written.size() <= bytes.size());
    GLYPHIX_FUZZ_CHECK(bytes.substr(0, written.size()) == written);

    const Result<KeyHeader> header = DecodeKeyHeader(*key);
    const Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
    if (pairs) GLYPHIX_FUZZ_CHECK(pairs->size() == key->Pairs.size());
    if (!header || !pairs) return 0;

    // Texts that decode encode again to a key that decodes to the same texts, whenever the
    // builder accepts them (a foreign writer's codes may sit at the edge of the 32-bit range).
    const Result<CompiledKey> rebuilt = BuildCompiledKey(header->KeyName, header->Version, *pairs);
    if (!rebuilt) return 0;
    const Result<CompiledKey> reread = ParseCompiledKey(SerializeCompiledKey(*rebuilt));
    GLYPHIX_FUZZ_CHECK(reread.has_value() && *reread == *rebuilt);
    const Result<KeyHeader> header2 = DecodeKeyHeader(*reread);
    const Result<std::vector<CodePair>> pairs2 = DecodeKeyPairs(*reread);
    GLYPHIX_FUZZ_CHECK(header2.has_value() && *header2 == *header);
    GLYPHIX_FUZZ_CHECK(pairs2.has_value() && *pairs2 == *pairs);
    return 0;
}
