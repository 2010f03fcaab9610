// Arbitrary bytes as a compiled key file: the reader and both decoders must refuse or accept
// without crashing, reserve nothing the bytes can't back, and agree with the writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "keys/compiled_key.h"
#include "temp_file.h"

namespace glyphix {
namespace {

bool SameOutcome(const Result<CompiledKey>& a, const Result<CompiledKey>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || *a == *b;
}

}  // namespace
}  // namespace glyphix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<CompiledKey> key = ParseCompiledKey(bytes);

    if (fuzz::AlsoThroughFile(data, size)) {
        const fuzz::TempFile file(bytes);
        const Result<CompiledKey> read = ReadCompiledKey(file.Path());
        GLYPHIX_FUZZ_CHECK(SameOutcome(key, read));
        if (!read)
            GLYPHIX_FUZZ_CHECK(read.error().Message.find(" is damaged: ") != std::string::npos);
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
