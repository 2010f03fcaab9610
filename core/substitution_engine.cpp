#include "core/substitution_engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/key_tables.h"
#include "core/occurrence_translation.h"
#include "core/piece_carries.h"
#include "core/produced_mask.h"
#include "core/search_features.h"
#include "core/search_text_set.h"
#include "core/substitution_step.h"
#include "core/text_summary.h"
#include "keys/charset.h"

#if GLYPHIX_HAS_SSE2_SEARCH
#include <emmintrin.h>
#endif

namespace glyphix {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Finds a pair's search text; built once a pair and used for every search of that pair.
template <typename Char>
class TextFinder;

// Search texts of two or more bytes are found by their first and last byte, checking the bytes
// between only where both agree: with SSE2 at 16 starts at once, otherwise at each start that
// memchr finds for the first byte. On ordinary text that runs at memory speed. Text made to
// defeat that filter (the two bytes agreeing at most starts while the middle doesn't) would cost
// the search text's length at every start, so once the checks fail more often than the budget
// allows, the search goes on with a search that stays linear on any text: glibc's memmem, a
// two-way search, or else the library's Boyer-Moore searcher.
template <>
class TextFinder<char> {
public:
    explicit TextFinder(std::string_view needle) : needle_(needle) {}

    // The first occurrence in hay at or after from, or kNone.
    std::size_t Find(std::string_view hay, std::size_t from) {
        if (from > hay.size() || needle_.size() > hay.size() - from) return kNone;
        if (needle_.size() == 1) {
            const void* hit = std::memchr(hay.data() + from, needle_[0], hay.size() - from);
            return Offset(hay, hit);
        }
        if (filterBeaten_) return LinearFind(hay, from);
        return FilteredFind(hay, from);
    }

private:
    static std::size_t Offset(std::string_view hay, const void* hit) {
        return hit == nullptr
                   ? kNone
                   : static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
    }

    std::size_t LinearFind(std::string_view hay, std::size_t from) {
#if GLYPHIX_HAS_MEMMEM
        return Offset(hay,
                      memmem(hay.data() + from, hay.size() - from, needle_.data(), needle_.size()));
#else
        if (!linear_) linear_.emplace(needle_.begin(), needle_.end());
        const auto hit = (*linear_)(hay.begin() + static_cast<std::ptrdiff_t>(from), hay.end());
        return hit.first == hay.end() ? kNone : static_cast<std::size_t>(hit.first - hay.begin());
#endif
    }

    // Whether the bytes between the first and the last agree at a start whose outer bytes do;
    // counts the bytes compared when they don't.
    bool MiddleAgrees(const char* at) {
        if (std::memcmp(at + 1, needle_.data() + 1, needle_.size() - 2) == 0) return true;
        failedChecks_ += needle_.size();
        return false;
    }

    bool FilterBeaten() {
        filterBeaten_ = failedChecks_ > scanned_ + kCheckBudget;
        return filterBeaten_;
    }

#if GLYPHIX_HAS_SSE2_SEARCH
    std::size_t FilteredFind(std::string_view hay, std::size_t from) {
        const std::size_t length = needle_.size();
        const char* bytes = hay.data();
        // Starts up to lastStart leave room for the whole search text.
        const std::size_t lastStart = hay.size() - length;
        const __m128i first = _mm_set1_epi8(needle_.front());
        const __m128i last = _mm_set1_epi8(needle_.back());
        std::size_t start = from;
        for (; start + 15 <= lastStart; start += 16) {
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start));
            const __m128i tails =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start + length - 1));
            auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
            while (candidates != 0) {
                const std::size_t at =
                    start + static_cast<std::size_t>(std::countr_zero(candidates));
                if (MiddleAgrees(bytes + at)) return at;
                candidates &= candidates - 1;
            }
            scanned_ += 16;
            if (FilterBeaten()) return LinearFind(hay, start + 16);
        }
        return start <= lastStart ? LinearFind(hay, start) : kNone;
    }
