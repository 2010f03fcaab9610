#include "engine/internal/occurrence_translation.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace glyphix {
namespace {

// However short the key, its replacements may list this many occurrences (reasoned: 64 KiB of
// them, 512 KiB); else four a character of the replacements.
constexpr std::size_t kInsideAtLeast = std::size_t{1} << 16;
constexpr std::size_t kInsidePerCharacter = 4;
constexpr std::uint32_t kNoStep = ~std::uint32_t{0};

}  // namespace

template <typename Char>
OccurrenceTranslation<Char>::OccurrenceTranslation(const std::vector<SubstitutionStep<Char>>& steps,
                                                   SearchTextSet<Char>& set,
                                                   const EngineThresholds& thresholds)
    : steps_(steps),
      set_(set),
      longestPiece_(thresholds.LongestPieceByOccurrences),
      costPerCharacter_(thresholds.OccurrenceCostPerCharacter),
      producedPerCharacter_(thresholds.ProducedOccurrencesPerCharacter),
      occurs_(steps.size(), 0),
      first_(steps.size(), 0),
      count_(steps.size(), 0),
      occurringBits_(steps.size()),
      handed_(steps.size()) {
    writesSearched_.reserve(steps.size());
    meetsItself_.reserve(steps.size());
    mayBeRefused_.reserve(steps.size());
    replacementAt_.reserve(steps.size());
    // Which characters that some search text holds the steps so far write, by their number in
    // the set.
    std::vector<bool> written(set.Classes(), false);
    for (const SubstitutionStep<Char>& step : steps) {
        longestSearch_ = std::max(longestSearch_, step.Search.size());
        writesSearched_.push_back(std::any_of(step.Replacement.begin(), step.Replacement.end(),
                                              [&set](Char c) { return set.HoldsCharacter(c); }));
        anyWritesSearched_ = anyWritesSearched_ || writesSearched_.back();
        meetsItself_.push_back(std::any_of(step.Search.begin(), step.Search.end(), [&](Char c) {
            return step.Replacement.find(c) != View::npos;
        }));
        for (const Char c : step.Replacement)
            written[set.ClassOf(c)] = true;
        written[0] = false;
        mayBeRefused_.push_back(std::any_of(step.Search.begin(), step.Search.end(),
                                            [&](Char c) { return written[set.ClassOf(c)]; }));
        replacementAt_.push_back(replacements_.size());
        replacements_ += step.Replacement;
    }
    // What a step's replacement holds of its own and later steps' search texts is the same
    // wherever it is written, so it is listed once here; an earlier step's is over by then.
    const std::size_t limit = std::max(kInsideAtLeast, kInsidePerCharacter * replacements_.size());
    insideAt_.reserve(steps.size() + 1);
    insideKnown_.assign(steps.size(), true);
    for (std::size_t j = 0; j < steps.size(); ++j) {
        insideAt_.push_back(inside_.size());
        if (!writesSearched_[j]) continue;
        const bool listed = set.ForEachOccurrence(
            steps[j].Replacement, [&](std::uint32_t i, std::size_t start, std::size_t) {
                if (i < j) return true;
                if (inside_.size() == limit) return false;
                inside_.push_back({static_cast<std::uint32_t>(start), i});
                return true;
            });
        if (!listed) {
            inside_.resize(insideAt_.back());
            insideKnown_[j] = false;
        }
    }
    insideAt_.push_back(inside_.size());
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
    carriedOut_.clear();
    replacedBits_.Reset(piece.size());

    stopped_ = piece.size() > longestPiece_ ? Stop::TooLong : Stop::None;
    budget_ = producedPerCharacter_ * piece.size();
    const bool listed = stopped_ == Stop::None && List(piece);
    if (!listed) {
        if (stopped_ == Stop::None) stopped_ = Stop::TooCostly;
        occurringBits_.ClearAll();
        set_.MarkOccurring(piece, occurs_, stamp_);
        return 0;
    }
    SortByStep();
    if (replacedAt_.size() < piece.size()) replacedAt_.resize(piece.size());
    // The steps in order: those whose search text the piece held, and those handed an
    // occurrence in produced text.
    const auto later = std::greater<>{};
    std::size_t next = 0;
    for (;;) {
        const std::uint32_t held = next < occurring_.size() ? occurring_[next] : kNoStep;
        const std::uint32_t handed = handedSteps_.empty() ? kNoStep : handedSteps_.front();
        const std::uint32_t i = std::min(held, handed);
        if (i == kNoStep) break;
        if (held == i) ++next;
        if (handed == i) {
            std::pop_heap(handedSteps_.begin(), handedSteps_.end(), later);
            handedSteps_.pop_back();
        }
        if (!ApplyStep(i, carries)) {
            stopped_ = Stop::TooCostly;
            Undo(i);
            return 0;
        }
    }
    for (const auto& [i, carry] : carriedOut_)
        carries.Out(i, carry);
    return steps_.size();
}

