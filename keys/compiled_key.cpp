#include "keys/compiled_key.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "keys/charset.h"
#include "keys/file_handle.h"
#include "keys/number_text.h"
#include "keys/replace_file.h"
#include "keys/system_file.h"

namespace glyphix {
namespace {

// Every block starts with a two-byte dimension count, a four-byte element count and a four-byte
// lower bound; the pair table's head has the same shape.
constexpr std::size_t kHeadSize = 10;
// A pair is at least two heads, even when a foreign writer gave its arrays no codes.
constexpr std::size_t kMinPairSize = 2 * kHeadSize;

// Takes the index from 0 and names the pair from 1, for error messages.
std::string PairSide(const char* side, std::size_t index) {
    return "the " + std::string(side) + " side of pair " + GroupedNumber(index + 1);
}

// Low byte first, whatever the machine's own order; GetHead puts the two bytes together the same
// way.
void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// Low byte first: 258 is written as 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(value >> shift));
}

// Writes the ten bytes that GetHead reads. The dimension count is fixed at 1, the only value the
// reader accepts, and a negative lower bound goes out in two's complement, -1 as FF FF FF FF.
void PutHead(std::string& out, std::size_t count, std::int32_t lowerBound) {
    PutU16(out, 1);
    PutU32(out, static_cast<std::uint32_t>(count));
    PutU32(out, static_cast<std::uint32_t>(lowerBound));
}

// Takes ten bytes and four for each code, so an array of two codes takes 18.
void PutArray(std::string& out, const CodeArray& array) {
    PutHead(out, array.Codes.size(), array.LowerBound);
    for (std::int32_t code : array.Codes)
        PutU32(out, static_cast<std::uint32_t>(code));
}

std::uint32_t GetU32(const char* bytes) {
    std::uint32_t value = 0;
    // Starts from the highest byte, which is stored last. The cast to unsigned char keeps a byte
    // of 0x80 or more from being sign-extended over the bits already gathered. Four bytes must be
    // readable at bytes.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The decoded values only. The struct may have padding, so it is filled field by field from
// offsets 0, 2 and 6 and never copied from the record as a block.
struct Head {
    std::uint16_t Dimensions;
    std::uint32_t Count;
    std::int32_t LowerBound;
};

Head GetHead(const char* bytes) {
    return Head{static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                           (static_cast<unsigned char>(bytes[1]) << 8)),
                GetU32(bytes + 2), static_cast<std::int32_t>(GetU32(bytes + 6))};
}

// The bytes of a record held in memory.
class ViewSource {
public:
    // Keeps a view, so the record's bytes must outlive the source.
    explicit ViewSource(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t Remaining() const { return bytes_.size() - position_; }

    // All or nothing: when too few bytes are left, neither the position nor out changes.
    bool Take(std::size_t count, char* out) {
        if (count > Remaining()) return false;
        std::memcpy(out, bytes_.data() + position_, count);
        position_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// The bytes of a record in an open file, read no further than the record asks for, or, when
// the whole record is to be read, a block at a time: one read a block instead of four a pair.
class FileSource {
public:
    FileSource(std::FILE* file, std::uint64_t size, bool readAhead = false)
        : file_(file), remaining_(size) {
        if (readAhead) {
            block_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size)));
        }
    }

    std::uint64_t Remaining() const { return remaining_; }

    bool Take(std::size_t count, char* out) {
        if (count > remaining_) return false;
        const std::size_t held = blockEnd_ - blockPosition_;
        if (count <= held) {
            std::memcpy(out, block_.data() + blockPosition_, count);
            blockPosition_ += count;
            remaining_ -= count;
            return true;
        }
        if (held > 0) std::memcpy(out, block_.data() + blockPosition_, held);
        blockPosition_ = blockEnd_ = 0;
        const std::size_t rest = count - held;
        if (rest >= block_.size()) {
            if (!ReadExactly(rest, out + held)) return Fail();
        } else {
            // A file that ends early leaves its bytes here, and the read that needs more fails.
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), remaining_ - held));
            blockEnd_ = std::fread(block_.data(), 1, want, file_);
            if (blockEnd_ < rest) return Fail();
            std::memcpy(out + held, block_.data(), rest);
            blockPosition_ = rest;
        }
        remaining_ -= count;
        return true;
    }

    // The operating system's error of a failed read, 0 when the file merely ended.
    int ReadError() const { return readError_; }

