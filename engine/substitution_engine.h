#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix {

// Once this many pairs of one call have found their search text nowhere in the text, the call
// keeps a summary of the text (TextSummary::kBytes of memory, whatever the text's length) and
// skips each later pair whose search text the summary rules out, at the cost of reading that
// search text instead of the whole text. Below that, building the summary would cost more than
// the scans it saves.
inline constexpr std::size_t kPairsFoundNowhereBeforeSummary = 8;

// Applies a key to a text: for every pair in key order, each occurrence of the search text
// (the plain side when encoding, bWay true; the coded side when decoding) that lies wholly in
// text not produced by an earlier replacement is replaced, and the search goes on at the
// occurrence's position plus the length of the pair's plain side. Pairs with an empty plain
// side or an empty search text are skipped, so every call ends. At most one pass over the text
// a pair. This 8-bit form takes Windows-1252 text and a key that HoldsOnlyWindows1252.
std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay);

// The same on text of code points, where every character counts as one whatever its value
// (positions, lengths and the point where a search goes on), with a key in any script; a
// character that no search text holds comes out unchanged. The front ends convert UTF-8 and
// UTF-16 to this form at their edge.
std::u32string TranslateWith(const std::vector<CodePair>& pairs, std::u32string_view sSource,
                             bool bWay);

// The same on UTF-16 text, as the window holds it: a surrogate pair is one character, a lone
// surrogate is read as U+FFFD, and the result is UTF-16 again.
std::u16string TranslateWith(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                             bool bWay);

// The same translation worked through in pieces of about pieceLength characters, cut behind a
// character that no search text holds, whatever the key's size or the text's length; the
// result is always TranslateWith's. TranslateWith takes this way itself for a long text and a
// key of many pairs; the tests and the fuzzer take it with short pieces, where every piece's
// end is met. The wide form stays wide throughout.
std::string TranslateInPieces(const std::vector<CodePair>& pairs, std::string_view sSource,
                              bool bWay, std::size_t pieceLength);
std::u32string TranslateInPieces(const std::vector<CodePair>& pairs, std::u32string_view sSource,
                                 bool bWay, std::size_t pieceLength);

}  // namespace glyphix
