#include <algorithm>
#include <cstdint>
#include <functional>

#include "engine/internal/occurrence_translation.h"

// The occurrences in produced text: found where a replacement is written, handed to their
// steps, and met in order. Apart from the rest of the translation, which most keys' pieces take
// alone, so that the compiler keeps the listing and the replacements there inline.

namespace glyphix {

// The step meets its occurrences in order of place: those of the piece as given from at to end,
// those in produced text that earlier steps' writes made, and those that its own writes make.
// Those that begin before the point where the search goes on after the one in front (or after
// the end of the piece before) are passed over. One of the piece's own whose characters are all
// still there is replaced; one in produced text is refused, if it still reads as the search
// text. Either way the search goes on the advance from its start, in the text as it now stands.
template <typename Char>
bool OccurrenceTranslation<Char>::MeetInOrder(std::uint32_t i, std::uint32_t at, std::uint32_t end,
                                              Walked& resume) {
    const SubstitutionStep<Char>& step = steps_[i];
    const std::size_t length = step.Search.size();
    std::vector<Place>& handed = handed_[i];
    std::size_t h = 0;
    const auto later = std::greater<>{};
    std::sort(handed.begin(), handed.end());
    own_.clear();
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

template bool OccurrenceTranslation<char>::MeetInOrder(std::uint32_t, std::uint32_t, std::uint32_t,
                                                       Walked&);
template bool OccurrenceTranslation<char32_t>::MeetInOrder(std::uint32_t, std::uint32_t,
                                                           std::uint32_t, Walked&);
template bool OccurrenceTranslation<char>::NoteWritten(std::uint32_t, std::size_t);
template bool OccurrenceTranslation<char32_t>::NoteWritten(std::uint32_t, std::size_t);
template bool OccurrenceTranslation<char>::Hand(std::uint32_t, Place, std::uint32_t);
template bool OccurrenceTranslation<char32_t>::Hand(std::uint32_t, Place, std::uint32_t);
template bool OccurrenceTranslation<char>::ReadsAt(Place, View, bool&) const;
template bool OccurrenceTranslation<char32_t>::ReadsAt(Place, View, bool&) const;

}  // namespace glyphix