private:
    static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

    bool ReadExactly(std::size_t count, char* out) {
        return std::fread(out, 1, count, file_) == count;
    }

    bool Fail() {
        if (std::ferror(file_)) readError_ = errno != 0 ? errno : EIO;
        remaining_ = 0;
        blockPosition_ = blockEnd_ = 0;
        return false;
    }

    std::FILE* file_;
    std::uint64_t remaining_;
    int readError_ = 0;
    std::vector<char> block_;
    std::size_t blockPosition_ = 0;
    std::size_t blockEnd_ = 0;
};

template <class Source>
class RecordReader {
public:
    explicit RecordReader(Source& source) : source_(source) {}

    // The key name and version, and the pair table's head, which must fit the bytes that
    // follow; its count is left in pairCount.
    Result<CompiledKey> ReadHeader(std::uint32_t& pairCount) {
        CompiledKey key;
        if (Result<void> read =
                ReadArray("the key name", "the key name", key.NameCodes, kMaxHeaderCharacters);
            !read) {
            return read.error();
        }
        if (Result<void> read =
                ReadArray("the version", "the version", key.VersionCodes, kMaxHeaderCharacters);
            !read) {
            return read.error();
        }

        char bytes[kHeadSize];
        if (!source_.Take(kHeadSize, bytes))
            return Error{"it ends inside the head of its pair table"};
        const Head head = GetHead(bytes);
        if (head.Dimensions != 1) {
            return Error{"its pair table has " + std::to_string(head.Dimensions) +
                         " dimensions instead of 1"};
        }
        // The record keeps no lower bound for its pairs, and our writer always stores 0.
        if (head.LowerBound != 0) {
            return Error{"its pair table starts at index " + std::to_string(head.LowerBound) +
                         " instead of 0"};
        }
        if (std::uint64_t{head.Count} * kMinPairSize > source_.Remaining()) {
            return Error{"it claims " + std::to_string(head.Count) + " pairs but only " +
                         std::to_string(source_.Remaining()) + " bytes follow"};
        }
        pairCount = head.Count;
        return key;
    }

    Result<CompiledKey> Read() {
        std::uint32_t pairCount = 0;
        Result<CompiledKey> header = ReadHeader(pairCount);
        if (!header) return header;
        CompiledKey& key = *header;
        // Grown as pairs are read, so memory follows the bytes actually there.
        key.Pairs.reserve(std::min<std::size_t>(pairCount, kMaxPairsPerKey));
        for (std::size_t i = 0; i < pairCount; ++i) {
            // The names of the places are made only for a message: a key of thousands of pairs
            // would otherwise spend most of its reading on them.
            const auto pair = [i] { return "pair " + GroupedNumber(i + 1); };
            EncodedPair& read = key.Pairs.emplace_back();
            if (Result<void> done = ReadCodes(
                    pair, [i] { return PairSide("plain", i); }, read.FromCodes);
                !done) {
                return done.error();
            }
            if (Result<void> done = ReadCodes(
                    pair, [i] { return PairSide("coded", i); }, read.ToCodes);
                !done) {
                return done.error();
            }
        }
        return header;
    }

