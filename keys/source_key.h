#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"
#include "keys/result.h"

namespace glyphix {

// How a source key's bytes become lines of text, for files from any editor, decided once on the
// whole file, for both readers:
// - A file that starts with the UTF-8 byte-order mark, or that is valid UTF-8 and holds at least
//   one multi-byte sequence, is UTF-8 (the mark dropped); any other file is Windows-1252.
// - A file that holds a CR ends its lines at CR LF or at a lone CR, and a lone LF stays inside
//   its line, as Windows editors always had it. A file without any CR ends its lines at LF;
//   under the CR rule it would be one line, which can't hold both a name and a pair.
// The key name and version come out as UTF-8, the pairs as code points; both may hold any
// character that a key stores (KeyCodeOf). One that can't be stored reads as '?', and the
// readers say where it stood.

enum class SourceEncoding { Windows1252, Utf8, Utf8WithMark };

// How the readers take a file's bytes, by the first rule above.
SourceEncoding DetectEncoding(std::string_view bytes);

// How a file was read: its encoding and its line ends, counted by kind.
struct SourceForm {
    SourceEncoding Encoding = SourceEncoding::Windows1252;
    std::size_t CrLfEnds = 0;
    std::size_t CrEnds = 0;
    std::size_t LfEnds = 0;
    // In a file that holds a CR, the lone LFs that stay inside their lines.
    std::size_t LfInLines = 0;
    // The line of the quoted-sides tag (keys/quoted_sides.h), after which the pair reader takes
    // sides in quotes as they stand; 0 when the file has none, and reads as it always did.
    std::size_t QuotedSidesFrom = 0;

    friend bool operator==(const SourceForm&, const SourceForm&) = default;
};

// A character on line Line (from 1) that a compiled key can't hold: one without a key code (a C1
// control whose value Windows-1252 gives to another character), or, in a file marked as UTF-8, a
// byte that isn't UTF-8 (InvalidUtf8, Character is then the byte). How large a character a key
// holds depends on its number of pairs, which the compiler checks (CanStoreCharacter).
struct UnstorableCharacter {
    std::size_t Line = 0;
    char32_t Character = 0;
    bool InvalidUtf8 = false;

    friend bool operator==(const UnstorableCharacter&, const UnstorableCharacter&) = default;
};

// A line with text that is neither a header line nor a pair, which both readers skip.
struct SkippedLine {
    std::size_t Line = 0;
    // A comma with nothing but spaces before it; otherwise the line has no comma.
    bool EmptyPlainSide = false;

    friend bool operator==(const SkippedLine&, const SkippedLine&) = default;
};

// The key name and version, and where an unstorable character stands in one of them.
struct SourceKeyHeader {
    KeyHeader Header{};
    std::optional<UnstorableCharacter> Unstorable;

    friend bool operator==(const SourceKeyHeader&, const SourceKeyHeader&) = default;
};

// What a compile takes from a source key: its pairs in file order (none when it has none).
// The reader keeps no more pairs than a key can hold and no more skipped lines than
// kMaxSkippedLinesKept of each kind, and counts the rest, so a file of millions of lines costs
// no more than the lines kept.
struct SourceKeyPairs {
    // The first kMaxPairsPerKey pairs.
    std::vector<CodePair> Pairs;
    // The first character, by line, that can't be stored in what a compile takes from the file:
    // a pair, or the key name or the version as the header reader reads them.
    std::optional<UnstorableCharacter> Unstorable;
    SourceForm Form;
    // Blank lines (nothing but spaces) are not listed; SkippedCount counts those not kept too.
    std::vector<SkippedLine> Skipped;
    std::size_t SkippedCount = 0;
    // The line of each pair of Pairs (from 1), or empty when the pairs come from elsewhere.
    std::vector<std::size_t> PairLines{};
    // All pair lines of the file, kept or not, and the line of the first one not kept.
    std::size_t PairCount = 0;
    std::size_t FirstPairNotKeptLine = 0;
    // The key name and version, as the header reader reads them.
    KeyHeader Header{};

    friend bool operator==(const SourceKeyPairs&, const SourceKeyPairs&) = default;
};

// How many skipped lines of each kind a reading keeps; a message about each is enough for the
// first ones.
inline constexpr std::size_t kMaxSkippedLinesKept = 100;

// The key name and version of a source key's bytes, read as the pair reader reads them (its
// Header); either may be empty. The lines are read no further than the one where both are known,
// but deciding the encoding and the line ends takes every byte until a CR and either the mark or
// a byte that isn't UTF-8 have come.
SourceKeyHeader ParseSourceKeyHeader(std::string_view bytes);

SourceKeyPairs ParseSourceKeyPairs(std::string_view bytes);

// The file forms of the two readers, which read as the text forms do. Both read the file in
// pieces, holding what they keep of it (the header values, the pair lines up to kMaxPairsPerKey)
// and never a whole line that isn't kept, so a file of any size costs what it gives. Both
// refuse a pipe or a device ("<path> is not a file") without reading it.
[[nodiscard]] Result<SourceKeyHeader> ReadSourceKeyHeader(const std::filesystem::path& path);
[[nodiscard]] Result<SourceKeyPairs> ReadSourceKeyPairs(const std::filesystem::path& path);

}  // namespace glyphix