#else
    std::size_t FilteredFind(std::string_view hay, std::size_t from) {
        const std::size_t length = needle_.size();
        const char* bytes = hay.data();
        const std::size_t lastStart = hay.size() - length;
        for (std::size_t start = from; start <= lastStart;) {
            const void* hit = std::memchr(bytes + start, needle_.front(), lastStart - start + 1);
            if (hit == nullptr) return kNone;
            const std::size_t at = Offset(hay, hit);
            if (bytes[at + length - 1] == needle_.back() && MiddleAgrees(bytes + at)) return at;
            scanned_ += at + 1 - start;
            start = at + 1;
            if (FilterBeaten()) return LinearFind(hay, start);
        }
        return kNone;
    }
#endif

    // Bytes compared in failed checks that the filter may spend beyond one per byte scanned.
    static constexpr std::size_t kCheckBudget = 4096;
    std::size_t scanned_ = 0;
    std::size_t failedChecks_ = 0;
    bool filterBeaten_ = false;

    std::string_view needle_;
#if !GLYPHIX_HAS_MEMMEM
    std::optional<std::boyer_moore_searcher<std::string_view::const_iterator>> linear_;
#endif
};

// UTF-16 has no memmem. A search text of up to 16 characters is found by its first and last
// character, checking the ones between only where both agree: with SSE2 at 8 starts at once,
// otherwise by the library's find, which scans for the first character and compares. Either
// costs at most the search text's length at a start, so it stays linear; a longer search text
// gets a Boyer-Moore searcher instead.
template <>
class TextFinder<char16_t> {
public:
    explicit TextFinder(std::u16string_view needle)
        : needle_(needle), long_(LongSearcher(needle)) {}

    std::size_t Find(std::u16string_view hay, std::size_t from) const {
        if (from > hay.size() || needle_.size() > hay.size() - from) return kNone;
        if (!long_) return ShortFind(hay, from);
        const char16_t* end = hay.data() + hay.size();
        const char16_t* hit = (*long_)(hay.data() + from, end).first;
        return hit == end ? kNone : static_cast<std::size_t>(hit - hay.data());
    }

private:
    using Searcher = std::boyer_moore_searcher<const char16_t*>;
    static constexpr std::size_t kShortNeedle = 16;

    // Made in the initializer rather than emplaced later: GCC 12 with the sanitizers warned
    // that emplace might destroy a searcher that was never made.
    static std::optional<Searcher> LongSearcher(std::u16string_view needle) {
        if (needle.size() <= kShortNeedle) return std::nullopt;
        return Searcher(needle.data(), needle.data() + needle.size());
    }

#if GLYPHIX_HAS_SSE2_SEARCH
    std::size_t ShortFind(std::u16string_view hay, std::size_t from) const {
        const std::size_t length = needle_.size();
        if (length == 0) return from;
        const char16_t* chars = hay.data();
        // Starts up to lastStart leave room for the whole search text.
        const std::size_t lastStart = hay.size() - length;
        const __m128i first = _mm_set1_epi16(static_cast<short>(needle_.front()));
        const __m128i last = _mm_set1_epi16(static_cast<short>(needle_.back()));
        const std::size_t middle = length < 2 ? 0 : length - 2;
        std::size_t start = from;
        for (; start + 7 <= lastStart; start += 8) {
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + start));
            const __m128i tails =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + start + length - 1));
            // Two mask bits a character; the lower of each pair marks the start.
            auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                                  _mm_cmpeq_epi16(heads, first), _mm_cmpeq_epi16(tails, last)))) &
                              0x5555u;
            while (candidates != 0) {
                const std::size_t at =
                    start + static_cast<std::size_t>(std::countr_zero(candidates)) / 2;
                if (std::u16string_view(chars + at + 1, middle) == needle_.substr(1, middle))
                    return at;
                candidates &= candidates - 1;
            }
        }
        return hay.find(needle_, start);
    }
#else
    std::size_t ShortFind(std::u16string_view hay, std::size_t from) const {
        return hay.find(needle_, from);
    }
#endif

    std::u16string_view needle_;
    std::optional<Searcher> long_;
};