    // The pairs after the header, each text decoded under the key's pair factor as soon as its
    // codes are read, through one code array used again for each: no array is kept. The first
    // text that doesn't decode ends the decoding, its error (DecodeKeyPairs') left in
    // decodeError, but not the reading: a record damaged further on is refused as Read refuses
    // it, whatever its texts.
    Result<void> ReadDecodedPairs(std::uint32_t pairCount, std::vector<CodePair>& pairs,
                                  std::optional<Error>& decodeError) {
        if (pairCount == 0) {
            decodeError = Error{"it holds no pairs"};
        } else if (pairCount > kMaxPairsPerKey) {
            decodeError = Error{"it holds " + GroupedNumber(pairCount) + " pairs, more than the " +
                                GroupedNumber(kMaxPairsPerKey) + " a key can hold"};
        }
        const std::int16_t factor = PairFactor(pairCount);
        if (!decodeError) pairs.reserve(pairCount);
        CodeArray codes;
        const auto decode = [&](const char* side, std::size_t i, std::u32string& out) {
            if (decodeError) return;
            Result<std::u32string> text = DecodeString(codes, factor);
            if (!text) {
                decodeError = Error{PairSide(side, i) + " doesn't decode: " + text.error().Message};
                return;
            }
            out = std::move(*text);
        };
        for (std::size_t i = 0; i < pairCount; ++i) {
            const auto pair = [i] { return "pair " + GroupedNumber(i + 1); };
            CodePair decoded;
            if (Result<void> done = ReadCodes(
                    pair, [i] { return PairSide("plain", i); }, codes);
                !done) {
                return done.error();
            }
            decode("plain", i, decoded.FromText);
            if (Result<void> done = ReadCodes(
                    pair, [i] { return PairSide("coded", i); }, codes);
                !done) {
                return done.error();
            }
            decode("coded", i, decoded.ToText);
            if (!decodeError) pairs.push_back(std::move(decoded));
        }
        return {};
    }

private:
    // where names the place for "it ends inside ...", what the text the array holds; a text
    // has at most maxCodes codes when that is given.
    Result<void> ReadArray(const std::string& where, const std::string& what, CodeArray& array,
                           std::optional<std::size_t> maxCodes = std::nullopt) {
        return ReadCodes([&where] { return where; }, [&what] { return what; }, array, maxCodes);
    }

    // The same with where() and what() giving the names, called only for a message.
    template <typename Where, typename What>
    Result<void> ReadCodes(Where where, What what, CodeArray& array,
                           std::optional<std::size_t> maxCodes = std::nullopt) {
        char bytes[kHeadSize];
        if (!source_.Take(kHeadSize, bytes)) return Error{"it ends inside " + where()};
        const Head head = GetHead(bytes);
        if (head.Dimensions != 1) {
            return Error{"the array of " + what() + " has " + std::to_string(head.Dimensions) +
                         " dimensions instead of 1"};
        }
        if (maxCodes && head.Count > *maxCodes) {
            return Error{"it claims " + GroupedNumber(head.Count) + " codes for " + what() +
                         ", more than the " + GroupedNumber(*maxCodes) + " it can hold"};
        }
        // Checked before anything is reserved, so that a few bytes can't claim gigabytes.
        const std::uint64_t size = std::uint64_t{head.Count} * 4;
        if (size > source_.Remaining()) {
            return Error{"it claims " + std::to_string(head.Count) + " codes for " + what() +
                         " but only " + std::to_string(source_.Remaining()) + " bytes follow"};
        }
        array.LowerBound = head.LowerBound;
        array.Codes.resize(head.Count);
        if (size == 0) return {};
        if constexpr (std::endian::native == std::endian::little) {
            // The record's codes are little-endian 32-bit, as the host keeps them.
            if (!source_.Take(static_cast<std::size_t>(size),
                              reinterpret_cast<char*>(array.Codes.data()))) {
                return Error{"it ends inside " + where()};
            }
        } else {
            codeBytes_.resize(static_cast<std::size_t>(size));
            if (!source_.Take(codeBytes_.size(), codeBytes_.data())) {
                return Error{"it ends inside " + where()};
            }
            for (std::size_t k = 0; k < array.Codes.size(); ++k) {
                array.Codes[k] = static_cast<std::int32_t>(GetU32(codeBytes_.data() + 4 * k));
            }
        }
        return {};
    }

    // The bytes of the codes of one array, in a buffer used again for the next.
    std::string codeBytes_;

    Source& source_;
};

}  // namespace

