#include "engine/stream_translation.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "engine/internal/engine_key.h"
#include "engine/internal/occurrence_translation.h"
#include "engine/internal/pieces.h"
#include "engine/internal/search_text_set.h"
#include "engine/internal/substitution_pass.h"
#include "engine/internal/substitution_step.h"
#include "engine/internal/symbol_map.h"
#include "engine/internal/translation_paths.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "keys/utf8_conversion.h"

namespace glyphix {
namespace {

using WideText = std::basic_string<StreamWideChar>;

// The key in one width: its steps, its plan, where a text in that width may be cut, and how a
// piece is translated. Holds views of itself, so it stays where it was made.
template <typename Char>
class Width {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    // A stream can't know how long its text is: it is planned as the longest text there is.
    Width(EngineKey<Char> key, bool bWay, const EngineThresholds& thresholds)
        : key_(std::move(key)),
          bWay_(bWay),
          thresholds_(thresholds),
          steps_(key_.Steps(bWay)),
          plan_(PlanFor(steps_, std::numeric_limits<std::size_t>::max(), thresholds)),
          passes_(steps_, plan_),
          pieceLength_(plan_.InPieces ? thresholds.PieceLength : thresholds.PassPieceLength) {
        std::vector<View> searches;
        searches.reserve(steps_.size());
        for (const SubstitutionStep<Char>& step : steps_)
            searches.push_back(step.Search);
        searched_ = SearchTextSet<Char>::Build(searches, thresholds.SearchTableTransitions);
        if (!searched_) return;
        cut_ = PieceCutFor(steps_, *searched_);
        if (plan_.InPieces) byOccurrence_.emplace(steps_, *searched_, thresholds);
    }
    Width(const Width&) = delete;
    Width& operator=(const Width&) = delete;

    std::size_t Steps() const { return steps_.size(); }

    // The end of the piece that begins at begin in text, or nothing when text may go on in a
    // way that moves it (the set of search texts too large to be built allows no cut at all).
    std::optional<std::size_t> PieceEndIn(View text, std::size_t begin) const {
        if (!searched_) return std::nullopt;
        const std::size_t end = PieceEnd(text, begin, pieceLength_, cut_, *searched_);
        // PieceEnd stops at the text's end too, where text behind it might still join the run.
        if (end >= text.size()) return std::nullopt;
        return end;
    }
    std::size_t PieceLength() const { return pieceLength_; }

    void Translate(View piece, PieceCarries& carries, Text& out) {
        if (byOccurrence_) {
            TranslatePiece(steps_, *byOccurrence_, carries, piece, out);
            return;
        }
        // Pass by pass, a key with a step that writes nothing too: such a step joins the
        // characters on either side of what it took away, but never across a cut, since the
        // characters there are in no search text and so never taken away.
        Substitution<Char> work{Text(piece)};
        passes_.ApplyTo(work, &carries);
        out += work.Take();
        carries.NextPiece();
    }

    // A text that was never cut, as TranslateWith translates it.
    Text Whole(Text text) const { return TranslateKey(key_, std::move(text), bWay_, thresholds_); }

private:
    EngineKey<Char> key_;
    bool bWay_;
    EngineThresholds thresholds_;
    std::vector<SubstitutionStep<Char>> steps_;
    TranslationPlan plan_;
    PassByPass<Char> passes_;
    std::size_t pieceLength_;
    std::optional<SearchTextSet<Char>> searched_;
    PieceCut cut_;
    std::optional<OccurrenceTranslation<Char>> byOccurrence_;
};

}  // namespace

// How the text held is kept: as 8-bit text (a key that the 8-bit set holds, and text that it
// holds too); as symbols (SymbolMap), with the characters put aside; or as code points, for a
// key whose characters leave no byte for the placeholder.
enum class HeldForm { Narrow, Symbols, Wide };

struct StreamTranslation::State {
    State(const std::vector<CodePair>& pairs, bool bWay, StreamSink& sink,
          const EngineThresholds& thresholds)
        : Pairs(pairs),
          BWay(bWay),
          Sink(sink),
          Thresholds(thresholds),
          Map(SymbolMap::For(pairs)),
          KeyIsNarrow(Map && HoldsOnlyWindows1252(pairs)),
          Narrow(Map ? std::make_unique<Width<char>>(Map->Key(), bWay, thresholds) : nullptr),
          Wide(Narrow ? nullptr
                      : std::make_unique<Width<StreamWideChar>>(EngineKeyOf<StreamWideChar>(pairs),
                                                                bWay, thresholds)),
          Carries(Narrow ? Narrow->Steps() : Wide->Steps()),
          Form(KeyIsNarrow ? HeldForm::Narrow
               : Map       ? HeldForm::Symbols
                           : HeldForm::Wide) {}