// Whether an occurrence of search can begin inside replacement, step characters into it or
// later: its characters that fall inside the replacement must agree with it. Most pairs rule
// that out once, and their replacements then need no search of their own.
template <typename Char>
bool ReplacementMayHoldStart(std::basic_string_view<Char> search,
                             std::basic_string_view<Char> replacement, std::size_t step) {
    for (std::size_t start = step; start < replacement.size(); ++start) {
        const std::size_t inside = std::min(search.size(), replacement.size() - start);
        if (replacement.substr(start, inside) == search.substr(0, inside)) return true;
    }
    return false;
}

// One call's working text and mask, changed in place. Each pair is applied in one pass over the
// text: where the replacement is no longer than the search text the occurrences are replaced as
// they are found, front to back, and the text only shrinks behind the search; otherwise the
// replaced occurrences are collected first and the text is widened once, back to front. Either
// way every character moves at most once a pair, and a pair that replaces nothing moves none.
//
// A large key's pairs mostly search for texts that occur nowhere. Once a few pairs have found
// nothing, the call keeps a summary of the text's pieces and skips, at the cost of reading its
// search text, each pair that the summary rules out. Only the source's own characters can take
// part in a replacement, since an occurrence that holds a produced character is refused, so the
// summary need only hold what the source characters form: replacements take source characters
// away and never bring two of them together, except one that writes nothing, which joins the
// characters on either side, and whose new pieces are added to the summary then.
template <typename Char>
class Substitution {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    // keepsSummary false: the caller has already ruled out the pairs that can't occur, so the
    // call never builds a summary of its own.
    explicit Substitution(Text source, bool keepsSummary = true)
        : text_(std::move(source)), mask_(text_.size()), keepsSummary_(keepsSummary) {}
    // Text that earlier steps have worked on, mask telling which of its characters they
    // produced.
    Substitution(Text text, ProducedMask mask, bool keepsSummary)
        : text_(std::move(text)), mask_(std::move(mask)), keepsSummary_(keepsSummary) {}

    // Replaces every occurrence of search from position from on that lies wholly in source
    // characters, going on at the occurrence's position plus step whether it was replaced or
    // refused. Returns how far beyond the text's end the search would go on.
    std::size_t Apply(View search, View replacement, std::size_t step, std::size_t from = 0);

    Text Take() { return std::move(text_); }

private:
    struct Searched {
        bool Found;  // replaced or refused
        // Where the search went on after the last occurrence, in the text as it stood before
        // the pair: from when there was none.
        std::size_t GoesOnAt;
    };
    // Calls replace(at) for every occurrence from position from on to replace, in order, where
    // at is its position in the text as it stood before the pair. replace may change the text
    // in front of the occurrence's end, never behind it.
    template <typename Replace>
    Searched ForEachReplaced(TextFinder<Char>& finder, View search, View replacement,
                             std::size_t step, std::size_t from, Replace replace);
    std::size_t SkipInsideReplacement(TextFinder<Char>& finder, View search, View replacement,
                                      std::size_t step, std::size_t after);
    void Move(std::size_t to, std::size_t from, std::size_t count);
    void Put(std::size_t at, View replacement);
    void NoteFoundNowhere();
    void NoteJoin(std::size_t before, std::size_t after);

    Text text_;
    ProducedMask mask_;
    std::vector<std::size_t> replaced_;
    Text window_;
    std::optional<TextSummary> summary_;
    bool keepsSummary_ = true;
    std::size_t pairsFoundNowhere_ = 0;
};