Result<CodeArray> EncodeHeaderText(std::u32string_view text, std::int16_t factor) {
    if (text.size() > kMaxHeaderCharacters) {
        return Error{"it is longer than the " + GroupedNumber(kMaxHeaderCharacters) +
                     " characters a key name or version can hold"};
    }
    return EncodeString(text, factor);
}

// One less than the number of pairs, but 1 for a single pair, which would otherwise give 0; 5
// pairs give 4. Both callers refuse an empty list and one above kMaxPairsPerKey before they call.
// Encoding and decoding must use the same rule, or existing records no longer decode.
std::int16_t PairFactor(std::size_t pairCount) {
    if (pairCount == 1) return 1;
    return static_cast<std::int16_t>(static_cast<std::int64_t>(pairCount) - 1);
}

Result<CompiledKey> BuildCompiledKey(std::string_view keyName, std::string_view version,
                                     const std::vector<CodePair>& pairs) {
    if (pairs.empty() || pairs.front().FromText.empty()) {
        return Error{"a key needs at least one pair"};
    }
    if (pairs.size() > kMaxPairsPerKey) {
        return Error{"a key holds at most " + GroupedNumber(kMaxPairsPerKey) +
                     " pairs; this one has " + GroupedNumber(pairs.size())};
    }
    const auto encode = [](std::u32string_view text, std::int16_t factor, const std::string& what,
                           CodeArray& out) -> Result<void> {
        Result<CodeArray> codes = EncodeString(text, factor);
        if (!codes) return Error{what + " can't be coded: " + codes.error().Message};
        out = std::move(*codes);
        return {};
    };

    const auto encodeHeader = [&](std::string_view utf8, std::int16_t factor,
                                  const std::string& what, CodeArray& out) -> Result<void> {
        Result<std::u32string> text = Utf8ToUtf32(utf8);
        if (!text) return Error{what + " can't be coded: " + text.error().Message};
        Result<CodeArray> codes = EncodeHeaderText(*text, factor);
        if (!codes) return Error{what + " can't be coded: " + codes.error().Message};
        out = std::move(*codes);
        return {};
    };

    CompiledKey key;
    if (Result<void> done = encodeHeader(keyName, NameFactor, "the key name", key.NameCodes);
        !done) {
        return done.error();
    }
    if (Result<void> done = encodeHeader(version, VersionFactor, "the version", key.VersionCodes);
        !done) {
        return done.error();
    }
    const std::int16_t factor = PairFactor(pairs.size());
    key.Pairs.resize(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (Result<void> done =
                encode(pairs[i].FromText, factor, PairSide("plain", i), key.Pairs[i].FromCodes);
            !done) {
            return done.error();
        }
        if (Result<void> done =
                encode(pairs[i].ToText, factor, PairSide("coded", i), key.Pairs[i].ToCodes);
            !done) {
            return done.error();
        }
    }
    return key;
}

// Adds up the exact size first, so that the string is allocated once. The three heads are those of
// the name, the version and the pair table. With 3 name codes, 2 version codes and one pair of 1
// and 2 codes that is 30 + 20 + 20 + 12 = 82 bytes.
std::string SerializeCompiledKey(const CompiledKey& key) {
    std::size_t size =
        3 * kHeadSize + 4 * (key.NameCodes.Codes.size() + key.VersionCodes.Codes.size());
    for (const EncodedPair& pair : key.Pairs) {
        size += kMinPairSize + 4 * (pair.FromCodes.Codes.size() + pair.ToCodes.Codes.size());
    }
    std::string out;
    out.reserve(size);
    PutArray(out, key.NameCodes);
    PutArray(out, key.VersionCodes);
    // The lower bound has to be 0, since ReadHeader refuses any other.
    PutHead(out, key.Pairs.size(), 0);
    for (const EncodedPair& pair : key.Pairs) {
        PutArray(out, pair.FromCodes);
        PutArray(out, pair.ToCodes);
    }
    return out;
}

