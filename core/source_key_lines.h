#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keys/source_key.h"
#include "keys/source_key_writer.h"

namespace glyphix {

// What a file given to the Key Editor holds, as far as editing it goes.
enum class KeyFileKind {
    // A source key, or a file with nothing but blank lines in it.
    SourceKey,
    // A compiled key (.dek): its source can be edited, never the key itself.
    CompiledKey,
    // Bytes that no text file holds (a NUL).
    Binary,
    // Text without a single [keyname=...] or [version=...] line: a README, a note.
    NoHeader,
};

KeyFileKind KindOfKeyFile(std::string_view bytes);

// A source key file as the lines it is made of, so that an edit rewrites only the lines whose
// part of the key it changes and keeps every other byte: comments and unknown header lines,
// blank lines, lines the readers skip, the line ends and the encoding.
struct SourceKeyLines {
    struct Line {
        std::string Bytes;
        // "\r\n", "\r", "\n", or empty for a last line without one.
        std::string End;
    };
    // Where a header value stands: bytes [Begin, End) of line Line.
    struct Value {
        std::size_t Line = 0;
        std::size_t Begin = 0;
        std::size_t End = 0;
    };

    std::string Mark;
    std::vector<Line> Lines;
    // The line end that lines added by an edit take.
    std::string NewLineEnd = "\r\n";
    std::optional<Value> KeyName;
    std::optional<Value> Version;
    // The index in Lines of each pair of Read.Pairs.
    std::vector<std::size_t> PairLines;
    // What the readers take from the file.
    SourceKeyPairs Read;
};

SourceKeyLines ReadSourceKeyLines(std::string_view bytes);

// The bytes of lines with key in place of what they hold: a changed name or version replaces
// the value in its own line (a missing one gets a line at the top), pairs kept stay as their
// lines stand, a deleted pair's line goes and a new pair's line is written where it belongs
// among the others. Every other line stays as it was, in its place. The file keeps its encoding
// while it can hold every character; a Windows-1252 file that can't, or whose new bytes would
// read as UTF-8, becomes UTF-8 whole. An unchanged key gives the same bytes back.
SourceKeyBytes RewriteSourceKeyLines(const SourceKeyLines& lines, const SourceKeyText& key);

}  // namespace glyphix