template <typename Char>
std::size_t Substitution<Char>::Apply(View search, View replacement, std::size_t step,
                                      std::size_t from) {
    const std::size_t textLength = text_.size();
    const auto beyondTheEnd = [textLength](std::size_t at) {
        return at > textLength ? at - textLength : 0;
    };
    if (summary_ && !summary_->MayHold(search)) return beyondTheEnd(from);
    TextFinder<Char> finder(search);
    const std::size_t length = search.size();
    if (replacement.size() <= length) {
        // Text is written only in front of the end of the occurrence just replaced, and the
        // search goes on behind it, so the text still to search is the old one.
        std::size_t read = 0;
        std::size_t write = 0;
        const Searched searched =
            ForEachReplaced(finder, search, replacement, step, from, [&](std::size_t at) {
                Move(write, read, at - read);
                write += at - read;
                Put(write, replacement);
                write += replacement.size();
                read = at + length;
                if (replacement.empty()) NoteJoin(write, read);
            });
        if (!searched.Found) NoteFoundNowhere();
        if (read != write) {
            Move(write, read, text_.size() - read);
            text_.resize(write + text_.size() - read);
            mask_.Resize(text_.size());
        }
        return beyondTheEnd(searched.GoesOnAt);
    }

    replaced_.clear();
    const Searched searched = ForEachReplaced(finder, search, replacement, step, from,
                                              [&](std::size_t at) { replaced_.push_back(at); });
    if (!searched.Found) NoteFoundNowhere();
    if (replaced_.empty()) return beyondTheEnd(searched.GoesOnAt);
    std::size_t read = text_.size();
    std::size_t write = text_.size() + replaced_.size() * (replacement.size() - length);
    text_.resize(write);
    mask_.Resize(write);
    for (std::size_t i = replaced_.size(); i-- > 0;) {
        const std::size_t at = replaced_[i];
        const std::size_t tail = read - (at + length);
        write -= tail;
        Move(write, at + length, tail);
        write -= replacement.size();
        Put(write, replacement);
        read = at;
    }
    return beyondTheEnd(searched.GoesOnAt);
}

template <typename Char>
template <typename Replace>
typename Substitution<Char>::Searched Substitution<Char>::ForEachReplaced(
    TextFinder<Char>& finder, View search, View replacement, std::size_t step, std::size_t from,
    Replace replace) {
    const std::size_t length = search.size();
    const bool resumesInside = step < replacement.size();
    const bool insideMayHoldStart =
        resumesInside && ReplacementMayHoldStart(search, replacement, step);
    std::size_t goesOnAt = from;
    std::size_t at = finder.Find(text_, from);
    if (at == kNone) return {false, goesOnAt};
    // No produced character lies in the mask from the current occurrence up to nextProduced;
    // occurrences come in increasing order, so each part of the mask is read once.
    std::size_t nextProduced = 0;
    while (at != kNone) {
        if (nextProduced <= at) nextProduced = mask_.FirstProducedFrom(at);
        if (nextProduced < at + length) {
            // Refused: in the current text the search goes on step characters further, which is
            // still in the unchanged part of the text.
            goesOnAt = at + step;
            at = finder.Find(text_, goesOnAt);
            continue;
        }
        replace(at);
        // The search resumes step characters behind the start of the replacement. When encoding
        // with a coded side longer than the plain side that lies inside the replacement; when
        // the coded side is shorter it lies beyond it, in the text not yet searched.
        const std::size_t after = at + length;
        std::size_t beyond = 0;
        if (!resumesInside) {
            beyond = step - replacement.size();
        } else if (insideMayHoldStart) {
            beyond = SkipInsideReplacement(finder, search, replacement, step, after);
        }
        goesOnAt = after + beyond;
        at = finder.Find(text_, goesOnAt);
    }
    return {true, goesOnAt};
}

// Walks the occurrences that begin inside the replacement just made, from step characters into
// it. They are always refused, since their first character is produced, but each one moves the
// search on by step; they may run on into the text behind the replacement, which starts at
// after in the text as it stood before the pair. Returns how far behind the replacement's end
// the search goes on.
template <typename Char>
std::size_t Substitution<Char>::SkipInsideReplacement(TextFinder<Char>& finder, View search,
                                                      View replacement, std::size_t step,
                                                      std::size_t after) {
    const std::size_t insideLength = replacement.size() - step;
    window_.assign(replacement.substr(step));
    window_.append(text_, after, search.size() - 1);
    std::size_t from = 0;
    for (;;) {
        const std::size_t hit = finder.Find(window_, from);
        if (hit == kNone || hit >= insideLength) break;
        from = hit + step;
    }
    // With no further start inside the replacement, the next occurrence lies wholly behind it.
    return from > insideLength ? from - insideLength : 0;
}

template <typename Char>
void Substitution<Char>::Move(std::size_t to, std::size_t from, std::size_t count) {
    if (to == from || count == 0) return;
    std::memmove(text_.data() + to, text_.data() + from, count * sizeof(Char));
    mask_.Move(to, from, count);
}

