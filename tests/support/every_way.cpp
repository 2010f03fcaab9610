#include "tests/support/every_way.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <random>
#include <utility>

#include "engine/internal/engine_key.h"
#include "engine/internal/symbol_map.h"
#include "engine/internal/translation_paths.h"
#include "engine/stream_translation.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "tests/support/literal_translate.h"

namespace glyphix::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The widths in which the engine's core can take a key: Windows-1252 bytes (a key and a text
// that the 8-bit set holds), code points (any), and the key's symbols (a key of at most 255
// distinct characters).
enum class Form { Bytes, CodePoints, Symbols };

const char* NameOf(Form form) {
    switch (form) {
        case Form::Bytes:
            return "bytes";
        case Form::CodePoints:
            return "code points";
        case Form::Symbols:
            return "symbols";
    }
    return "";
}

struct Run {
    const std::vector<CodePair>& Pairs;
    std::u32string_view Text;
    bool BWay;
    std::u32string Expected;
    std::optional<std::string> Bytes;
    std::optional<SymbolMap> Map;
    std::vector<Form> Forms;
    std::string Differences;

    void Check(const std::string& way, const std::u32string& got) {
        if (got == Expected) return;
        Differences += way + ": " + DescribeCase(Pairs, Text, BWay) + ": got '" + Utf32ToUtf8(got) +
                       "', expected '" + Utf32ToUtf8(Expected) + "'\n";
    }
};

std::optional<std::string> BytesOfText(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) {
        const std::optional<unsigned char> byte = UnicodeToCp1252(c);
        if (!byte) return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

std::u32string InForm(const Run& run, Form form, const EngineThresholds& thresholds) {
    switch (form) {
        case Form::Bytes:
            return Cp1252ToUtf32(
                TranslateKey(EngineKeyOf<char>(run.Pairs), *run.Bytes, run.BWay, thresholds));
        case Form::CodePoints:
            return TranslateKey(EngineKeyOf<char32_t>(run.Pairs), std::u32string(run.Text),
                                run.BWay, thresholds);
        case Form::Symbols: {
            std::string symbols;
            std::u32string aside;
            run.Map->AppendSymbols(run.Text, symbols, aside);
            symbols = TranslateKey(run.Map->Key(), std::move(symbols), run.BWay, thresholds);
            std::u32string out;
            std::size_t next = 0;
            run.Map->AppendCharacters(symbols, aside, next, out);
            return out;
        }
    }
    return {};
}

// Every run of one-character steps a step a pass, as a longer key would have it.
EngineThresholds WithoutTheTable(EngineThresholds thresholds) {
    thresholds.TableFromSteps = std::numeric_limits<std::size_t>::max();
    return thresholds;
}

// Pieces of pieceLength, and beside them the thresholds that send those pieces down each of
// their other ways.
struct Thresholds {
    const char* Name;
    EngineThresholds Value;
};

std::vector<Thresholds> InPiecesWith(std::size_t pieceLength) {
    const EngineThresholds pieces = InPiecesOf(pieceLength);
    EngineThresholds costly = pieces;
    costly.OccurrenceCostPerCharacter = 1;
    EngineThresholds producedCostly = pieces;
    producedCostly.ProducedOccurrencesPerCharacter = 1;
    EngineThresholds tooLong = pieces;
    tooLong.LongestPieceByOccurrences = pieceLength;
    EngineThresholds sparse = pieces;
    sparse.SearchTableTransitions = 1;
    return {{"", pieces},
            {", occurrences that cost over one a character", costly},
            {", over one occurrence in produced text a character", producedCostly},
            {", pieces over their length too long for occurrences", tooLong},
            {", the search text set sparse", sparse},
            {", without the table", WithoutTheTable(pieces)}};
}

void InPieces(Run& run, std::size_t pieceLength, bool everyThreshold, std::mt19937_64& rng) {
    const std::vector<Thresholds> all = InPiecesWith(pieceLength);
    const std::string pieces = "in pieces of " + std::to_string(pieceLength) + ", ";
    if (everyThreshold) {
        for (const Thresholds& thresholds : all) {
            for (const Form form : run.Forms)
                run.Check(pieces + NameOf(form) + thresholds.Name,
                          InForm(run, form, thresholds.Value));
        }
        return;
    }
    // Half the time the plain pieces, else one of the tiny thresholds, in one form.
    const Thresholds& thresholds = rng() % 2 == 0 ? all.front() : all[1 + rng() % (all.size() - 1)];
    const Form form = run.Forms[rng() % run.Forms.size()];
    run.Check(pieces + NameOf(form) + thresholds.Name, InForm(run, form, thresholds.Value));
}

class Collected : public StreamSink {
public:
    void Take(std::string_view part) override { text_ += Cp1252ToUtf32(part); }
    void Take(StreamWideView part) override { text_ += part; }
    const std::u32string& Text() const { return text_; }

private:
    std::u32string text_;
};

EngineThresholds PassByPassInPiecesOf(std::size_t pieceLength) {
    EngineThresholds thresholds;
    thresholds.PassPieceLength = pieceLength;
    return thresholds;
}

// The text streamed in parts of the given lengths, each as bytes where the 8-bit set holds it,
// but for those that wide says to send wide.
// cut is a piece length (in pieces by occurrences whatever the key) or thresholds (as the engine
// plans the key, in pieces as short as they say).
template <typename Cut>
std::u32string Streamed(const Run& run, const std::vector<std::size_t>& parts,
                        const std::vector<bool>& wide, const Cut& cut) {
    Collected out;
    StreamTranslation stream(run.Pairs, run.BWay, out, cut);
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::u32string_view part = run.Text.substr(std::min(at, run.Text.size()), parts[i]);
        at += part.size();
        const std::optional<std::string> bytes = BytesOfText(part);
        if (bytes && !wide[i]) {
            stream.Put(std::string_view(*bytes));
        } else {
            stream.Put(part);
        }
    }
    stream.Finish();
    return out.Text();
}

