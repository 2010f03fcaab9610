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
    mayBeRefused_.reserve(steps.size());
    replacementAt_.reserve(steps.size());
    // Which characters that some search text holds the steps so far write, by their number in
    // the set.
    std::vector<bool> written(set.Classes(), false);
    for (const SubstitutionStep<Char>& step : steps) {
        longestSearch_ = std::max(longestSearch_, step.Search.size());
        writesSearched_.push_back(std::any_of(step.Replacement.begin(), step.Replacement.end(),
                                              [&set](Char c) { return set.HoldsCharacter(c); }));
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
    // Listing the occurrences stops as soon as they cost more than the budget.
    std::size_t budget = costPerCharacter_ * piece.size();
    budget_ = producedPerCharacter_ * piece.size();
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

// The step meets its occurrences in order of place: those of the piece as given, those in
// produced text that earlier steps' writes made, and those that its own writes make. Those that
// begin before the point where the search goes on after the one in front (or after the end of
// the piece before) are passed over. One of the piece's own whose characters are all still
// there is replaced; one in produced text is refused, if it still reads as the search text.
// Either way the search goes on the advance from its start, in the text as it now stands.
// False when the occurrences that its writes make cost more than the budget.
template <typename Char>
bool OccurrenceTranslation<Char>::ApplyStep(std::uint32_t i, PieceCarries& carries) {
    const SubstitutionStep<Char>& step = steps_[i];
    const std::size_t length = step.Search.size();
    std::vector<Place>& handed = handed_[i];
    std::sort(handed.begin(), handed.end());
    own_.clear();
    const bool held = Occurs(i);
    std::uint32_t at = held ? first_[i] : 0;
    const std::uint32_t end = held ? count_[i] : 0;
    std::size_t h = 0;
    const auto later = std::greater<>{};
    Walked resume = WalkOn(PlaceOf(0, 0), carries.Into(i));
    for (;;) {
        const Place source = at != end ? PlaceOf(starts_[at], 0) : kNowhere;
        const Place other = h != handed.size() ? handed[h] : kNowhere;
        const Place own = own_.empty() ? kNowhere : own_.front();
        const Place place = std::min({source, other, own});
        if (place == kNowhere) break;
        if (place == source) {
            ++at;
        } else if (place == other) {
            ++h;
        } else {
            std::pop_heap(own_.begin(), own_.end(), later);
            own_.pop_back();
        }
        if (place < resume.At) continue;
        if (place == source) {
            if (replacedBits_.AnyInRange(starts_[at - 1], length)) continue;
            if (!Replace(i, starts_[at - 1], resume)) return false;
            continue;
        }
        bool produced = false;
        if (!ReadsAt(place, step.Search, produced)) continue;
        if (!produced) {
            if (!Replace(i, SourceOf(place), resume)) return false;
            continue;
        }
        resume = WalkOn(place, step.Advance);
    }
    handed.clear();
    if (resume.Left > 0) carriedOut_.emplace_back(i, resume.Left);
    return true;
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
    replacedAt_[start + length - 1] = index;
    replaced_.push_back(
        {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(start + length), i});
    length_ = length_ - length + step.Replacement.size();
    if (writesSearched_[i] && !NoteWritten(i, start)) return false;
    resume = WalkOn(PlaceOf(start, 1), step.Advance);
    return true;
}

// Hands each occurrence that step i's replacement, just written at start, makes to its step:
// those inside it, as listed, and those that cross one of its ends, found in the window of the
// longest search text less one on either side of it (to the nearest character that no search
// text holds). Only an end whose character some search text holds can be crossed.
template <typename Char>
bool OccurrenceTranslation<Char>::NoteWritten(std::uint32_t i, std::size_t start) {
    if (!insideKnown_[i]) return false;
    for (std::size_t k = insideAt_[i]; k != insideAt_[i + 1]; ++k) {
        if (!Hand(inside_[k].StepIndex, PlaceOf(start, inside_[k].Offset + 1), i)) return false;
    }
    const View written = steps_[i].Replacement;
    const bool left = set_.HoldsCharacter(written.front());
    const bool right = set_.HoldsCharacter(written.back());
    if (longestSearch_ < 2 || (!left && !right)) return true;
    const std::size_t reach = longestSearch_ - 1;
    window_.clear();
    windowPlaces_.clear();
    const auto take = [this](Char c, Place place) {
        if (!set_.HoldsCharacter(c)) return false;
        window_.push_back(c);
        windowPlaces_.push_back(place);
        return true;
    };
    if (left) {
        // Back from the replacement's start, then turned round.
        for (std::size_t s = start; s > 0 && window_.size() < reach;) {
            const std::size_t x = s - 1;
            if (!replacedBits_.Test(x)) {
                if (!take(piece_[x], PlaceOf(x, 0))) break;
                s = x;
                continue;
            }
            const Replaced& before = replaced_[replacedAt_[x]];
            const View text = steps_[before.StepIndex].Replacement;
            std::size_t k = text.size();
            while (k > 0 && window_.size() < reach && take(text[k - 1], PlaceOf(before.Start, k)))
                --k;
            if (k > 0) break;
            s = before.Start;
        }
        std::reverse(window_.begin(), window_.end());
        std::reverse(windowPlaces_.begin(), windowPlaces_.end());
    }
    const std::size_t front = window_.size();
    for (std::size_t k = 0; k < written.size(); ++k) {
        window_.push_back(written[k]);
        windowPlaces_.push_back(PlaceOf(start, k + 1));
    }
    const std::size_t back = window_.size();
    if (right) {
        for (std::size_t s = start + steps_[i].Search.size(); s < piece_.size();) {
            if (window_.size() - back >= reach) break;
            if (!replacedBits_.Test(s)) {
                if (!take(piece_[s], PlaceOf(s, 0))) break;
                ++s;
                continue;
            }
            const Replaced& after = replaced_[replacedAt_[s]];
            const View text = steps_[after.StepIndex].Replacement;
            std::size_t k = 0;
            while (k < text.size() && window_.size() - back < reach &&
                   take(text[k], PlaceOf(s, k + 1)))
                ++k;
            if (k < text.size()) break;
            s = after.End;
        }
    }
    return set_.ForEachOccurrence(
        View(window_), [&](std::uint32_t j, std::size_t from, std::size_t count) {
            const std::size_t to = from + count;
            const bool crosses = (from < front && to > front) || (from < back && to > back);
            return !crosses || Hand(j, windowPlaces_[from], i);
        });
}

// Gives step the occurrence at place that writer's replacement made: the writer keeps its own,
// a later step is handed it, an earlier one is over.
template <typename Char>
bool OccurrenceTranslation<Char>::Hand(std::uint32_t step, Place place, std::uint32_t writer) {
    if (step < writer) return true;
    if (budget_ == 0) return false;
    --budget_;
    if (step == writer) {
        own_.push_back(place);
        std::push_heap(own_.begin(), own_.end(), std::greater<>{});
        return true;
    }
    std::vector<Place>& list = handed_[step];
    if (list.empty()) {
        handedSteps_.push_back(step);
        std::push_heap(handedSteps_.begin(), handedSteps_.end(), std::greater<>{});
    }
    list.push_back(place);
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

// Whether the text as it now stands reads search from at, and whether what it read there holds
// a produced character. A source character that has since been taken reads nothing.
template <typename Char>
bool OccurrenceTranslation<Char>::ReadsAt(Place at, View search, bool& produced) const {
    std::size_t s = SourceOf(at);
    std::size_t k = OffsetOf(at);
    if (k == 0 && (s >= piece_.size() || replacedBits_.Test(s))) return false;
    for (std::size_t j = 0; j < search.size();) {
        if (k > 0) {
            const Replaced& part = replaced_[replacedAt_[s]];
            const View text = steps_[part.StepIndex].Replacement;
            produced = true;
            for (; k - 1 < text.size() && j < search.size(); ++k, ++j) {
                if (text[k - 1] != search[j]) return false;
            }
            if (k - 1 == text.size()) {
                s = part.End;
                k = 0;
            }
            continue;
        }
        if (s >= piece_.size()) return false;
        if (replacedBits_.Test(s)) {
            k = 1;
            continue;
        }
        if (piece_[s] != search[j]) return false;
        ++s;
        ++j;
    }
    return true;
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
