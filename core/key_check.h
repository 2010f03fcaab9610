#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "keys/source_key.h"

namespace glyphix {

// The one check of a source key that glyphix-cli's check and the Key Editor share: what keeps
// the key from compiling or loses a pair (errors), and where some texts won't come back
// (warnings).

enum class ProblemKind { Error, Warning };

enum class ProblemCause {
    // Errors that keep the key from compiling.
    NameMissing,
    NoPairs,
    TooManyPairs,
    // A character the key can't hold.
    UnstorableCharacter,
    // A text whose codes leave the 32-bit range under the key's factor.
    TextNotCoded,

    // Errors that lose a pair.
    // An empty plain side: the line reads as no pair.
    EmptyPlainSide,
    // Earlier pairs take both sides of this one, so it neither encodes nor decodes.
    PairHidden,

    // Warnings: some texts won't come back.
    // A line with text but no comma, which no reader takes.
    LineSkipped,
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
    // No pair codes any character of the coded side, so ordinary text holds it unchanged after
    // encoding, and decoding turns it into the plain side ('ss' with the pair 'ß,ss'). Said once
    // for the key, naming the pairs in AlsoPairs: most keys of single letters have it for nearly
    // every pair.
    CodedSideInPlainText,
};

// Whose words a problem's advice is in: a source key file's (glyphix-cli check), or the Key
// Editor's, whose key has a name field and a table of rows rather than header lines and lines.
enum class ProblemWording { File, Editor };

// Error or warning.
ProblemKind KindOf(ProblemCause cause);

// Whether compiling refuses a key with this problem; the other errors compile, losing a pair.
bool RefusesCompile(ProblemCause cause);

struct KeyProblem {
    ProblemKind Kind = ProblemKind::Error;
    ProblemCause Cause = ProblemCause::NoPairs;
    // The row of the pair table (from 0) the problem is about; none for the key as a whole and
    // for a line that reads as no pair. TooManyPairs names the first pair past the limit, which
    // a reader that stops there doesn't hold.
    std::optional<std::size_t> Pair;
    // The line of the file (from 1); 0 when it names none, or the pair table has no lines.
    std::size_t Line = 0;
    // The earlier pair that causes it, for the kinds that have one; for PairHidden, the one
    // that takes the plain side, and OtherPair the one that takes the coded side (none when
    // the coded side is empty).
    std::optional<std::size_t> EarlierPair;
    std::optional<std::size_t> OtherPair;
    // For a problem said once for several pairs, the pairs it is about (from 0, in key order).
    std::vector<std::size_t> AlsoPairs;
    // One line for the user, without a line end, in UTF-8: pairs are numbered from 1 as a
    // reader of the file counts them, leaving out the ones with an empty plain side ("pair 2
    // 'elite,l33t' never encodes: ...").
    std::string Message;

    friend bool operator==(const KeyProblem&, const KeyProblem&) = default;
};

// The problems of a source key as the reader gives it (its header, its pairs with their lines,
// its skipped lines), or as the Key Editor holds it (rows with any text, PairLines empty or one
// line a pair). Errors come first, then warnings; in each group the key-wide problems first,
// then the rest in line order, and for one line in the order of the causes above. A pair with an
// unstorable character, a comma or an empty plain side takes part in no comparison with other
// pairs. Time and memory are linear in the key's size, times the logarithm of the pairs' count.
std::vector<KeyProblem> CheckSourceKey(const SourceKeyPairs& key,
                                       ProblemWording wording = ProblemWording::File);

// The first problem that keeps the key from compiling, in the order a compile meets them: a
// character it can't hold, no pairs, more than it can hold, a text it can't code (the key name,
// the version, then the pairs in order). A compile takes the key name from the list of source
// keys, which holds only named ones, so a missing name is left to the caller. The same rules as
// CheckSourceKey's, without comparing pairs.
std::optional<KeyProblem> CompileRefusal(const SourceKeyPairs& key);

// Whether any problem is an error.
bool HasError(const std::vector<KeyProblem>& problems);

}  // namespace glyphix