// Lists every occurrence in piece, by step, and stops as soon as they cost more than the
// budget. On its own, so that the walk of the set calls the listing inline.
template <typename Char>
bool OccurrenceTranslation<Char>::List(View piece) {
    std::size_t budget = costPerCharacter_ * piece.size();
    return set_.ForEachOccurrence(piece,
                                  [&](std::uint32_t i, std::size_t start, std::size_t length) {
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

// The piece as it was given, for the pass-by-pass steps, step i having stopped half way.
template <typename Char>
void OccurrenceTranslation<Char>::Undo(std::uint32_t i) {
    handed_[i].clear();
    for (const std::uint32_t j : handedSteps_)
        handed_[j].clear();
    handedSteps_.clear();
    own_.clear();
    replaced_.clear();
    carriedOut_.clear();
    replacedBits_.Reset(piece_.size());
    length_ = piece_.size();
}

// Replaces step i's occurrence at start, a run of the source's own characters, and moves the
// search on the advance from there.
template <typename Char>
bool OccurrenceTranslation<Char>::Replace(std::uint32_t i, std::size_t start, Walked& resume) {
    const SubstitutionStep<Char>& step = steps_[i];
    const std::size_t length = step.Search.size();
    replacedBits_.SetRange(start, length);
    const auto index = static_cast<std::uint32_t>(replaced_.size());
    replacedAt_[start] = index;
    // Only the windows walk back from a replacement's end.
    if (anyWritesSearched_) replacedAt_[start + length - 1] = index;
    replaced_.push_back(
        {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start + length), i});
    const std::size_t written = step.Replacement.size();
    length_ = length_ - length + written;
    if (writesSearched_[i] && !NoteWritten(i, start)) return false;
    if (step.Advance < written) {
        resume = {PlaceOf(start, step.Advance + 1), 0};
    } else {
        resume = WalkOn(PlaceOf(start + length, 0), step.Advance - written);
    }
    return true;
}

// Step i from where its search was carried into the piece: its occurrences as they come where
// it meets nothing produced, else among those in produced text (MeetInOrder). False when the
// occurrences that its writes make cost more than the budget.
template <typename Char>
bool OccurrenceTranslation<Char>::ApplyStep(std::uint32_t i, PieceCarries& carries) {
    const SubstitutionStep<Char>& step = steps_[i];
    const std::size_t length = step.Search.size();
    std::vector<Place>& handed = handed_[i];
    const bool held = Occurs(i);
    std::uint32_t at = held ? first_[i] : 0;
    const std::uint32_t end = held ? count_[i] : 0;
    Walked resume = WalkOn(PlaceOf(0, 0), carries.Into(i));
    // Most steps meet nothing produced: their own occurrences alone, as they come.
    // Replace's work is written out here: through a call of it, the large keys' pieces took
    // some 10 % longer.
    if (handed.empty() && !meetsItself_[i]) {
        const std::size_t written = step.Replacement.size();
        for (; at != end; ++at) {
            const std::size_t start = starts_[at];
            if (PlaceOf(start, 0) < resume.At || replacedBits_.AnyInRange(start, length)) continue;
            replacedBits_.SetRange(start, length);
            const auto index = static_cast<std::uint32_t>(replaced_.size());
            replacedAt_[start] = index;
            if (anyWritesSearched_) replacedAt_[start + length - 1] = index;
            replaced_.push_back(
                {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start + length), i});
            length_ = length_ - length + written;
            if (writesSearched_[i] && !NoteWritten(i, start)) return false;
            if (step.Advance < written) {
                resume = {PlaceOf(start, step.Advance + 1), 0};
            } else if (step.Advance == written) {
                resume = {PlaceOf(start + length, 0), 0};
            } else {
                resume = WalkOn(PlaceOf(start + length, 0), step.Advance - written);
            }
        }
        if (resume.Left > 0) carriedOut_.emplace_back(i, resume.Left);
        return true;
    }
    if (!MeetInOrder(i, at, end, resume)) return false;
    handed.clear();
    if (resume.Left > 0) carriedOut_.emplace_back(i, resume.Left);
    return true;
}

// Walks count characters of the text as it now stands from at, counting each replacement on
// the way by what it wrote.
template <typename Char>
typename OccurrenceTranslation<Char>::Walked OccurrenceTranslation<Char>::WalkOn(
    Place at, std::size_t count) const {
    std::size_t s = SourceOf(at);
    std::size_t k = OffsetOf(at);
    while (count > 0) {
        if (k > 0) {
            const Replaced& part = replaced_[replacedAt_[s]];
            const std::size_t rest = steps_[part.StepIndex].Replacement.size() - (k - 1);
            if (count < rest) return {PlaceOf(s, k + count), 0};
            count -= rest;
            s = part.End;
            k = 0;
            continue;
        }
        if (s >= piece_.size()) break;
        // A replaced character that the walk reaches begins a replacement: the walk comes to
        // one from the piece's start or from behind another.
        if (replacedBits_.Test(s)) {
            k = 1;
            continue;
        }
        ++s;
        --count;
    }
    return {PlaceOf(s, k), count};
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
