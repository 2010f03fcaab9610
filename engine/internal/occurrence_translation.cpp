#include "engine/internal/occurrence_translation.h"

#include <algorithm>
#include <cstring>

namespace glyphix {
namespace {

template <typename Char>
bool SharesNoCharacter(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    return std::none_of(a.begin(), a.end(),
                        [b](Char c) { return b.find(c) != std::basic_string_view<Char>::npos; });
}

}  // namespace

template <typename Char>
OccurrenceTranslation<Char>::OccurrenceTranslation(const std::vector<SubstitutionStep<Char>>& steps,
                                                   SearchTextSet<Char>& set,
                                                   const EngineThresholds& thresholds)
    : steps_(steps),
      set_(set),
      longestPiece_(thresholds.LongestPieceByOccurrences),
      costPerCharacter_(thresholds.OccurrenceCostPerCharacter),
      occurs_(steps.size(), 0),
      first_(steps.size(), 0),
      count_(steps.size(), 0),
      occurringBits_(steps.size()),
      produced_(set.Classes()) {
    apart_.reserve(steps.size());
    writesSearched_.reserve(steps.size());
    replacementAt_.reserve(steps.size());
    for (const SubstitutionStep<Char>& step : steps) {
        apart_.push_back(SharesNoCharacter(step.Search, step.Replacement));
        writesSearched_.push_back(std::any_of(step.Replacement.begin(), step.Replacement.end(),
                                              [&set](Char c) { return set.HoldsCharacter(c); }));
        replacementAt_.push_back(replacements_.size());
        replacements_ += step.Replacement;
    }
    replacements_.append(kBlock, Char{});
}

template <typename Char>
std::size_t OccurrenceTranslation<Char>::Apply(View piece, PieceCarries& carries) {
    piece_ = piece;
    length_ = piece.size();
    ++stamp_;
    occurring_.clear();
    found_.clear();
    replaced_.clear();
    replacedBits_.Reset(piece.size());
    if (producedAny_) produced_.ClearAll();
    producedAny_ = false;

    stopped_ = piece.size() > longestPiece_ ? Stop::TooLong : Stop::None;
    // Listing the occurrences stops as soon as they cost more than the budget.
    std::size_t budget = costPerCharacter_ * piece.size();
    const bool listed =
        stopped_ == Stop::None &&
        set_.ForEachOccurrence(piece, [&](std::uint32_t i, std::size_t start, std::size_t length) {
            const std::size_t cost = 1 + length / BitArray::kWordBits;
            if (cost > budget) return false;
            budget -= cost;
            found_.push_back({i, static_cast<std::uint32_t>(start)});
            if (occurs_[i] != stamp_) {
                occurs_[i] = stamp_;
                count_[i] = 0;
                occurringBits_.Set(i);
            }
            ++count_[i];
            return true;
        });
    if (!listed) {
        if (stopped_ == Stop::None) stopped_ = Stop::TooCostly;
        occurringBits_.ClearAll();
        set_.MarkOccurring(piece, occurs_, stamp_);
        return 0;
    }
    SortByStep();
    if (replacedAt_.size() < piece.size()) replacedAt_.resize(piece.size());
    for (const std::uint32_t i : occurring_) {
        if (!MeetsNothingProduced(i)) {
            stopped_ = Stop::AtAStep;
            return i;
        }
        ApplyStep(i, carries);
    }
    return steps_.size();
}

// Each step's occurrences in one range of starts_, by their starts: they come by their ends,
// and all of one step have the same length.
template <typename Char>
void OccurrenceTranslation<Char>::SortByStep() {
    occurringBits_.TakeEach(
        [this](std::size_t i) { occurring_.push_back(static_cast<std::uint32_t>(i)); });
    std::uint32_t begin = 0;
    for (const std::uint32_t i : occurring_) {
        first_[i] = begin;
        begin += count_[i];
        count_[i] = first_[i];
    }
    starts_.resize(found_.size());
    for (const Found& found : found_)
        starts_[count_[found.StepIndex]++] = found.Start;
}

template <typename Char>
bool OccurrenceTranslation<Char>::MeetsNothingProduced(std::size_t i) const {
    if (!apart_[i]) return false;
    if (!producedAny_) return true;
    const View search = steps_[i].Search;
    return std::none_of(search.begin(), search.end(),
                        [this](Char c) { return produced_.Test(set_.ClassOf(c)); });
}

// Every occurrence that no replacement has taken a character of is replaced, in order, except
// those that begin before the point where the search goes on after the one in front, or after
// the end of the piece before.
//
// The search goes on the advance behind a replacement's start: inside it or right
// behind it when the replacement is at least as long, where no occurrence begins, as none holds
// a produced character; otherwise that many characters of the text as it now stands behind the
// replacement further on.
template <typename Char>
void OccurrenceTranslation<Char>::ApplyStep(std::uint32_t i, PieceCarries& carries) {
    const SubstitutionStep<Char>& step = steps_[i];
    const std::size_t length = step.Search.size();
    const std::size_t beyond = step.GoesOnBeyond(step.Replacement.size());
    const std::size_t before = replaced_.size();
    Walked resume = WalkOn(0, carries.Into(i));
    for (std::uint32_t at = first_[i]; at != count_[i]; ++at) {
        const std::size_t start = starts_[at];
        if (start < resume.At || replacedBits_.AnyInRange(start, length)) continue;
        replacedBits_.SetRange(start, length);
        replacedAt_[start] = static_cast<std::uint32_t>(replaced_.size());
        replaced_.push_back({static_cast<std::uint32_t>(start + length), i});
        length_ = length_ - length + step.Replacement.size();
        resume = WalkOn(start + length, beyond);
    }
    if (replaced_.size() > before && writesSearched_[i]) NoteProduced(step.Replacement);
    carries.Out(i, resume.Left);
}

// Walks count characters of the text as it now stands from at, a position in the piece as
// given, counting each replacement on the way by what it wrote.
template <typename Char>
typename OccurrenceTranslation<Char>::Walked OccurrenceTranslation<Char>::WalkOn(
    std::size_t at, std::size_t count) const {
    while (count > 0 && at < piece_.size()) {
        if (!replacedBits_.Test(at)) {
            ++at;
            --count;
            continue;
        }
        // A replaced character that the walk reaches begins a replacement: the walk comes to
        // one from the piece's start or from behind another.
        const Replaced& later = replaced_[replacedAt_[at]];
        count -= std::min(count, steps_[later.StepIndex].Replacement.size());
        at = later.End;
    }
    return {at, count};
}

// Only characters that some search text holds can make an occurrence meet what was written; a
// step that writes none of them is not noted.
template <typename Char>
void OccurrenceTranslation<Char>::NoteProduced(View replacement) {
    for (const Char c : replacement) {
        const std::size_t cls = set_.ClassOf(c);
        if (cls != 0) produced_.Set(cls);
    }
    producedAny_ = true;
}

// Calls visit(text, produced) for each part of the piece as it now stands, in order: the runs
// of the source's own characters and the replacements between them.
template <typename Char>
template <typename Visit>
void OccurrenceTranslation<Char>::ForEachPart(Visit visit) const {
    std::size_t at = 0;
    while (at < piece_.size()) {
        const std::size_t next = replacedBits_.FirstSetFrom(at);
        if (next > at) visit(piece_.substr(at, next - at), false);
        if (next == piece_.size()) return;
        const Replaced& part = replaced_[replacedAt_[next]];
        visit(steps_[part.StepIndex].Replacement, true);
        at = part.End;
    }
}

// Most parts are a word or less, too short for a call of memcpy to be worth its cost. Each of
// those is copied as one block of kBlock characters instead, where the characters behind the
// part can be read: the output has room behind its end, and the next part overwrites what the
// block wrote beyond this one. The walk over the parts is ForEachPart's, written out here:
// through it, with a visitor that tells the two kinds of part apart again, decoding through a
// large key took some 2 % longer.
template <typename Char>
void OccurrenceTranslation<Char>::AppendTo(Text& out) const {
    const std::size_t before = out.size();
    out.resize(before + length_ + kBlock);
    Char* write = out.data() + before;
    const auto copy = [&write](const Char* from, std::size_t count, bool blockReadable) {
        if (count <= kBlock && blockReadable) {
            std::memcpy(write, from, kBlock * sizeof(Char));
        } else {
            std::memcpy(write, from, count * sizeof(Char));
        }
        write += count;
    };
    for (std::size_t at = 0; at < piece_.size();) {
        const std::size_t next = replacedBits_.FirstSetFrom(at);
        copy(piece_.data() + at, next - at, at + kBlock <= piece_.size());
        if (next == piece_.size()) break;
        const Replaced& part = replaced_[replacedAt_[next]];
        const std::size_t offset = replacementAt_[part.StepIndex];
        copy(replacements_.data() + offset, steps_[part.StepIndex].Replacement.size(), true);
        at = part.End;
    }
    out.resize(before + length_);
}

template <typename Char>
std::pair<std::basic_string<Char>, BitArray> OccurrenceTranslation<Char>::TextAndMask() const {
    Text text;
    std::vector<std::pair<std::size_t, std::size_t>> produced;
    ForEachPart([&](View part, bool isProduced) {
        if (isProduced) produced.emplace_back(text.size(), part.size());
        text += part;
    });
    BitArray mask(text.size());
    for (const auto& [begin, count] : produced)
        mask.SetRange(begin, count);
    return {std::move(text), std::move(mask)};
}

template class OccurrenceTranslation<char>;
template class OccurrenceTranslation<char32_t>;

}  // namespace glyphix