void InParts(Run& run, bool everyLength, std::size_t givenPieceLength, std::mt19937_64& rng) {
    const std::size_t length = std::max<std::size_t>(run.Text.size(), 1);
    if (everyLength) {
        // Every part length, each with pieces of one character and parts as bytes where they
        // can be, and with pieces as long as the parts, by occurrences and as planned, every
        // other part wide.
        for (std::size_t partLength = 1; partLength <= 9; ++partLength) {
            const std::vector<std::size_t> parts((length + partLength - 1) / partLength,
                                                 partLength);
            std::vector<bool> wide(parts.size(), false);
            const std::string name = "streamed in parts of " + std::to_string(partLength);
            run.Check(name + ", pieces of 1", Streamed(run, parts, wide, std::size_t{1}));
            for (std::size_t i = 0; i < wide.size(); i += 2)
                wide[i] = true;
            const std::string pieces = ", pieces of " + std::to_string(partLength);
            run.Check(name + pieces + ", every other wide", Streamed(run, parts, wide, partLength));
            run.Check(name + pieces + " as planned, every other wide",
                      Streamed(run, parts, wide, PassByPassInPiecesOf(partLength)));
        }
        return;
    }
    std::vector<std::size_t> parts;
    std::vector<bool> wide;
    const bool anyWide = rng() % 2 == 0;
    for (std::size_t covered = 0; covered < length;) {
        parts.push_back(1 + rng() % 9);
        wide.push_back(anyWide && rng() % 3 == 0);
        covered += parts.back();
    }
    constexpr std::size_t kPieceLengths[] = {1, 2, 3, 5, 8, 30};
    const std::size_t drawn = kPieceLengths[rng() % std::size(kPieceLengths)];
    const std::size_t pieceLength = givenPieceLength != 0 ? givenPieceLength : drawn;
    std::string name = "streamed in parts of";
    for (const std::size_t part : parts)
        name += " " + std::to_string(part);
    name +=
        (anyWide ? ", some wide" : "") + std::string(", pieces of ") + std::to_string(pieceLength);
    if (rng() % 2 == 0) {
        run.Check(name, Streamed(run, parts, wide, pieceLength));
    } else {
        run.Check(name + " as planned",
                  Streamed(run, parts, wide, PassByPassInPiecesOf(pieceLength)));
    }
}

// The text in UTF-16 with every other U+FFFD a lone surrogate: a second half without a first,
// or a first half where no second half follows.
std::u16string Utf16WithLoneSurrogates(std::u32string_view text) {
    std::u16string utf16;
    std::size_t replacements = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\uFFFD' && ++replacements % 2 == 0) {
            const bool secondHalfNext = i + 1 < text.size() && text[i + 1] == U'\uFFFD';
            utf16 += secondHalfNext || i % 2 == 0 ? char16_t{0xDC00} : char16_t{0xD800};
        } else {
            utf16 += Utf32ToUtf16(std::u32string_view(&c, 1));
        }
    }
    return utf16;
}

}  // namespace

