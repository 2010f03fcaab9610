// An arbitrary key and text through the stream translations, against the literal steps of the
// tests: StreamTranslation fed in parts of fuzzed sizes, each 8-bit or wide, with a fuzzed piece
// length, and glyphix-cli's stream fed the text's UTF-8 (or, with a key and text of the 8-bit
// set, its raw bytes) in reads of fuzzed sizes through a fuzzed buffer. Sizes are bounded so that
// the quadratic reference stays quick; pieces of a few characters make short texts cut often.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/translation_stream.h"
#include "engine/stream_translation.h"
#include "fuzz_check.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "tests/support/literal_translate.h"
#include "wide_text.h"

namespace {

using namespace glyphix;

constexpr std::size_t kMaxPairs = 12;
constexpr std::size_t kMaxKeyText = 12;
constexpr std::size_t kMaxSizes = 32;
constexpr std::size_t kMaxSource = 400;

// The result as code points, whichever width each part comes in.
class WideSink : public StreamSink {
public:
    void Take(std::string_view part) override { Text += Cp1252ToUtf32(part); }
    void Take(StreamWideView part) override { Text += part; }

    std::u32string Text;
};

// The next size of sizes, from 1 up to 64, going round; the whole rest when there are none.
class Sizes {
public:
    explicit Sizes(std::string bytes) : bytes_(std::move(bytes)) {}

    std::size_t Next(std::size_t rest) {
        if (bytes_.empty()) return rest;
        const auto byte = static_cast<unsigned char>(bytes_[next_++ % bytes_.size()]);
        return std::min<std::size_t>(rest, (byte & 0x3F) + 1);
    }

    // Whether the part that the last Next measured goes wide even when 8 bits hold it.
    bool Wide() const {
        return !bytes_.empty() &&
               (static_cast<unsigned char>(bytes_[(next_ - 1) % bytes_.size()]) & 0x40) != 0;
    }

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

void CheckStreamTranslation(const std::vector<CodePair>& pairs, bool bWay,
                            const std::u32string& text, const std::string& sizeBytes,
                            std::size_t pieceLength, const std::u32string& expected) {
    WideSink sink;
    StreamTranslation stream(pairs, bWay, sink, pieceLength);
    Sizes sizes(sizeBytes);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t size = sizes.Next(text.size() - at);
        const std::u32string_view part = std::u32string_view(text).substr(at, size);
        const Result<std::string> narrow = Utf32ToCp1252(part);
        if (narrow && !sizes.Wide()) {
            stream.Put(std::string_view(*narrow));
        } else {
            stream.Put(StreamWideView(part));
        }
        at += size;
    }
    stream.Finish();
    GLYPHIX_FUZZ_CHECK(stream.Held() == 0);
    GLYPHIX_FUZZ_CHECK(sink.Text == expected);
}

// glyphix-cli's stream on bytes, in reads of the sizes given, to the bytes it writes.
std::string CliStream(const std::vector<CodePair>& pairs, bool bWay, bool raw,
                      const std::string& bytes, const std::string& sizeBytes,
                      std::size_t bufferLength) {
    Sizes sizes(sizeBytes);
    std::size_t at = 0;
    const cli::ByteReader read = [&](char* buffer, std::size_t length) -> Result<std::size_t> {
        const std::size_t size = std::min(length, sizes.Next(bytes.size() - at));
        std::copy_n(bytes.data() + at, size, buffer);
        at += size;
        return size;
    };
    std::string written;
    const cli::ByteWriter write = [&](std::string_view part) -> Result<void> {
        written += part;
        return {};
    };
    const Result<void> done =
        cli::TranslateStream(pairs, bWay, raw, "fuzz", read, write, bufferLength);
    GLYPHIX_FUZZ_CHECK(done.has_value());
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool bWay = input.ConsumeBool();
    const auto pairCount = input.ConsumeIntegralInRange<std::size_t>(0, kMaxPairs);
    std::vector<CodePair> pairs;
    pairs.reserve(pairCount);
    for (std::size_t i = 0; i < pairCount; ++i) {
        std::u32string fromText = fuzz::WideText(input.ConsumeRandomLengthString(kMaxKeyText));
        std::u32string toText = fuzz::WideText(input.ConsumeRandomLengthString(kMaxKeyText));
        pairs.push_back({std::move(fromText), std::move(toText)});
    }
    const auto pieceLength = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const auto bufferLength = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string sizeBytes = input.ConsumeRandomLengthString(kMaxSizes);
    const std::u32string text = fuzz::WideText(input.ConsumeRandomLengthString(kMaxSource));

    std::vector<testing::LiteralPair<std::u32string>> literal;
    literal.reserve(pairs.size());
    for (const CodePair& pair : pairs)
        literal.push_back({pair.FromText, pair.ToText});
    const std::u32string expected = testing::LiteralTranslate(literal, text, bWay);

    CheckStreamTranslation(pairs, bWay, text, sizeBytes, pieceLength, expected);
    GLYPHIX_FUZZ_CHECK(CliStream(pairs, bWay, false, Utf32ToUtf8(text), sizeBytes, bufferLength) ==
                       Utf32ToUtf8(expected));
    // Raw bytes, where the 8-bit set holds the key and the text.
    const Result<std::string> rawText = Utf32ToCp1252(text);
    if (rawText && HoldsOnlyWindows1252(pairs)) {
        const Result<std::string> rawExpected = Utf32ToCp1252(expected);
        GLYPHIX_FUZZ_CHECK(rawExpected.has_value());
        GLYPHIX_FUZZ_CHECK(CliStream(pairs, bWay, true, *rawText, sizeBytes, bufferLength) ==
                           *rawExpected);
    }
    return 0;
}
