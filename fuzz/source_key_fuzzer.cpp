// Arbitrary bytes as a source key: both readers must end, and the file forms must read what the
// text forms read.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/temp_file.h"
#include "keys/source_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const KeyHeader header = ParseSourceKeyHeader(text);
    const std::vector<CodePair> pairs = ParseSourceKeyPairs(text);

    // A line never carries its CR, and values are trimmed of spaces.
    for (const std::string* value : {&header.KeyName, &header.Version}) {
        GLYPHIX_FUZZ_CHECK(value->find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(value->empty() || value->front() != ' ');
    }
    // One empty slot for none, otherwise every pair has a plain side.
    GLYPHIX_FUZZ_CHECK(!pairs.empty());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const CodePair& pair = pairs[i];
        GLYPHIX_FUZZ_CHECK(pairs.size() == 1 || !pair.FromText.empty());
        GLYPHIX_FUZZ_CHECK(pair.FromText.find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(pair.ToText.find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(pair.FromText.empty() ||
                           (pair.FromText.front() != ' ' && pair.FromText.back() != ' '));
        GLYPHIX_FUZZ_CHECK(pair.ToText.empty() ||
                           (pair.ToText.front() != ' ' && pair.ToText.back() != ' '));
    }

    if (fuzz::AlsoThroughFile(data, size)) {
        const fuzz::TempFile file(text);
        const Result<KeyHeader> readHeader = ReadSourceKeyHeader(file.Path());
        const Result<std::vector<CodePair>> readPairs = ReadSourceKeyPairs(file.Path());
        GLYPHIX_FUZZ_CHECK(readHeader.has_value() && *readHeader == header);
        GLYPHIX_FUZZ_CHECK(readPairs.has_value() && *readPairs == pairs);
    }
    return 0;
}
