#include "engine/stream_translation.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/internal/engine_key.h"
#include "engine/internal/occurrence_translation.h"
#include "engine/internal/piece_carries.h"
#include "engine/internal/pieces.h"
#include "engine/internal/search_text_set.h"
#include "engine/internal/substitution_pass.h"
#include "engine/internal/substitution_step.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"

namespace glyphix {
namespace {

using WideText = std::basic_string<StreamWideChar>;

template <typename Char>
std::basic_string<Char> Widened(std::string_view bytes) {
    std::basic_string<Char> wide(bytes.size(), Char{});
    for (std::size_t i = 0; i < bytes.size(); ++i)
        wide[i] = static_cast<Char>(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return wide;
}

// The 8-bit form of wide text, when the 8-bit set holds all of it.
template <typename Char>
std::optional<std::string> Narrowed(std::basic_string_view<Char> wide) {
    std::string bytes(wide.size(), '\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const std::optional<unsigned char> byte = UnicodeToCp1252(wide[i]);
        if (!byte) return std::nullopt;
        bytes[i] = static_cast<char>(*byte);
    }
    return bytes;
}

// Each step through the whole piece in turn. A key with a step that writes nothing is worked
// this way: such a step joins the characters on either side of what it took away, which the
// translation by occurrences can't follow, but never across a cut, since the characters there
// are in no search text and so never taken away.
template <typename Char>
void TranslateByPasses(const std::vector<SubstitutionStep<Char>>& steps, PieceCarries& carries,
                       std::basic_string_view<Char> piece, std::basic_string<Char>& out) {
    Substitution<Char> work{std::basic_string<Char>(piece)};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        carries.Out(i, work.Apply(steps[i], carries.Into(i)));
    }
    out += work.Take();
    carries.NextPiece();
}

// The key in one width: its steps, where a text in that width may be cut, and how a piece is
// translated. Holds views of itself, so it stays where it was made.
template <typename Char>
class Width {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    Width(const std::vector<CodePair>& pairs, bool bWay)
        : key_(EngineKeyOf<Char>(pairs)), steps_(key_.Steps(bWay)) {
        std::vector<View> searches;
        searches.reserve(steps_.size());
        for (const SubstitutionStep<Char>& step : steps_)
            searches.push_back(step.Search);
        searched_ = SearchTextSet<Char>::Build(searches);
        if (!searched_) return;
        cut_ = PieceCutFor(steps_, *searched_);
        if (NoneWritesNothing(steps_)) byOccurrence_.emplace(steps_, *searched_);
    }
    Width(const Width&) = delete;
    Width& operator=(const Width&) = delete;

    std::size_t Steps() const { return steps_.size(); }

    // The end of the piece that begins at begin in text, or nothing when text may go on in a
    // way that moves it (the set of search texts too large to be built allows no cut at all).
    std::optional<std::size_t> PieceEndIn(View text, std::size_t begin,
                                          std::size_t pieceLength) const {
        if (!searched_) return std::nullopt;
        const std::size_t end = PieceEnd(text, begin, pieceLength, cut_, *searched_);
        // PieceEnd stops at the text's end too, where text behind it might still join the run.
        if (end >= text.size()) return std::nullopt;
        return end;
    }

    void Translate(View piece, PieceCarries& carries, Text& out) {
        if (byOccurrence_) {
            TranslatePiece(steps_, *byOccurrence_, carries, piece, out);
        } else {
            TranslateByPasses(steps_, carries, piece, out);
        }
    }

private:
    EngineKey<Char> key_;
    std::vector<SubstitutionStep<Char>> steps_;
    std::optional<SearchTextSet<Char>> searched_;
    PieceCut cut_;
    std::optional<OccurrenceTranslation<Char>> byOccurrence_;
};

}  // namespace

struct StreamTranslation::State {
    State(const std::vector<CodePair>& pairs, bool bWay, StreamSink& sink, std::size_t pieceLength)
        : Pairs(pairs),
          BWay(bWay),
          Sink(sink),
          PieceLength(pieceLength),
          KeyIsNarrow(HoldsOnlyWindows1252(pairs)),
          Narrow(KeyIsNarrow ? std::make_unique<Width<char>>(pairs, bWay) : nullptr),
          Wide(KeyIsNarrow ? nullptr : std::make_unique<Width<StreamWideChar>>(pairs, bWay)),
          Carries(Narrow ? Narrow->Steps() : Wide->Steps()),
          HeldIsWide(!KeyIsNarrow) {}

    Width<StreamWideChar>& WideKey() {
        if (!Wide) Wide = std::make_unique<Width<StreamWideChar>>(Pairs, BWay);
        return *Wide;
    }

