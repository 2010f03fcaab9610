#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix::bench {

// The text sizes every engine figure is taken at.
inline constexpr std::array<std::size_t, 4> kTextSizes = {10'000, 100'000, 1'000'000, 10'000'000};
// The sizes that the large keys are measured at beside the Leet key.
inline constexpr std::array<std::size_t, 2> kSideBySideSizes = {4'000'000, 10'000'000};

// "10KB", "1MB": decimal units, so that each size is ten times the one before.
std::string SizeLabel(std::size_t bytes);

struct BenchKey {
    std::string Name;
    std::vector<CodePair> Pairs;
};

// The key of the instructions: ('elite', 'l33t'), ('e', '3'), ('t', '7').
const BenchKey& LeetKey();
// 100 pairs as a user writes them: common words first, then frequent letter pairs, then single
// letters; coded sides of 1 to 6 digits and signs.
const BenchKey& MixedKey();
// kMaxPairsPerKey pairs of distinct lower-case plain sides of 3 to 8 letters, in no order.
const BenchKey& LargeKey();
// A codebook of ProseText's whole vocabulary: every word as the text writes it, in lower case
// and capitalised, longest first so that whole words are coded before the words inside them;
// coded sides are distinct groups of four digits.
const BenchKey& CodebookKey();

// The codebook of the most ordinary shape, on WordText's vocabulary: every one of its 26,041
// distinct words, longest first, coded as a distinct group of five digits.
const BenchKey& WordCodebookKey();
// The same words coded as distinct groups of five signs drawn from the digits and the letters
// a to f, which the words hold too: coded sides that share characters with plain sides, so that
// a search text may meet produced text and be refused.
const BenchKey& WordCodebookSharedKey();
// The same words coded as distinct groups of four lower-case letters: the most natural codebook,
// whose coded sides are made of the very letters the words are.
const BenchKey& WordCodebookLettersKey();
// 1,000 pairs over three letters: distinct plain sides of 2 to 9 letters from "abc", longest
// first, coded as distinct sides of 2 to 9 letters from "abcxyz", so that nearly every coded
// side holds plain sides and the replacements meet one another.
const BenchKey& ThreeLetterKey();
// Runs of 1 to 12 letters from "abc" between spaces: ThreeLetterKey's own text.
std::string ThreeLetterText(std::size_t bytes);
// Text of WordCodebookKey's words, the frequent ones often and the rare ones seldom (each word's
// chance falls as one over its rank), between spaces, commas, full stops and line ends.
std::string WordText(std::size_t bytes);

// Keys in other scripts, each with the text it is measured on: UTF-8 of at most bytes bytes,
// cut behind a whole character, a shorter text being the start of a longer one.
// The 33 lower-case letters of the Russian alphabet to their Latin transliteration, one letter
// for one (ISO 9): some are Windows-1252 letters (a, š, ë), some are not (č, ŝ, ʹ).
const BenchKey& CyrillicKey();
// Russian prose made of common words, in sentences that begin with a capital letter.
std::string CyrillicText(std::size_t bytes);
// A codebook of 5,000 distinct words of one to four CJK ideographs, longest first, each coded
// as a distinct group of four digits and a space, so that groups written side by side stay
// apart when decoding.
const BenchKey& CjkCodebookKey();
// Text of CjkCodebookKey's words written together, as Chinese is, the frequent ones often and
// the rare ones seldom (one over the rank), in sentences ended by '，' or '。' and paragraphs.
std::string CjkText(std::size_t bytes);

// English prose made of common words, in sentences and paragraphs; the same for every call.
std::string ProseText(std::size_t bytes);

// The plain sides of pairs strung together in random order, with a space now and then, so that
// nearly every character is replaced when encoding.
std::string DenseText(const std::vector<CodePair>& pairs, std::size_t bytes);

// Source keys of about bytes bytes (CR LF lines, a header first) made to be hard to check: n
// pairs, each side of a length drawn from n/2 to 3n/2, so that nearly every length occurs; a
// file four times as large has twice the pairs, each twice as long.
enum class CraftedSides {
    // A run of 'a' ended by six random letters: every side lies nearly inside every other, so
    // comparing sides costs their length at every place.
    Runs,
    // Random lower-case letters: no side shares more than a few letters with another, so a trie
    // of them has a node for nearly every character.
    Random,
};
std::string CraftedCheckKey(std::size_t bytes, CraftedSides sides);

// A small deterministic generator (splitmix64): the same numbers on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // A number in [0, bound).
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t state_;
};

}  // namespace glyphix::bench
