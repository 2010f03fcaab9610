#pragma once

#include <string>
#include <vector>

#include "keys/source_key.h"

namespace glyphix {

// One pair of a key being written, both texts UTF-8.
struct SourceKeyPairText {
    std::string FromText;
    std::string ToText;

    friend bool operator==(const SourceKeyPairText&, const SourceKeyPairText&) = default;
};

// A whole key being written: the header's two values and the pairs in key order, all UTF-8.
struct SourceKeyText {
    std::string KeyName;
    std::string Version;
    std::vector<SourceKeyPairText> Pairs;
};

// The bytes of a source key file and the encoding they were written in.
struct SourceKeyBytes {
    std::string Bytes;
    SourceEncoding Encoding = SourceEncoding::Windows1252;
};

// The source key file of key: "[keyname=...]", "[version=...]", then one "from,to" line a pair,
// every line ended by CR LF. Windows-1252 whenever every character fits, which every reader of
// source keys reads; UTF-8 without a byte-order mark otherwise, and also when the Windows-1252
// bytes would read as UTF-8 ("Ã©" is C3 A9, the UTF-8 form of "é"), so that the readers never
// take the file for what it isn't. A plain side that begins with "[" is written after a space,
// which the pair reader trims, since a line that begins with "[" is a header line. A key with a
// side that has a space at either end, or a plain side with a comma, gets the quoted-sides tag
// after its header, and each side that needs it is written in quotes (keys/quoted_sides.h).
// Texts are written as they stand otherwise: what the readers can't read back (a line break
// inside a text) is for the key's check to report.
SourceKeyBytes WriteSourceKeyText(const SourceKeyText& key);

// Whether a pair can only be written after the quoted-sides tag: a side with a space at either
// end, or a plain side with a comma.
bool NeedsQuotedSides(const SourceKeyPairText& pair);

// The line of a pair, without its line end: "from,to", with the sides that need it in quotes
// after the quoted-sides tag, and without the tag a space before a plain side that begins with
// "[".
std::string PairLineText(const SourceKeyPairText& pair, bool quotedSides);

}  // namespace glyphix