// The returned key holds copies of the codes, so bytes may go away afterwards. Errors describe the
// record alone, without a path.
Result<CompiledKey> ParseCompiledKey(std::string_view bytes) {
    ViewSource source(bytes);
    return RecordReader<ViewSource>(source).Read();
}

Result<void> WriteCompiledKey(const std::filesystem::path& path, const CompiledKey& key) {
    return ReplaceFile(path, SerializeCompiledKey(key));
}

namespace {

// Opens the compiled key file at path for reading its record, refusing what can't be one
// without reading it: a directory, anything but a regular file (a pipe would block the read),
// and a file larger than any key. The file's size comes with it.
Result<FileHandle> OpenCompiledKey(const std::filesystem::path& path, std::uint64_t& size) {
    const int fd = OpenForReading(path);
    if (fd < 0) return SystemError("open", path, errno);
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        const int error = errno;
        ::close(fd);
        return SystemError("open", path, error);
    }
    FileStatus status;
    if (!ReadFileStatus(fd, status)) return SystemError("read", path, errno);
    if (status.Kind == FileKind::Directory) return SystemError("open", path, EISDIR);
    if (status.Kind != FileKind::Regular) return Error{path.string() + " is not a file"};
    size = status.Size;
    if (size > kMaxCompiledKeyFileSize) {
        return Error{path.string() + " is damaged: it is " + GroupedNumber(size) +
                     " bytes long, more than the " + GroupedNumber(kMaxCompiledKeyFileSize) +
                     " that any key can take"};
    }
    return file;
}

// Reads through the record of the file at path with read(reader), which stops where it needs.
template <class Read>
Result<CompiledKey> ReadRecord(const std::filesystem::path& path, bool whole, Read read) {
    std::uint64_t size = 0;
    Result<FileHandle> file = OpenCompiledKey(path, size);
    if (!file) return file.error();
    // The size bounds every count the record claims; nothing past the record is read.
    FileSource source(file->get(), size, whole);
    RecordReader<FileSource> reader(source);
    Result<CompiledKey> key = read(reader);
    if (source.ReadError() != 0) return SystemError("read", path, source.ReadError());
    if (!key) return Error{path.string() + " is damaged: " + key.error().Message};
    return key;
}

}  // namespace

Result<CompiledKey> ReadCompiledKey(const std::filesystem::path& path) {
    return ReadRecord(path, true, [](RecordReader<FileSource>& reader) { return reader.Read(); });
}

Result<Result<std::vector<CodePair>>> ReadDecodedKeyPairs(const std::filesystem::path& path) {
    std::vector<CodePair> pairs;
    std::optional<Error> decodeError;
    const Result<CompiledKey> read =
        ReadRecord(path, true, [&](RecordReader<FileSource>& reader) -> Result<CompiledKey> {
            std::uint32_t pairCount = 0;
            Result<CompiledKey> header = reader.ReadHeader(pairCount);
            if (!header) return header;
            if (Result<void> done = reader.ReadDecodedPairs(pairCount, pairs, decodeError); !done)
                return done.error();
            return header;
        });
    if (!read) return read.error();
    if (decodeError) return Result<std::vector<CodePair>>(std::move(*decodeError));
    return Result<std::vector<CodePair>>(std::move(pairs));
}

Result<CompiledKey> ReadCompiledKeyHeader(const std::filesystem::path& path) {
    return ReadRecord(path, false, [](RecordReader<FileSource>& reader) {
        std::uint32_t pairCount = 0;
        return reader.ReadHeader(pairCount);
    });
}