    Width<StreamWideChar>& WideKey() {
        if (!Wide) {
            Wide = std::make_unique<Width<StreamWideChar>>(EngineKeyOf<StreamWideChar>(Pairs), BWay,
                                                           Thresholds);
        }
        return *Wide;
    }

    // Translates every piece that the text held can be cut into, hands each result to emit,
    // and keeps the rest.
    template <typename Char, typename Emit>
    void CutHeld(Width<Char>& width, std::basic_string<Char>& held, std::basic_string<Char>& out,
                 Emit emit) {
        if (held.size() < LookAgainFrom) return;
        std::size_t begin = 0;
        while (const std::optional<std::size_t> end =
                   width.PieceEndIn(std::basic_string_view<Char>(held), begin)) {
            out.clear();
            width.Translate(std::basic_string_view<Char>(held).substr(begin, *end - begin), Carries,
                            out);
            emit(std::basic_string_view<Char>(out));
            AnyPieceOut = true;
            begin = *end;
        }
        held.erase(0, begin);
        // No piece is shorter than PieceLength, so nothing can be cut before that much is held;
        // and looking again only once a text that could not be cut has grown by half keeps it
        // from being read again at every part.
        LookAgainFrom = held.size() + std::max(width.PieceLength() + 1, held.size() / 2);
    }
    template <typename Char>
    void CutHeld(Width<Char>& width, std::basic_string<Char>& held, std::basic_string<Char>& out) {
        CutHeld(width, held, out, [this](std::basic_string_view<Char> piece) { Sink.Take(piece); });
    }

    // The characters that translated symbols stand for, to the sink.
    void TakeSymbols(std::string_view symbols) {
        if (Utf8Fed) {
            OutUtf8.clear();
            Map->AppendCharactersAsUtf8(symbols, AsideUtf8, AsideNext, OutUtf8);
            Sink.TakeUtf8(OutUtf8);
            return;
        }
        OutWide.clear();
        Map->AppendCharacters(symbols, Aside, AsideNext, OutWide);
        Sink.Take(StreamWideView(OutWide));
    }
    void CutHeldSymbols() {
        CutHeld(*Narrow, HeldNarrow, OutNarrow,
                [this](std::string_view piece) { TakeSymbols(piece); });
        // The characters put aside for the pieces that went out are done with.
        if (Utf8Fed) {
            AsideUtf8.erase(0, AsideNext);
        } else {
            Aside.erase(0, AsideNext);
        }
        AsideNext = 0;
    }

    // Symbols of text held as 8-bit text, whose bytes are symbols already with a key that the
    // 8-bit set holds, except where a byte is the placeholder.
    void NarrowToSymbols() {
        std::string narrow;
        narrow.swap(HeldNarrow);
        Map->AppendSymbols(std::string_view(narrow), HeldNarrow, Aside);
        Form = HeldForm::Symbols;
    }
    // Back to 8-bit text, with a key that the 8-bit set holds, once nothing held is put aside
    // (the symbols are then the text's own bytes); a piece of wide text has usually gone out.
    void SymbolsToNarrowIfNothingAside() {
        if (KeyIsNarrow && Aside.empty()) Form = HeldForm::Narrow;
    }

