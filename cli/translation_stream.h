#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"
#include "keys/result.h"

namespace glyphix::cli {

// Reads up to length bytes into buffer: how many it read, 0 at the end, or the failure.
using ByteReader = std::function<Result<std::size_t>(char* buffer, std::size_t length)>;
// Takes the next bytes of the result.
using ByteWriter = std::function<Result<void>(std::string_view bytes)>;

// How much is read at a time, and about how much of the result is written at a time.
inline constexpr std::size_t kStreamBufferLength = std::size_t{1} << 20;

// Translates what read gives, as 8-bit text with raw and as UTF-8 otherwise, handing the result
// to write as it comes, so that memory is bounded by bufferLength and the key whatever the
// text's length, as long as the text can be cut (see StreamTranslation). A UTF-8 sequence may
// be split across reads. Invalid UTF-8 stops the translation with an error that names
// sourceName and the offset of the bad byte ("standard input: invalid UTF-8 at byte 17"), as
// does a failed read or write; what was written before stays written.
[[nodiscard]] Result<void> TranslateStream(const std::vector<CodePair>& pairs, bool bWay, bool raw,
                                           std::string_view sourceName, const ByteReader& read,
                                           const ByteWriter& write,
                                           std::size_t bufferLength = kStreamBufferLength);

}  // namespace glyphix::cli
