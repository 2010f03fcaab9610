#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "keys/source_key.h"

namespace glyphix::cli {

// What keeps a key from decoding back to what it encoded.
enum class ProblemKind {
    // An earlier pair's coded side is the same, so decoding gives that pair's plain side.
    SameCodedSide,
    // The coded side is empty, so decoding can't bring the plain side back.
    EmptyCodedSide,
    // An earlier pair's plain side lies inside this plain side and is replaced first, so this
    // pair never encodes.
    PlainSideConsumed,
    // An earlier pair has the same plain side, so encoding never uses this pair.
    PlainSideRepeated,
    // An earlier pair's coded side lies inside this coded side and is decoded first, so this
    // pair's coded text never decodes to its plain side.
    CodedSideConsumed,
};

struct KeyProblem {
    ProblemKind Kind;
    // Zero-based indices into the pair table; EarlierPair is unused for EmptyCodedSide.
    std::size_t Pair = 0;
    std::size_t EarlierPair = 0;

    friend bool operator==(const KeyProblem&, const KeyProblem&) = default;
};

// The problems of a pair table, by pair and then by kind. For each kind that needs an earlier
// pair, the first such pair is named. Runs in time close to linear in the key's size for the
// short sides that keys have, so a key of 32,768 pairs checks at once.
std::vector<KeyProblem> CheckKey(const std::vector<CodePair>& pairs);

// One line about a problem, without a line end, in the key's 8-bit text: pairs are numbered
// from 1 in file order and shown as their source lines ("pair 2 'elite,l33t'").
std::string ProblemText(const KeyProblem& problem, const std::vector<CodePair>& pairs);

// How the file was read, without a line end: "read as UTF-8 with LF line ends".
std::string FormText(const SourceForm& form);

// "line 4 is neither a header line nor a pair: it has no comma".
std::string SkippedLineText(const SkippedLine& line);

}  // namespace glyphix::cli
