#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"
#include "keys/result.h"
#include "keys/string_codec.h"

namespace glyphix {

// Fixed for good: every compiled key file ever written depends on these two values.
inline constexpr std::int16_t NameFactor = 13;
inline constexpr std::int16_t VersionFactor = 11;

// A key holds at most this many pairs: its pair factor is a signed 16-bit number.
inline constexpr std::size_t kMaxPairsPerKey = 32768;

// The largest compiled key file there can be. Under factor f the first code of a text of n
// characters is f * (c - n + 1), which must stay within the signed 32-bit range, so a text has
// at most 2^31 / f + c + 1 characters, c below 2^21 for any character. Keys of one or two pairs
// code their texts under factor 1, and two pairs have four texts: (2^31 + 2^21) codes of 4
// bytes each, a little over 32 GiB; a key of p pairs has 2p texts of at most 2^31 / (p - 1)
// codes, less. The name (factor 13), the version (factor 11) and seven heads of 10 bytes add the
// rest. A larger file is no key, and is refused without being read.
inline constexpr std::uint64_t kMaxCompiledKeyFileSize =
    4 * (4 * ((std::uint64_t{1} << 31) + (1 << 21)) + ((std::uint64_t{1} << 31) / 13 + (1 << 21)) +
         ((std::uint64_t{1} << 31) / 11 + (1 << 21))) +
    std::uint64_t{7} * 10;

// The most characters a key name or a version holds, and so the most codes a reader takes for
// one. A name is typed as one argument (Linux passes at most 128 KiB in one) and shown in a list,
// so no key that is meant to be used comes near it, and the program's own writer refuses a longer
// one; a header past it is damaged, refused once its count is read, so that a file's header costs
// at most two arrays of 256 KiB however large the count it claims.
inline constexpr std::size_t kMaxHeaderCharacters = 65536;

// A key name or version in codes under factor, refused past kMaxHeaderCharacters and as
// EncodeString refuses a text.
[[nodiscard]] Result<CodeArray> EncodeHeaderText(std::u32string_view text, std::int16_t factor);

struct EncodedPair {
    CodeArray FromCodes;
    CodeArray ToCodes;

    friend bool operator==(const EncodedPair&, const EncodedPair&) = default;
};

// The one record that a compiled key file holds.
struct CompiledKey {
    CodeArray NameCodes;
    CodeArray VersionCodes;
    std::vector<EncodedPair> Pairs;

    friend bool operator==(const CompiledKey&, const CompiledKey&) = default;
};

// The factor under which the pairs of a key with pairCount pairs are encoded: the highest
// index, except that a key of one pair would get 0 and lose its texts, so it uses 1.
std::int16_t PairFactor(std::size_t pairCount);

// Encodes a key; keyName and version are UTF-8. Refuses an empty pair table, more than
// kMaxPairsPerKey pairs, a name or version that isn't UTF-8 or is longer than
// kMaxHeaderCharacters, and texts whose codes leave the signed 32-bit range. Touches no file.
[[nodiscard]] Result<CompiledKey> BuildCompiledKey(std::string_view keyName,
                                                   std::string_view version,
                                                   const std::vector<CodePair>& pairs);

// The record in the file's byte layout (little-endian, no padding, no signature).
std::string SerializeCompiledKey(const CompiledKey& key);

// Reads a record from the start of bytes; anything after the record is ignored. Refuses bytes
// that end inside the record, a dimension count other than 1, a pair table that doesn't start at
// index 0, a name or version of more than kMaxHeaderCharacters codes, and counts that the bytes
// can't back, before reserving any memory for them. Code
// arrays keep the lower bound they were stored with. Messages count pairs from 1.
[[nodiscard]] Result<CompiledKey> ParseCompiledKey(std::string_view bytes);

// Replaces the file with exactly the record, whole or not at all (see ReplaceFile): nothing of
// an earlier, longer key stays behind, and a failure leaves the old file as it was. Failures
// carry the operating system's reason.
[[nodiscard]] Result<void> WriteCompiledKey(const std::filesystem::path& path,
                                            const CompiledKey& key);

// Reads the record of an existing file, no further than the record reaches; never creates one.
// Errors name the path: "<path> is damaged: ..." or "can't open <path>: <reason>".
// A directory, a pipe or a device, and a file larger than kMaxCompiledKeyFileSize, are refused
// without being read ("<path> is not a file", "<path> is damaged: ...").
[[nodiscard]] Result<CompiledKey> ReadCompiledKey(const std::filesystem::path& path);

// The pairs of an existing file, as DecodeKeyPairs(ReadCompiledKey(path)) gives them, but decoded
// as they are read, so that no code array is kept: a key of thousands of pairs costs one text
// a side. The outer error is ReadCompiledKey's (the file can't be read, or isn't a whole
// record); for a whole record, the inner one is DecodeKeyPairs'.
[[nodiscard]] Result<Result<std::vector<CodePair>>> ReadDecodedKeyPairs(
    const std::filesystem::path& path);

// The key name and version of an existing file, and the head of its pair table, checked as
// ReadCompiledKey checks them; the pairs are neither read nor checked, and Pairs stays empty.
// What a listing needs, at the cost of the header whatever the file's size.
[[nodiscard]] Result<CompiledKey> ReadCompiledKeyHeader(const std::filesystem::path& path);

// Whether the file at path holds a whole record: its header as ReadCompiledKeyHeader checks it,
// then the head of every array of its pairs, each within the file, as ReadCompiledKey would find
// them. The codes are skipped, not read, so a file costs its heads: what a listing can afford to
// tell a damaged key by, short of loading it.
[[nodiscard]] bool HoldsWholeRecord(const std::filesystem::path& path);

[[nodiscard]] Result<KeyHeader> DecodeKeyHeader(const CompiledKey& key);

// The stored pairs, in their order, decoded under the key's pair factor. Refuses a key of no
// pairs or of more than kMaxPairsPerKey.
[[nodiscard]] Result<std::vector<CodePair>> DecodeKeyPairs(const CompiledKey& key);

}  // namespace glyphix