std::string DescribeCase(const std::vector<CodePair>& pairs, std::u32string_view text, bool bWay) {
    std::string out = bWay ? "encode '" : "decode '";
    out += Utf32ToUtf8(text) + "' with";
    for (const CodePair& pair : pairs)
        out += " ('" + Utf32ToUtf8(pair.FromText) + "','" + Utf32ToUtf8(pair.ToText) + "')";
    return out;
}

std::string ForEveryWay(const std::vector<CodePair>& pairs, std::u32string_view text, bool bWay,
                        Ways ways) {
    Run run{pairs, text, bWay, LiteralTranslate(pairs, std::u32string(text), bWay), {}, {}, {}, {}};
    if (HoldsOnlyWindows1252(pairs)) run.Bytes = BytesOfText(text);
    run.Map = SymbolMap::For(pairs);
    if (run.Bytes) run.Forms.push_back(Form::Bytes);
    run.Forms.push_back(Form::CodePoints);
    if (run.Map) run.Forms.push_back(Form::Symbols);

    std::mt19937_64 rng(ways.Seed);
    const bool every = ways.Takes == Ways::Reach::Every;
    // Which kinds run: the whole text's ways, the pieces', the streams'. Under the sanitizers a
    // random case takes one way of all: there every call in pieces maps and unmaps the text
    // summary's 2 MB afresh, and what the sanitizers look for doesn't hang on how many ways
    // each of thousands of cases takes (the other builds take them all).
    const bool oneOfAll =
        ways.Takes == Ways::Reach::OneOfAll || (kSanitized && ways.Takes != Ways::Reach::Every);
    const std::size_t onlyKind = oneOfAll ? rng() % 3 : 3;
    const auto takes = [onlyKind](std::size_t kind) { return onlyKind == 3 || onlyKind == kind; };
    std::vector<std::size_t> wholeWays = {0, 1, 2, 4};
    if (run.Bytes) wholeWays.push_back(3);
    const std::size_t drawnWhole = wholeWays[rng() % wholeWays.size()];
    const auto whole = [&](std::size_t way) { return takes(0) && (every || way == drawnWhole); };
    if (whole(0)) run.Check("TranslateWith on code points", TranslateWith(pairs, text, bWay));
    if (whole(1)) run.Check("whole, code points", InForm(run, Form::CodePoints, {}));
    if (whole(2)) {
        const std::u16string utf16 =
            TranslateWith(pairs, std::u16string_view(Utf16WithLoneSurrogates(text)), bWay);
        if (utf16 != Utf32ToUtf16(run.Expected)) {
            run.Differences += "TranslateWith on UTF-16: " + DescribeCase(pairs, text, bWay) +
                               ": got '" + Utf16ToUtf8(utf16) + "'\n";
        }
    }
    if (run.Bytes && whole(3))
        run.Check("TranslateWith on bytes", Cp1252ToUtf32(TranslateWith(pairs, *run.Bytes, bWay)));
    if (whole(4)) {
        const Form drawn = run.Forms[rng() % run.Forms.size()];
        for (const Form form : run.Forms) {
            if (!every && form != drawn) continue;
            run.Check(std::string("whole, ") + NameOf(form) + ", without the table",
                      InForm(run, form, WithoutTheTable({})));
        }
    }

    const std::size_t longest = text.size() + 1;
    if (every) {
        for (std::size_t pieceLength = 1; pieceLength <= longest; ++pieceLength)
            InPieces(run, pieceLength, true, rng);
    } else if (takes(1)) {
        const std::size_t drawn = 1 + rng() % longest;
        InPieces(run, ways.PieceLength != 0 ? ways.PieceLength : drawn, false, rng);
    }
    if (takes(2)) InParts(run, every, ways.PieceLength, rng);
    return run.Differences;
}

std::string ForEveryWay(const std::vector<CodePair>& pairs, std::string_view bytes, bool bWay,
                        Ways ways) {
    return ForEveryWay(pairs, std::u32string_view(Cp1252ToUtf32(bytes)), bWay, ways);
}

}  // namespace glyphix::testing
