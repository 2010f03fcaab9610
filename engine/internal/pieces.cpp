#include "engine/internal/pieces.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/internal/occurrence_translation.h"
#include "engine/internal/search_text_set.h"
#include "engine/internal/substitution_pass.h"
#include "engine/internal/substitution_step.h"
#include "engine/internal/text_summary.h"

namespace glyphix {

static_assert(EngineThresholds{}.SearchTableTransitions == SearchTextSet<char>::kMaxTransitions,
              "the engine's own threshold is the set's own limit");
namespace {

template <typename Char>
void Count(typename OccurrenceTranslation<Char>::Stop stop, TranslationPath& path) {
    using Stop = typename OccurrenceTranslation<Char>::Stop;
    switch (stop) {
        case Stop::None:
            ++path.ByOccurrences;
            break;
        case Stop::TooLong:
            ++path.HandedOverTooLong;
            break;
        case Stop::TooCostly:
            ++path.HandedOverTooCostly;
            break;
    }
}

void Take(TranslationPath* path, TranslationPath::Way way) {
    if (path) path->Taken = way;
}

}  // namespace

template <typename Char>
PieceCut PieceCutFor(const std::vector<SubstitutionStep<Char>>& steps,
                     const SearchTextSet<Char>& searched) {
    // Which characters that some search text holds the steps so far write, by their number in
    // the set: what the search texts of the steps from there on may meet.
    std::vector<bool> written(searched.Classes(), false);
    std::size_t pastRefused = 0;
    std::size_t pastReplaced = 0;
    for (const SubstitutionStep<Char>& step : steps) {
        for (const Char c : step.Replacement)
            written[searched.ClassOf(c)] = true;
        written[0] = false;
        pastReplaced = std::max(pastReplaced, step.GoesOnBeyond(step.Replacement.size()));
        const bool mayBeRefused = std::any_of(step.Search.begin(), step.Search.end(),
                                              [&](Char c) { return written[searched.ClassOf(c)]; });
        if (mayBeRefused)
            pastRefused = std::max(pastRefused, step.GoesOnBeyond(step.Search.size()));
    }
    // A search goes on beyond a refused occurrence only when decoding (the advance is the plain
    // side, longer than the coded side searched for), beyond a replacement only when encoding
    // (longer than the coded side written): one of the two is always 0.
    return {std::max(pastRefused, pastReplaced)};
}

template <typename Char>
std::size_t PieceEnd(std::basic_string_view<Char> source, std::size_t begin,
                     std::size_t pieceLength, PieceCut cut, const SearchTextSet<Char>& searched) {
    std::size_t end = begin;
    for (std::size_t outside = 0; outside < cut.Carry && end < source.size(); ++end) {
        if (!searched.HoldsCharacter(source[end])) ++outside;
    }
    end = std::max(end,
                   begin + std::min(std::max<std::size_t>(pieceLength, 1), source.size() - begin));
    while (end < source.size() && searched.HoldsCharacter(source[end - 1]))
        ++end;
    return end;
}

template <typename Char>
void TranslatePiece(const std::vector<SubstitutionStep<Char>>& steps,
                    OccurrenceTranslation<Char>& byOccurrence, PieceCarries& carries,
                    std::basic_string_view<Char> piece, std::basic_string<Char>& out,
                    TranslationPath* path) {
    const std::size_t applied = byOccurrence.Apply(piece, carries);
    if (path) Count<Char>(byOccurrence.Stopped(), *path);
    if (applied == steps.size()) {
        byOccurrence.AppendTo(out);
        carries.NextPiece();
        return;
    }
    // The pairs from there on go pass by pass, each through the whole piece, except those
    // whose search text the piece never held and that can't meet produced text: they would
    // neither replace nor refuse anything.
    auto [worked, mask] = byOccurrence.TextAndMask();
    Substitution<Char> work(std::move(worked), std::move(mask), false);
    for (std::size_t i = applied; i < steps.size(); ++i) {
        if (!byOccurrence.Occurs(i) && !byOccurrence.MayBeRefused(i)) continue;
        carries.Out(i, work.Apply(steps[i], carries.Into(i)));
    }
    out += work.Take();
    carries.NextPiece();
}

template <typename Char>
std::basic_string<Char> RunInPieces(const std::vector<SubstitutionStep<Char>>& allSteps,
                                    std::basic_string<Char> whole,
                                    const EngineThresholds& thresholds, TranslationPath* path) {
    const std::size_t pieceLength = thresholds.PieceLength;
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
    std::optional<SearchTextSet<Char>> searched =
        SearchTextSet<Char>::Build(searches, thresholds.SearchTableTransitions);
    if (!searched) {
        Take(path, TranslationPath::Way::WholeWithoutSet);
        return RunWhole(allSteps, std::move(whole));
    }
    const PieceCut cut = PieceCutFor(steps, *searched);
    // Text that can't be cut (every character of it in some search text, as a key's own plain
    // sides strung together) is worked whole, in place and exactly as without pieces.
    if (PieceEnd(source, 0, pieceLength, cut, *searched) == source.size()) {
        Take(path, TranslationPath::Way::WholeCantBeCut);
        return RunWhole(allSteps, std::move(whole));
    }
    Take(path, TranslationPath::Way::InPieces);
    OccurrenceTranslation<Char> byOccurrence(steps, *searched, thresholds);
    PieceCarries carries(steps.size());
    // Room for a result a quarter longer than the source, so that a usual encoding never moves
    // the result to a larger block, which would hold the old block and the new one at once.
    std::basic_string<Char> result;
    result.reserve(source.size() + source.size() / 4);
    for (std::size_t begin = 0; begin < source.size();) {
        const std::size_t end = PieceEnd(source, begin, pieceLength, cut, *searched);
        const std::basic_string_view<Char> text = source.substr(begin, end - begin);
        begin = end;
        TranslatePiece(steps, byOccurrence, carries, text, result, path);
    }
    return result;
}

template PieceCut PieceCutFor(const std::vector<SubstitutionStep<char>>&,
                              const SearchTextSet<char>&);
template PieceCut PieceCutFor(const std::vector<SubstitutionStep<char32_t>>&,
                              const SearchTextSet<char32_t>&);
template std::size_t PieceEnd(std::string_view, std::size_t, std::size_t, PieceCut,
                              const SearchTextSet<char>&);
template std::size_t PieceEnd(std::u32string_view, std::size_t, std::size_t, PieceCut,
                              const SearchTextSet<char32_t>&);
template void TranslatePiece(const std::vector<SubstitutionStep<char>>&,
                             OccurrenceTranslation<char>&, PieceCarries&, std::string_view,
                             std::string&, TranslationPath*);
template void TranslatePiece(const std::vector<SubstitutionStep<char32_t>>&,
                             OccurrenceTranslation<char32_t>&, PieceCarries&, std::u32string_view,
                             std::u32string&, TranslationPath*);
template std::string RunInPieces(const std::vector<SubstitutionStep<char>>&, std::string,
                                 const EngineThresholds&, TranslationPath*);
template std::u32string RunInPieces(const std::vector<SubstitutionStep<char32_t>>&, std::u32string,
                                    const EngineThresholds&, TranslationPath*);

}  // namespace glyphix