namespace {

// The heads of a record's arrays, read from a file a block at a time at the offsets the heads
// before them give, so that the codes between them are skipped.
class HeadWalk {
public:
    HeadWalk(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    // The head at the current offset, which then moves past the head and codes codes of 4 bytes.
    bool Next(Head& head) {
        if (size_ - offset_ < kHeadSize) return false;
        if (offset_ < blockOffset_ || offset_ + kHeadSize > blockOffset_ + blockSize_) {
            if (!Fill()) return false;
        }
        head = GetHead(block_.data() + (offset_ - blockOffset_));
        offset_ += kHeadSize;
        return true;
    }

    bool Skip(std::uint64_t codes) {
        if (codes * 4 > size_ - offset_) return false;
        offset_ += codes * 4;
        return true;
    }

private:
    bool Fill() {
        blockOffset_ = offset_;
        blockSize_ = 0;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), size_ - offset_));
        while (blockSize_ < kHeadSize) {
            const std::ptrdiff_t got =
                ReadAt(fd_, block_.data() + blockSize_, want - blockSize_, offset_ + blockSize_);
            if (got <= 0) return false;
            blockSize_ += static_cast<std::size_t>(got);
        }
        return true;
    }

    int fd_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
    std::array<char, std::size_t{64} * 1024> block_{};
    std::uint64_t blockOffset_ = 0;
    std::size_t blockSize_ = 0;
};

}  // namespace

bool HoldsWholeRecord(const std::filesystem::path& path) {
    std::uint64_t size = 0;
    const Result<FileHandle> file = OpenCompiledKey(path, size);
    if (!file) return false;
    HeadWalk walk(::fileno(file->get()), size);
    Head head{};
    for (int header = 0; header < 2; ++header) {
        if (!walk.Next(head) || head.Dimensions != 1 || head.Count > kMaxHeaderCharacters ||
            !walk.Skip(head.Count)) {
            return false;
        }
    }
    if (!walk.Next(head) || head.Dimensions != 1 || head.LowerBound != 0) return false;
    // More pairs than a key holds don't decode, however whole.
    const std::uint32_t pairCount = head.Count;
    if (pairCount > kMaxPairsPerKey) return false;
    for (std::uint64_t array = 0; array < std::uint64_t{2} * pairCount; ++array) {
        if (!walk.Next(head) || head.Dimensions != 1 || !walk.Skip(head.Count)) return false;
    }
    return true;
}

// Needs only the name and version codes, whose factors are fixed and don't depend on the pairs. A
// decoded value that is no code point becomes U+FFFD in Utf32ToUtf8.
Result<KeyHeader> DecodeKeyHeader(const CompiledKey& key) {
    KeyHeader header;
    Result<std::u32string> name = DecodeString(key.NameCodes, NameFactor);
    if (!name) return Error{"the key name doesn't decode: " + name.error().Message};
    Result<std::u32string> version = DecodeString(key.VersionCodes, VersionFactor);
    if (!version) return Error{"the version doesn't decode: " + version.error().Message};
    header.KeyName = Utf32ToUtf8(*name);
    header.Version = Utf32ToUtf8(*version);
    return header;
}

Result<std::vector<CodePair>> DecodeKeyPairs(const CompiledKey& key) {
    if (key.Pairs.empty()) return Error{"it holds no pairs"};
    // The reader limits the count only by the bytes that follow, so a record in memory can bring
    // more pairs than a key may have; they are refused before PairFactor narrows the count.
    if (key.Pairs.size() > kMaxPairsPerKey) {
        return Error{"it holds " + GroupedNumber(key.Pairs.size()) + " pairs, more than the " +
                     GroupedNumber(kMaxPairsPerKey) + " a key can hold"};
    }
    // Must come from the full number of pairs the key was built with; with some left out, the
    // factor would differ from the one used to encode them.
    const std::int16_t factor = PairFactor(key.Pairs.size());
    std::vector<CodePair> pairs(key.Pairs.size());
    for (std::size_t i = 0; i < key.Pairs.size(); ++i) {
        Result<std::u32string> from = DecodeString(key.Pairs[i].FromCodes, factor);
        // One side that fails to decode fails the whole key, so no partial list is returned.
        if (!from) return Error{PairSide("plain", i) + " doesn't decode: " + from.error().Message};
        Result<std::u32string> to = DecodeString(key.Pairs[i].ToCodes, factor);
        if (!to) return Error{PairSide("coded", i) + " doesn't decode: " + to.error().Message};
        pairs[i].FromText = std::move(*from);
        pairs[i].ToText = std::move(*to);
    }
    return pairs;
}

}  // namespace glyphix