    // Translates every piece that the text held can be cut into, and keeps the rest.
    template <typename Char>
    void CutHeld(Width<Char>& width, std::basic_string<Char>& held, std::basic_string<Char>& out) {
        if (held.size() < LookAgainFrom) return;
        std::size_t begin = 0;
        while (const std::optional<std::size_t> end =
                   width.PieceEndIn(std::basic_string_view<Char>(held), begin, PieceLength)) {
            out.clear();
            width.Translate(std::basic_string_view<Char>(held).substr(begin, *end - begin), Carries,
                            out);
            Sink.Take(std::basic_string_view<Char>(out));
            AnyPieceOut = true;
            begin = *end;
        }
        held.erase(0, begin);
        // No piece is shorter than PieceLength, so nothing can be cut before that much is held;
        // and looking again only once a text that could not be cut has grown by half keeps it
        // from being read again at every part.
        LookAgainFrom = held.size() + std::max(PieceLength + 1, held.size() / 2);
    }

    const std::vector<CodePair>& Pairs;
    const bool BWay;
    StreamSink& Sink;
    const std::size_t PieceLength;
    // A key with characters outside Windows-1252 is worked wide only, whatever the text.
    const bool KeyIsNarrow;
    std::unique_ptr<Width<char>> Narrow;          // only for a key that the 8-bit set holds
    std::unique_ptr<Width<StreamWideChar>> Wide;  // made when the first wide part comes
    // Both widths have the same steps, so one set of carries serves pieces of either.
    PieceCarries Carries;
    // The text held, in one width at a time.
    bool HeldIsWide;
    std::string HeldNarrow;
    WideText HeldWide;
    std::size_t LookAgainFrom = 0;
    bool AnyPieceOut = false;
    // Each piece's result, in a buffer that is used again.
    std::string OutNarrow;
    WideText OutWide;
};

StreamTranslation::StreamTranslation(const std::vector<CodePair>& pairs, bool bWay,
                                     StreamSink& sink, std::size_t pieceLength)
    : state_(std::make_unique<State>(pairs, bWay, sink, pieceLength)) {}

StreamTranslation::~StreamTranslation() = default;

void StreamTranslation::Put(std::string_view text) {
    State& s = *state_;
    if (!s.KeyIsNarrow) {
        s.HeldWide += Widened<StreamWideChar>(text);
        s.CutHeld(s.WideKey(), s.HeldWide, s.OutWide);
        return;
    }
    // Wide text held goes back to 8-bit text when it can, so that the 8-bit engine, the faster
    // one, takes the pieces; trying that only while what is held is no longer than what comes
    // keeps a long held text from being read at every part.
    if (s.HeldIsWide && s.HeldWide.size() <= text.size()) {
        if (std::optional<std::string> narrow = Narrowed(StreamWideView(s.HeldWide))) {
            s.HeldNarrow = std::move(*narrow);
            s.HeldWide.clear();
            s.HeldIsWide = false;
        }
    }
    if (s.HeldIsWide) {
        s.HeldWide += Widened<StreamWideChar>(text);
        s.CutHeld(s.WideKey(), s.HeldWide, s.OutWide);
        return;
    }
    s.HeldNarrow += text;
    s.CutHeld(*s.Narrow, s.HeldNarrow, s.OutNarrow);
}

void StreamTranslation::Put(StreamWideView text) {
    State& s = *state_;
    if (!s.HeldIsWide) {
        s.HeldWide = Widened<StreamWideChar>(s.HeldNarrow);
        std::string().swap(s.HeldNarrow);
        s.HeldIsWide = true;
    }
    s.HeldWide += text;
    s.CutHeld(s.WideKey(), s.HeldWide, s.OutWide);
}

void StreamTranslation::Finish() {
    State& s = *state_;
    // A text that was never cut is translated whole, as TranslateWith does; otherwise what is
    // held is the last piece.
    if (!s.AnyPieceOut) {
        if (s.HeldIsWide) {
            s.Sink.Take(StreamWideView(TranslateWith(s.Pairs, StreamWideView(s.HeldWide), s.BWay)));
        } else {
            s.Sink.Take(std::string_view(TranslateWith(s.Pairs, s.HeldNarrow, s.BWay)));
        }
    } else if (s.HeldIsWide) {
        s.OutWide.clear();
        if (!s.HeldWide.empty()) s.WideKey().Translate(s.HeldWide, s.Carries, s.OutWide);
        s.Sink.Take(StreamWideView(s.OutWide));
    } else {
        s.OutNarrow.clear();
        if (!s.HeldNarrow.empty()) s.Narrow->Translate(s.HeldNarrow, s.Carries, s.OutNarrow);
        s.Sink.Take(std::string_view(s.OutNarrow));
    }
    std::string().swap(s.HeldNarrow);
    WideText().swap(s.HeldWide);
}

std::size_t StreamTranslation::Held() const {
    return state_->HeldIsWide ? state_->HeldWide.size() : state_->HeldNarrow.size();
}

}  // namespace glyphix
