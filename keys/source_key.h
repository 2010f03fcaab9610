#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"
#include "keys/result.h"

namespace glyphix {

// Source keys are 8-bit text. A line ends at CR LF or a lone CR; a lone LF stays in the line.

// The key name and version of a source key's text; reading stops on the line where both are
// known. Either may be empty.
KeyHeader ParseSourceKeyHeader(std::string_view text);

// The pairs of a source key's text, in file order; one empty slot when it has none.
std::vector<CodePair> ParseSourceKeyPairs(std::string_view text);

// The file forms of the two readers. The header reader reads no further than it needs.
[[nodiscard]] Result<KeyHeader> ReadSourceKeyHeader(const std::filesystem::path& path);
[[nodiscard]] Result<std::vector<CodePair>> ReadSourceKeyPairs(const std::filesystem::path& path);

}  // namespace glyphix
