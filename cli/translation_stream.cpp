#include "cli/translation_stream.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/stream_translation.h"
#include "keys/charset.h"
#include "keys/utf8_conversion.h"

namespace glyphix::cli {
namespace {

// Turns the translated pieces into bytes (UTF-8, or 8-bit text as it is with raw) and writes
// them once about a buffer's worth has gathered. A failed write is kept, and every later piece
// dropped, for the caller to report.
class ResultWriter : public StreamSink {
public:
    ResultWriter(bool raw, const ByteWriter& write, std::size_t bufferLength)
        : raw_(raw), write_(write), bufferLength_(bufferLength) {}

    void Take(std::string_view part) override {
        if (raw_) {
            bytes_ += part;
        } else {
            AppendCp1252AsUtf8(part, bytes_);
        }
        if (bytes_.size() >= bufferLength_) Flush();
    }
    void Take(StreamWideView part) override {
        AppendWideAsUtf8(part, bytes_);
        if (bytes_.size() >= bufferLength_) Flush();
    }
    void TakeUtf8(std::string_view part) override {
        bytes_ += part;
        if (bytes_.size() >= bufferLength_) Flush();
    }

    void Flush() {
        if (failed_) return;
        if (Result<void> written = write_(bytes_); !written) failed_ = written.error();
        bytes_.clear();
    }

    const std::optional<Error>& Failed() const { return failed_; }

private:
    const bool raw_;
    const ByteWriter& write_;
    const std::size_t bufferLength_;
    std::string bytes_;
    std::optional<Error> failed_;
};

// Gives the stream the characters of UTF-8 bytes: as they are to a key that takes UTF-8 straight
// to its symbols; otherwise as 8-bit text while the set holds them and as wide text from a
// character it doesn't hold to the end of what was read.
class Utf8Feed {
public:
    Utf8Feed(StreamTranslation& stream, std::string_view sourceName)
        : stream_(stream), sourceName_(sourceName) {}

    // bytes follow what came before; atEnd: nothing follows them. Returns how many bytes at
    // their end a sequence cut off by the read holds, which must come again in front of the
    // next bytes.
    Result<std::size_t> Put(std::string_view bytes, bool atEnd) {
        if (stream_.TakesUtf8()) {
            const Utf8Converted converted = stream_.PutUtf8(bytes);
            Advance(bytes, converted.Bytes);
            return Stopped(converted.Stop, bytes, atEnd);
        }
        while (!bytes.empty()) {
            narrow_.clear();
            Utf8Converted converted = AppendUtf8AsCp1252(bytes, narrow_);
            if (!narrow_.empty()) stream_.Put(std::string_view(narrow_));
            if (converted.Stop == Utf8Stop::NotInCharset) {
                Advance(bytes, converted.Bytes);
                wide_.clear();
                converted = AppendUtf8AsWide(bytes, wide_);
                stream_.Put(StreamWideView(wide_));
            }
            Advance(bytes, converted.Bytes);
            if (converted.Stop != Utf8Stop::End) return Stopped(converted.Stop, bytes, atEnd);
        }
        return 0;
    }

private:
    // What a conversion that stopped before left of the bytes: a sequence cut off by the read,
    // to come again in front of the next bytes, or the error of an ill-formed one.
    Result<std::size_t> Stopped(Utf8Stop stop, std::string_view left, bool atEnd) const {
        if (stop == Utf8Stop::End) return 0;
        if (stop == Utf8Stop::CutOff && !atEnd) return left.size();
        return Error{std::string(sourceName_) + ": " + InvalidUtf8At(offset_).Message};
    }

    void Advance(std::string_view& bytes, std::size_t count) {
        bytes.remove_prefix(count);
        offset_ += count;
    }

    StreamTranslation& stream_;
    std::string_view sourceName_;
    std::size_t offset_ = 0;  // of bytes[0] in the whole text
    std::string narrow_;
    std::basic_string<StreamWideChar> wide_;
};

constexpr std::string_view kNotRawKey =
    "--raw reads and writes Windows-1252 bytes, but this key holds characters outside "
    "Windows-1252; translate without --raw, in UTF-8";

// The longest UTF-8 sequence, and so the most that a read may cut off.
constexpr std::size_t kLongestSequence = 4;

}  // namespace

Result<void> TranslateStream(const std::vector<CodePair>& pairs, bool bWay, bool raw,
                             std::string_view sourceName, const ByteReader& read,
                             const ByteWriter& write, std::size_t bufferLength) {
    if (raw && !HoldsOnlyWindows1252(pairs)) return Error{std::string(kNotRawKey)};
    bufferLength = std::max<std::size_t>(bufferLength, 1);
    ResultWriter writer(raw, write, bufferLength);
    StreamTranslation stream(pairs, bWay, writer);
    Utf8Feed feed(stream, sourceName);
    std::string buffer(bufferLength + kLongestSequence, '\0');
    // Bytes of a sequence that the last read cut off, at the buffer's front.
    std::size_t kept = 0;
    for (;;) {
        Result<std::size_t> got = read(buffer.data() + kept, bufferLength);
        if (!got) return got.error();
        const std::string_view bytes(buffer.data(), kept + *got);
        const bool atEnd = *got == 0;
        if (raw) {
            stream.Put(bytes);
        } else {
            Result<std::size_t> left = feed.Put(bytes, atEnd);
            if (!left) {
                writer.Flush();
                return left.error();
            }
            kept = *left;
            std::memmove(buffer.data(), buffer.data() + bytes.size() - kept, kept);
        }
        if (writer.Failed()) return *writer.Failed();
        if (atEnd) break;
    }
    stream.Finish();
    writer.Flush();
    if (writer.Failed()) return *writer.Failed();
    return {};
}

}  // namespace glyphix::cli