template <typename Char>
void Substitution<Char>::Put(std::size_t at, View replacement) {
    if (replacement.empty()) return;
    std::memcpy(text_.data() + at, replacement.data(), replacement.size() * sizeof(Char));
    mask_.MarkProduced(at, replacement.size());
}

template <typename Char>
void Substitution<Char>::NoteFoundNowhere() {
    if (!keepsSummary_ || summary_ || ++pairsFoundNowhere_ < kPairsFoundNowhereBeforeSummary)
        return;
    // Produced characters are summarised too, which costs nothing but a little of the
    // summary's power.
    summary_.emplace();
    summary_->Add(View(text_));
}

// A replacement that wrote nothing between the text in front of before and the text from after
// on (which the pass has yet to move there) made the characters on either side neighbours; the
// pieces that cross that join are new. The text in front of before is already the final one,
// and a piece that reaches on into the text that a later replacement changes is added once more
// by that replacement.
template <typename Char>
void Substitution<Char>::NoteJoin(std::size_t before, std::size_t after) {
    if (!summary_) return;
    constexpr std::size_t kReach = 2;  // the longest piece, a triple, less one
    std::array<Char, 2 * kReach> join{};
    const std::size_t front = std::min(before, kReach);
    const std::size_t back = std::min(text_.size() - after, kReach);
    std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(before - front), front, join.begin());
    std::copy_n(text_.begin() + static_cast<std::ptrdiff_t>(after), back,
                join.begin() + static_cast<std::ptrdiff_t>(front));
    summary_->Add(View(join.data(), front + back));
}

template <typename Char, typename Pairs>
std::vector<SubstitutionStep<Char>> StepsOf(const Pairs& pairs, bool bWay) {
    std::vector<SubstitutionStep<Char>> steps;
    steps.reserve(pairs.size());
    for (const auto& pair : pairs) {
        const std::basic_string_view<Char> search = bWay ? pair.FromText : pair.ToText;
        const std::basic_string_view<Char> replacement = bWay ? pair.ToText : pair.FromText;
        // An empty search text is found at every position, and with an empty plain side a
        // refused occurrence is found again where it was: either would never end.
        if (search.empty() || pair.FromText.empty()) continue;
        steps.push_back({search, replacement, pair.FromText.size()});
    }
    return steps;
}

// Working through a long text in pieces. A character that no search text holds is never part
// of an occurrence, so it is never replaced and no occurrence reaches across it. A piece ends
// behind such characters (PieceCut), and how far a search goes on past its end is carried into
// the next one, so the pieces can take every pair in turn, one piece after another, and come
// out as the whole text would. A piece fits in the processor's caches, so a pair reads it from
// there rather than from memory, and a pair whose search text the piece doesn't hold passes it
// by: a large key's pairs are mostly of that kind, piece by piece, even where each of them
// occurs somewhere. Only a pair that writes nothing could bring characters together, which
// would make occurrences that the piece didn't hold, and could join characters across a cut: a
// key with one is applied to the whole text.
constexpr std::size_t kPieceLength = std::size_t{16} << 10;
// Keys of fewer pairs gain too little from the pieces for what cutting them up, and taking
// each pair to each piece, costs: a key of 100 pairs on text where every character is replaced
// ran a fifth slower in pieces, one of 320 pairs a sixth to a quarter faster.
constexpr std::size_t kPiecewiseFromPairs = 128;

template <typename Char>
bool NoneWritesNothing(const std::vector<SubstitutionStep<Char>>& steps) {
    return std::none_of(steps.begin(), steps.end(), [](const SubstitutionStep<Char>& step) {
        return step.Replacement.empty();
    });
}

template <typename Char>
bool PiecesPayOff(const std::vector<SubstitutionStep<Char>>& steps, std::size_t textLength) {
    return steps.size() >= kPiecewiseFromPairs && textLength >= 2 * kPieceLength &&
           NoneWritesNothing(steps);
}

