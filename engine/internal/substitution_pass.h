#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/internal/bit_array.h"
#include "engine/internal/substitution_step.h"
#include "engine/internal/substitution_table.h"
#include "engine/internal/text_finder.h"
#include "engine/internal/text_summary.h"
#include "engine/internal/translation_paths.h"
#include "engine/substitution_engine.h"

namespace glyphix {

template <typename Char>
bool ReplacementMayHoldStart(std::basic_string_view<Char> search,
                             std::basic_string_view<Char> replacement, std::size_t advance) {
    for (std::size_t start = advance; start < replacement.size(); ++start) {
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
    Substitution(Text text, BitArray mask, bool keepsSummary)
        : text_(std::move(text)), mask_(std::move(mask)), keepsSummary_(keepsSummary) {}

    // Replaces every occurrence of the step's search text from position from on that lies
    // wholly in source characters, going on at the occurrence's position plus the step's
    // advance whether it was replaced or refused. Returns how far beyond the text's end the
    // search would go on.
    std::size_t Apply(SubstitutionStep<Char> step, std::size_t from = 0);

    // Applies a run of steps that go by the table, in one pass over the text. marksProduced:
    // steps follow, which must know what the table wrote.
    void ApplyTable(const SubstitutionTable& table,
                    bool marksProduced) requires std::is_same_v<Char, char>;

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
    Searched ForEachReplaced(TextFinder<Char>& finder, SubstitutionStep<Char> step,
                             std::size_t from, Replace replace);
    std::size_t SkipInsideReplacement(TextFinder<Char>& finder, SubstitutionStep<Char> step,
                                      std::size_t after);
    void Move(std::size_t to, std::size_t from, std::size_t count);
    void Put(std::size_t at, View replacement);
    void NoteFoundNowhere();
    void NoteJoin(std::size_t before, std::size_t after);

    Text text_;
    BitArray mask_;
    std::vector<std::size_t> replaced_;
    Text window_;
    std::optional<TextSummary> summary_;
    bool keepsSummary_ = true;
    std::size_t pairsFoundNowhere_ = 0;
};

template <typename Char>
std::size_t Substitution<Char>::Apply(SubstitutionStep<Char> step, std::size_t from) {
    const std::size_t textLength = text_.size();
    const auto beyondTheEnd = [textLength](std::size_t at) {
        return at > textLength ? at - textLength : 0;
    };
    const View search = step.Search;
    const View replacement = step.Replacement;
    if (summary_ && !summary_->MayHold(search)) return beyondTheEnd(from);
    TextFinder<Char> finder(search);
    const std::size_t length = search.size();
    if (replacement.size() <= length) {
        // Text is written only in front of the end of the occurrence just replaced, and the
        // search goes on behind it, so the text still to search is the old one.
        std::size_t read = 0;
        std::size_t write = 0;
        const Searched searched = ForEachReplaced(finder, step, from, [&](std::size_t at) {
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
    const Searched searched =
        ForEachReplaced(finder, step, from, [&](std::size_t at) { replaced_.push_back(at); });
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
void Substitution<Char>::ApplyTable(const SubstitutionTable& table,
                                    bool marksProduced) requires std::is_same_v<Char, char> {
    const std::size_t length = text_.size();
    auto* const text = reinterpret_cast<unsigned char*>(text_.data());
    if (table.OneForOne()) {
        const unsigned char* const bytes = table.Bytes();
        for (std::size_t at = 0; at < length;) {
            // The source characters up to the next produced one; most texts have none.
            const std::size_t produced = mask_.FirstSetFrom(at);
            if (marksProduced) {
                for (; at < produced; ++at) {
                    if (!table.Replaces(text[at])) continue;
                    text[at] = bytes[text[at]];
                    mask_.SetRange(at, 1);
                }
            } else {
                for (; at < produced; ++at)
                    text[at] = bytes[text[at]];
            }
            while (at < length && mask_.Test(at))
                ++at;
        }
        return;
    }
    // Replacements of other lengths: the result's length first, then the result written once.
    std::size_t resultLength = 0;
    for (std::size_t at = 0; at < length; ++at) {
        resultLength +=
            table.Replaces(text[at]) && !mask_.Test(at) ? table.Replacement(text[at]).size() : 1;
    }
    Text result(resultLength, '\0');
    BitArray mask(resultLength);
    std::size_t write = 0;
    for (std::size_t at = 0; at < length; ++at) {
        const bool produced = mask_.Test(at);
        if (produced || !table.Replaces(text[at])) {
            if (produced) mask.SetRange(write, 1);
            result[write++] = static_cast<char>(text[at]);
            continue;
        }
        const std::string_view replacement = table.Replacement(text[at]);
        std::memcpy(result.data() + write, replacement.data(), replacement.size());
        mask.SetRange(write, replacement.size());
        write += replacement.size();
    }
    text_ = std::move(result);
    mask_ = std::move(mask);
}

template <typename Char>
template <typename Replace>
typename Substitution<Char>::Searched Substitution<Char>::ForEachReplaced(
    TextFinder<Char>& finder, SubstitutionStep<Char> step, std::size_t from, Replace replace) {
    const std::size_t length = step.Search.size();
    const std::size_t advance = step.Advance;
    const bool resumesInside = advance < step.Replacement.size();
    // Beyond the replacement's end, when the search doesn't resume inside it.
    const std::size_t beyondReplacement = step.GoesOnBeyond(step.Replacement.size());
    const bool insideMayHoldStart =
        resumesInside && ReplacementMayHoldStart(step.Search, step.Replacement, advance);
    std::size_t goesOnAt = from;
    std::size_t at = finder.Find(text_, from);
    if (at == kNone) return {false, goesOnAt};
    // No produced character lies in the mask from the current occurrence up to nextProduced;
    // occurrences come in increasing order, so each part of the mask is read once.
    std::size_t nextProduced = 0;
    while (at != kNone) {
        if (nextProduced <= at) nextProduced = mask_.FirstSetFrom(at);
        if (nextProduced < at + length) {
            // Refused: in the current text the search goes on by the advance, which is still in
            // the unchanged part of the text.
            goesOnAt = at + advance;
            at = finder.Find(text_, goesOnAt);
            continue;
        }
        replace(at);
        // The search resumes the advance behind the start of the replacement. When encoding
        // with a coded side longer than the plain side that lies inside the replacement; when
        // the coded side is shorter it lies beyond it, in the text not yet searched.
        const std::size_t after = at + length;
        std::size_t beyond = beyondReplacement;
        if (insideMayHoldStart) beyond = SkipInsideReplacement(finder, step, after);
        goesOnAt = after + beyond;
        at = finder.Find(text_, goesOnAt);
    }
    return {true, goesOnAt};
}

// Walks the occurrences that begin inside the replacement just made, from the advance into it.
// They are always refused, since their first character is produced, but each one moves the
// search on by the advance; they may run on into the text behind the replacement, which starts
// at after in the text as it stood before the pair. Returns how far behind the replacement's
// end the search goes on.
template <typename Char>
std::size_t Substitution<Char>::SkipInsideReplacement(TextFinder<Char>& finder,
                                                      SubstitutionStep<Char> step,
                                                      std::size_t after) {
    const std::size_t insideLength = step.Replacement.size() - step.Advance;
    window_.assign(step.Replacement.substr(step.Advance));
    window_.append(text_, after, step.Search.size() - 1);
    std::size_t from = 0;
    for (;;) {
        const std::size_t hit = finder.Find(window_, from);
        if (hit == kNone || hit >= insideLength) break;
        from = hit + step.Advance;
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
    mask_.SetRange(at, replacement.size());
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

template <typename Char>
std::basic_string<Char> RunWhole(const std::vector<SubstitutionStep<Char>>& steps,
                                 std::basic_string<Char> source) {
    Substitution<Char> work(std::move(source));
    for (const SubstitutionStep<Char>& step : steps)
        work.Apply(step);
    return work.Take();
}

// A plan's stages, pass by pass, with the tables of its table stages made once; over a whole
// text, or over the pieces of a stream, whose searches carry on from one piece to the next.
template <typename Char>
class PassByPass {
public:
    // steps must outlive this.
    PassByPass(const std::vector<SubstitutionStep<Char>>& steps, const TranslationPlan& plan)
        : steps_(steps), stages_(plan.Stages) {
        if constexpr (std::is_same_v<Char, char>) {
            for (const TranslationPlan::Stage& stage : stages_) {
                if (stage.ByTable) tables_.emplace_back(steps, stage.Begin, stage.End);
            }
        }
    }

    // Every stage applied to work in order; carries, when given, holds how far each step's
    // search goes on into the text and takes how far it goes on beyond it.
    void ApplyTo(Substitution<Char>& work, PieceCarries* carries = nullptr) const {
        std::size_t table = 0;
        for (std::size_t s = 0; s < stages_.size(); ++s) {
            const TranslationPlan::Stage& stage = stages_[s];
            if (stage.ByTable) {
                // A step that goes by the table never goes on beyond what it met, so it carries
                // nothing.
                if constexpr (std::is_same_v<Char, char>)
                    work.ApplyTable(tables_[table++], s + 1 < stages_.size());
                continue;
            }
            const std::size_t i = stage.Begin;
            const std::size_t carried = work.Apply(steps_[i], carries ? carries->Into(i) : 0);
            if (carries) carries->Out(i, carried);
        }
    }

    std::basic_string<Char> Run(std::basic_string<Char> source) const {
        Substitution<Char> work(std::move(source));
        ApplyTo(work);
        return work.Take();
    }

    std::size_t TableStages() const { return tables_.size(); }

private:
    const std::vector<SubstitutionStep<Char>>& steps_;
    std::vector<TranslationPlan::Stage> stages_;
    std::vector<SubstitutionTable> tables_;
};

}  // namespace glyphix