    const std::vector<CodePair>& Pairs;
    const bool BWay;
    StreamSink& Sink;
    const EngineThresholds Thresholds;
    const std::optional<SymbolMap> Map;
    // The map's symbols are the 8-bit text's own bytes.
    const bool KeyIsNarrow;
    // The 8-bit engine, for 8-bit text and symbols; without it, code points throughout.
    std::unique_ptr<Width<char>> Narrow;
    // Code points, for a key that leaves no byte for the placeholder: made when needed.
    std::unique_ptr<Width<StreamWideChar>> Wide;
    // Every form has the same steps, so one set of carries serves pieces of any.
    PieceCarries Carries;
    HeldForm Form;
    // The text held: 8-bit text or symbols in HeldNarrow, code points in HeldWide; with
    // symbols, the characters put aside from AsideNext on.
    std::string HeldNarrow;
    WideText HeldWide;
    WideText Aside;
    // With UTF-8 fed straight to symbols, the characters put aside as their UTF-8 instead.
    bool Utf8Fed = false;
    std::string AsideUtf8;
    std::size_t AsideNext = 0;
    std::size_t LookAgainFrom = 0;
    bool AnyPieceOut = false;
    // Each piece's result, in a buffer that is used again.
    std::string OutNarrow;
    WideText OutWide;
    std::string OutUtf8;
};

StreamTranslation::StreamTranslation(const std::vector<CodePair>& pairs, bool bWay,
                                     StreamSink& sink)
    : StreamTranslation(pairs, bWay, sink, EngineThresholds{}) {}

StreamTranslation::StreamTranslation(const std::vector<CodePair>& pairs, bool bWay,
                                     StreamSink& sink, std::size_t pieceLength)
    : StreamTranslation(pairs, bWay, sink, InPiecesOf(pieceLength)) {}

StreamTranslation::StreamTranslation(const std::vector<CodePair>& pairs, bool bWay,
                                     StreamSink& sink, const EngineThresholds& thresholds)
    : state_(std::make_unique<State>(pairs, bWay, sink, thresholds)) {}

StreamTranslation::~StreamTranslation() = default;

void StreamTranslation::Put(std::string_view text) {
    State& s = *state_;
    if (s.Form == HeldForm::Symbols) s.SymbolsToNarrowIfNothingAside();
    switch (s.Form) {
        case HeldForm::Symbols:
            s.Map->AppendSymbols(text, s.HeldNarrow, s.Aside);
            s.CutHeldSymbols();
            return;
        case HeldForm::Wide:
            s.HeldWide += Cp1252ToUtf32(text);
            s.CutHeld(s.WideKey(), s.HeldWide, s.OutWide);
            return;
        case HeldForm::Narrow:
            break;
    }
    s.HeldNarrow += text;
    s.CutHeld(*s.Narrow, s.HeldNarrow, s.OutNarrow);
}

void StreamTranslation::Put(StreamWideView text) {
    State& s = *state_;
    if (s.Map) {
        if (s.Form == HeldForm::Narrow) s.NarrowToSymbols();
        s.Map->AppendSymbols(text, s.HeldNarrow, s.Aside);
        s.CutHeldSymbols();
        return;
    }
    s.HeldWide += text;
    s.CutHeld(s.WideKey(), s.HeldWide, s.OutWide);
}

void StreamTranslation::Finish() {
    State& s = *state_;
    // A text that was never cut is translated whole, as TranslateWith does; otherwise what is
    // held is the last piece.
    switch (s.Form) {
        case HeldForm::Narrow:
            if (!s.AnyPieceOut) {
                s.Sink.Take(std::string_view(s.Narrow->Whole(std::move(s.HeldNarrow))));
                break;
            }
            s.OutNarrow.clear();
            if (!s.HeldNarrow.empty()) s.Narrow->Translate(s.HeldNarrow, s.Carries, s.OutNarrow);
            s.Sink.Take(std::string_view(s.OutNarrow));
            break;
        case HeldForm::Symbols:
            if (!s.AnyPieceOut) {
                s.TakeSymbols(s.Narrow->Whole(std::move(s.HeldNarrow)));
                break;
            }
            s.OutNarrow.clear();
            if (!s.HeldNarrow.empty()) s.Narrow->Translate(s.HeldNarrow, s.Carries, s.OutNarrow);
            s.TakeSymbols(s.OutNarrow);
            break;
        case HeldForm::Wide:
            if (!s.AnyPieceOut) {
                s.Sink.Take(StreamWideView(s.WideKey().Whole(std::move(s.HeldWide))));
                break;
            }
            s.OutWide.clear();
            if (!s.HeldWide.empty()) s.WideKey().Translate(s.HeldWide, s.Carries, s.OutWide);
            s.Sink.Take(StreamWideView(s.OutWide));
            break;
    }
    std::string().swap(s.HeldNarrow);
    WideText().swap(s.HeldWide);
    WideText().swap(s.Aside);
    std::string().swap(s.AsideUtf8);
}

bool StreamTranslation::TakesUtf8() const {
    return state_->Map && !state_->KeyIsNarrow;
}

Utf8Converted StreamTranslation::PutUtf8(std::string_view utf8) {
    State& s = *state_;
    s.Utf8Fed = true;
    const Utf8Converted converted = s.Map->AppendSymbolsOfUtf8(utf8, s.HeldNarrow, s.AsideUtf8);
    s.CutHeldSymbols();
    return converted;
}

void StreamSink::TakeUtf8(std::string_view part) {
    WideText wide;
    AppendUtf8AsWide(part, wide);
    Take(StreamWideView(wide));
}

std::size_t StreamTranslation::Held() const {
    return state_->Form == HeldForm::Wide ? state_->HeldWide.size() : state_->HeldNarrow.size();
}

}  // namespace glyphix