// How pieces are cut. A search goes on the plain side's length behind an occurrence's start:
// beyond the end of a refused occurrence where the plain side is longer than the search text
// (decoding with a shorter coded side), beyond the end of a replacement where it is longer than
// what was written (encoding with a shorter coded side). Only a pair that occurs in a piece
// replaces anything there, so how far its search goes on into the next piece is carried there
// (PieceCarries). A refusal may come from any pair whose search text meets what an earlier pair
// wrote, which would take every pair to every piece to follow; where refusals go on beyond an
// occurrence, a piece ends instead in a run of characters that no search text holds, one longer
// than any search goes on, so that every search in a piece ends in it.
struct PieceCut {
    std::size_t RunLength = 1;  // of characters that no search text holds, at the piece's end
    std::size_t Carry = 0;      // the farthest a search goes on into the next piece
};

template <typename Char>
PieceCut PieceCutFor(const std::vector<SubstitutionStep<Char>>& steps) {
    std::size_t pastRefused = 0;
    std::size_t pastReplaced = 0;
    for (const SubstitutionStep<Char>& step : steps) {
        if (step.Length > step.Search.size())
            pastRefused = std::max(pastRefused, step.Length - step.Search.size());
        if (step.Length > step.Replacement.size())
            pastReplaced = std::max(pastReplaced, step.Length - step.Replacement.size());
    }
    if (pastRefused > 0) return {std::max(pastRefused, pastReplaced) + 1, 0};
    return {1, pastReplaced};
}

// The end of the piece that begins at begin: at least pieceLength on, behind a run of
// characters that no search text holds, so that no occurrence crosses it, with at least as many
// such characters in the piece as a search carries into it, or the text's end. No pair takes
// those characters away, so a search carried in from the piece in front ends inside this one.
template <typename Char>
std::size_t PieceEnd(std::basic_string_view<Char> source, std::size_t begin,
                     std::size_t pieceLength, PieceCut cut, const SearchTextSet<Char>& searched) {
    std::size_t end = begin;
    for (std::size_t outside = 0; outside < cut.Carry && end < source.size(); ++end) {
        if (!searched.HoldsCharacter(source[end])) ++outside;
    }
    end = std::max(end,
                   begin + std::min(std::max<std::size_t>(pieceLength, 1), source.size() - begin));
    std::size_t run = 0;
    for (std::size_t i = end - std::min(end - begin, cut.RunLength); i < end; ++i)
        run = searched.HoldsCharacter(source[i]) ? 0 : run + 1;
    while (end < source.size() && run < cut.RunLength) {
        run = searched.HoldsCharacter(source[end]) ? 0 : run + 1;
        ++end;
    }
    return end;
}

template <typename Char>
std::basic_string<Char> RunWhole(const std::vector<SubstitutionStep<Char>>& steps,
                                 std::basic_string<Char> source) {
    Substitution<Char> work(std::move(source));
    for (const SubstitutionStep<Char>& step : steps)
        work.Apply(step.Search, step.Replacement, step.Length);
    return work.Take();
}

