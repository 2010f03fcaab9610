#pragma once

// The engine's differential harness: one translation taken through every way the engine has of
// making it, each compared with the literal steps (literal_translate.h). The ways: the public
// calls on code points, UTF-16 and Windows-1252 bytes, the engine on code points whatever the
// key, and the whole text without the table of one-character steps; in pieces of 1 to n
// characters, as bytes, code points and symbols, also with tiny thresholds (occurrences that
// cost too much, pieces too long for them, the search text set's sparse form, no table);
// streamed in parts of 1 to 9 characters, in pieces by occurrences and as the engine plans the
// key, as bytes where a part can be and wide where it must or is told to. A test hands it a case
// and expects no difference; what differs comes back as text that names the way, the key, the text
// and both results.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix::testing {

// How many of the ways a case runs in. A table of named cases takes every way: every piece
// length from 1 to one past the text's length and every part length from 1 to 9, at every
// threshold and in every form. A random case takes one way of each kind, drawn from its seed:
// one of the whole text's, one in pieces (of PieceLength, where given) with one set of
// thresholds in one form, and one way of cutting it into parts; so thousands of them cover the
// ways between them at the cost of three translations each. A case of an exhaustive run, of
// which there are a hundred thousand, takes one way of all of them.
struct Ways {
    enum class Reach { Every, OneOfEachKind, OneOfAll };
    Reach Takes = Reach::Every;
    std::uint64_t Seed = 0;
    std::size_t PieceLength = 0;
};

inline Ways EveryLength() {
    return {};
}
inline Ways OneLengthFrom(std::uint64_t seed, std::size_t pieceLength = 0) {
    return {Ways::Reach::OneOfEachKind, seed, pieceLength};
}
inline Ways OneWayFrom(std::uint64_t seed) {
    return {Ways::Reach::OneOfAll, seed, 0};
}

// "" when every way gives the literal steps' result; else a line for each way that doesn't.
// The UTF-16 way writes some of the text's U+FFFD as lone surrogates, which read as U+FFFD.
std::string ForEveryWay(const std::vector<CodePair>& pairs, std::u32string_view text, bool bWay,
                        Ways ways = EveryLength());

// The same for a text of Windows-1252 bytes, as most tests spell them.
std::string ForEveryWay(const std::vector<CodePair>& pairs, std::string_view bytes, bool bWay,
                        Ways ways = EveryLength());

// A key and a text as a line of a failure message: encode 'text' with ('a','b') ('c','d').
std::string DescribeCase(const std::vector<CodePair>& pairs, std::u32string_view text, bool bWay);

}  // namespace glyphix::testing
