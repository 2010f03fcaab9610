// Arbitrary bytes as a source key: both readers must end and read the header alike, and the file
// forms must read what the text forms read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "keys/charset.h"
#include "keys/source_key.h"
#include "keys/source_key_writer.h"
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
        // Names come out as UTF-8 whatever the file's encoding.
        GLYPHIX_FUZZ_CHECK(Utf8ToUtf32(*value).has_value());
    }
    GLYPHIX_FUZZ_CHECK(crRule ? form.LfEnds == 0
                              : form.CrLfEnds + form.CrEnds + form.LfInLines == 0);
    for (const CodePair& pair : pairs.Pairs) {
        GLYPHIX_FUZZ_CHECK(!pair.FromText.empty());
        GLYPHIX_FUZZ_CHECK(pair.FromText.find('\r') == std::string::npos);
        GLYPHIX_FUZZ_CHECK(pair.ToText.find('\r') == std::string::npos);
        // Only a side in quotes, after the quoted-sides tag, keeps spaces at its ends.
        if (form.QuotedSidesFrom == 0) {
            GLYPHIX_FUZZ_CHECK(pair.FromText.front() != ' ' && pair.FromText.back() != ' ');
            GLYPHIX_FUZZ_CHECK(pair.ToText.empty() ||
                               (pair.ToText.front() != ' ' && pair.ToText.back() != ' '));
        }
    }
    // What the writer makes of the pairs reads back as them, quoted sides or not, as long as no
    // side holds a line end of the writer's own.
    const auto holdsLf = [](const CodePair& pair) {
        return pair.FromText.find('\n') != std::u32string::npos ||
               pair.ToText.find('\n') != std::u32string::npos;
    };
    if (!pairs.Unstorable && std::none_of(pairs.Pairs.begin(), pairs.Pairs.end(), holdsLf)) {
        SourceKeyText written{"K", "1", {}};
        for (const CodePair& pair : pairs.Pairs)
            written.Pairs.push_back({Utf32ToUtf8(pair.FromText), Utf32ToUtf8(pair.ToText)});
        GLYPHIX_FUZZ_CHECK(ParseSourceKeyPairs(WriteSourceKeyText(written).Bytes).Pairs ==
                           pairs.Pairs);
    }
    // Only text converted from UTF-8 can hold what a key can't.
    if (form.Encoding == SourceEncoding::Windows1252) {
        GLYPHIX_FUZZ_CHECK(!pairs.Unstorable && !header.Unstorable);
    }
    // One decision on the whole file: the header reads as the pair reader reads it, and what it
    // can't store, the pairs' reading reports no later.
    GLYPHIX_FUZZ_CHECK(pairs.Header == header.Header);
    if (header.Unstorable) {
        GLYPHIX_FUZZ_CHECK(pairs.Unstorable && pairs.Unstorable->Line <= header.Unstorable->Line);
    }
    const bool headerKnown = !header.Header.KeyName.empty() && !header.Header.Version.empty();
    const std::size_t lines = form.CrLfEnds + form.CrEnds + form.LfEnds + 1;
    for (const SkippedLine& skipped : pairs.Skipped)
        GLYPHIX_FUZZ_CHECK(skipped.Line >= 1 && skipped.Line <= lines);

    // A header known at the end of a line is settled: another name after it, in a line that
    // changes neither the encoding nor the line ends, changes nothing.
    const bool endsItsLine = text.ends_with('\r') || (!crRule && text.ends_with('\n'));
    if (headerKnown && endsItsLine) {
        const std::string longer = std::string(text) + "[keyname=Other]" + (crRule ? "\r" : "\n");
        GLYPHIX_FUZZ_CHECK(ParseSourceKeyHeader(longer) == header);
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