template <typename Char>
std::basic_string<Char> RunInPieces(const std::vector<SubstitutionStep<Char>>& allSteps,
                                    std::basic_string<Char> whole, std::size_t pieceLength) {
    const std::basic_string_view<Char> source(whole);
    // The pairs that can't occur anywhere in the source never will: without a pair that writes
    // nothing, the source's characters are only ever taken away, never brought together.
    std::vector<SubstitutionStep<Char>> steps;
    {
        TextSummary summary;
        summary.Add(source);
        std::copy_if(allSteps.begin(), allSteps.end(), std::back_inserter(steps),
                     [&summary](const SubstitutionStep<Char>& step) {
                         return summary.MayHold(step.Search);
                     });
    }
    // The set of the search texts tells where a piece may end (behind characters it doesn't
    // hold) and which search texts each piece holds, found in one pass over the piece. Without
    // it, every pair would go through every piece, which for more pairs than the set can hold
    // costs far more than the whole text, where the call's own summary rules out pairs as the
    // text loses them.
    std::vector<std::basic_string_view<Char>> searches;
    searches.reserve(steps.size());
    for (const SubstitutionStep<Char>& step : steps)
        searches.push_back(step.Search);
    std::optional<SearchTextSet<Char>> searched = SearchTextSet<Char>::Build(searches);
    if (!searched) return RunWhole(allSteps, std::move(whole));
    const PieceCut cut = PieceCutFor(steps);
    // Text that can't be cut (every character of it in some search text, as a key's own plain
    // sides strung together) is worked whole, in place and exactly as without pieces.
    if (PieceEnd(source, 0, pieceLength, cut, *searched) == source.size())
        return RunWhole(allSteps, std::move(whole));
    OccurrenceTranslation<Char> byOccurrence(steps, *searched);
    PieceCarries carries(steps.size());
    // Room for a result a quarter longer than the source, so that a usual encoding never moves
    // the result to a larger block, which would hold the old block and the new one at once.
    std::basic_string<Char> result;
    result.reserve(source.size() + source.size() / 4);
    for (std::size_t begin = 0; begin < source.size();) {
        const std::size_t end = PieceEnd(source, begin, pieceLength, cut, *searched);
        const std::basic_string_view<Char> text = source.substr(begin, end - begin);
        begin = end;
        const std::size_t applied = byOccurrence.Apply(text, carries);
        if (applied == steps.size()) {
            byOccurrence.AppendTo(result);
            carries.NextPiece();
            continue;
        }
        // The pairs from there on go pass by pass, each through the whole piece, except those
        // whose search text the piece never held.
        auto [worked, mask] = byOccurrence.TextAndMask();
        Substitution<Char> piece(std::move(worked), std::move(mask), false);
        for (std::size_t i = applied; i < steps.size(); ++i) {
            if (!byOccurrence.Occurs(i)) continue;
            carries.Out(i, piece.Apply(steps[i].Search, steps[i].Replacement, steps[i].Length,
                                       carries.Into(i)));
        }
        result += piece.Take();
        carries.NextPiece();
    }
    return result;
}

template <typename Char, typename Pairs>
std::basic_string<Char> Run(const Pairs& pairs, std::basic_string<Char> sSource, bool bWay) {
    std::vector<SubstitutionStep<Char>> steps = StepsOf<Char>(pairs, bWay);
    if (PiecesPayOff(steps, sSource.size())) {
        return RunInPieces(steps, std::move(sSource), kPieceLength);
    }
    return RunWhole(steps, std::move(sSource));
}

template <typename Char, typename Pairs>
std::basic_string<Char> RunCutInto(const Pairs& pairs, std::basic_string_view<Char> sSource,
                                   bool bWay, std::size_t pieceLength) {
    std::vector<SubstitutionStep<Char>> steps = StepsOf<Char>(pairs, bWay);
    if (!NoneWritesNothing(steps)) return RunWhole(steps, std::basic_string<Char>(sSource));
    return RunInPieces(steps, std::basic_string<Char>(sSource), pieceLength);
}

struct Utf16Pair {
    std::u16string FromText;
    std::u16string ToText;
};

std::vector<Utf16Pair> WidePairs(const std::vector<CodePair>& pairs) {
    std::vector<Utf16Pair> wide;
    wide.reserve(pairs.size());
    for (const CodePair& pair : pairs)
        wide.push_back({Cp1252ToUtf16(pair.FromText), Cp1252ToUtf16(pair.ToText)});
    return wide;
}

}  // namespace

std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay) {
    return Run<char>(pairs, std::string(sSource), bWay);
}

std::u16string TranslateWith(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                             bool bWay) {
    // A text that the 8-bit set holds whole goes through the 8-bit engine, whose search is the
    // faster one and whose text takes half the memory; the bijection makes the result the same
    // character for character.
    if (Result<std::string> narrow = Utf16ToCp1252(sSource)) {
        return Cp1252ToUtf16(Run<char>(pairs, std::move(*narrow), bWay));
    }
    return Run<char16_t>(WidePairs(pairs), std::u16string(sSource), bWay);
}

std::string TranslateInPieces(const std::vector<CodePair>& pairs, std::string_view sSource,
                              bool bWay, std::size_t pieceLength) {
    return RunCutInto<char>(pairs, sSource, bWay, pieceLength);
}

std::u16string TranslateInPieces(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                                 bool bWay, std::size_t pieceLength) {
    return RunCutInto<char16_t>(WidePairs(pairs), sSource, bWay, pieceLength);
}

std::string Translate(std::string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

std::u16string Translate(std::u16string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

}  // namespace glyphix
