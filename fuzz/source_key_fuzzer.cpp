// Arbitrary bytes as a source key: both readers must end, the header reader must agree with
// itself on every prefix it calls settled, and the file forms must read what the text forms read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "keys/source_key.h"
#include "temp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SourceKeyHeader header = ParseSourceKeyHeader(text);
    const SourceKeyPairs pairs = ParseSourceKeyPairs(text);
    const SourceForm& form = pairs.Form;
    const bool crRule = text.find('\r') != std::string_view::npos;

    // A line never carries its line end, and values are trimmed of spaces.
    for (const std::string* value : {&header.Header.KeyName, &header.Header.Version}) {
        GLYPHIX_FUZZ_CHECK(value->find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(crRule || value->find('\n') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(value->empty() || value->front() != ' ');
    }
    GLYPHIX_FUZZ_CHECK(crRule ? form.LfEnds == 0
                              : form.CrLfEnds + form.CrEnds + form.LfInLines == 0);
    for (const CodePair& pair : pairs.Pairs) {
        GLYPHIX_FUZZ_CHECK(!pair.FromText.empty());
        GLYPHIX_FUZZ_CHECK(pair.FromText.find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(pair.ToText.find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(pair.FromText.front() != ' ' && pair.FromText.back() != ' ');
        GLYPHIX_FUZZ_CHECK(pair.ToText.empty() ||
                           (pair.ToText.front() != ' ' && pair.ToText.back() != ' '));
    }
    // Only text converted from UTF-8 can hold what a key can't, and what the header can't
    // store, the pairs' reading reports no later.
    if (form.Encoding == SourceEncoding::Windows1252) {
        GLYPHIX_FUZZ_CHECK(!pairs.Unstorable && !header.Unstorable);
    }
    if (header.Unstorable) {
        GLYPHIX_FUZZ_CHECK(pairs.Unstorable && pairs.Unstorable->Line <= header.Unstorable->Line);
    }
    const std::size_t lines = form.CrLfEnds + form.CrEnds + form.LfEnds + 1;
    for (const SkippedLine& skipped : pairs.Skipped)
        GLYPHIX_FUZZ_CHECK(skipped.Line >= 1 && skipped.Line <= lines);

    // Whatever a prefix settles, the whole file gives too; about 32 prefixes an input.
    const std::size_t step = std::max<std::size_t>(1, size / 32);
    for (std::size_t length = 0; length <= size; length += step) {
        const std::optional<SourceKeyHeader> settled =
            ParseSettledSourceKeyHeader(text.substr(0, length));
        GLYPHIX_FUZZ_CHECK(!settled || *settled == header);
    }

    // Every input through the file forms too: they read in chunks and may stop early, and must
    // still read what the text forms read.
    const fuzz::TempFile file(text);
    const Result<SourceKeyHeader> readHeader = ReadSourceKeyHeader(file.Path());
    const Result<SourceKeyPairs> readPairs = ReadSourceKeyPairs(file.Path());
    GLYPHIX_FUZZ_CHECK(readHeader.has_value() && *readHeader == header);
    GLYPHIX_FUZZ_CHECK(readPairs.has_value() && *readPairs == pairs);
    return 0;
}
