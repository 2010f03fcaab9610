#include "core/source_key_lines.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "keys/ascii_case.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/quoted_sides.h"
#include "keys/utf8_conversion.h"

namespace glyphix {

namespace {

constexpr std::string_view kKeyNameTag = "[keyname";
constexpr std::string_view kVersionTag = "[version";

// Where the value of tag stands in a line's bytes, by the header reader's rule: after the first
// "=" that follows the tag, spaces trimmed, then one closing bracket. The tag, "=", "]" and the
// spaces are ASCII, and no byte of a multi-byte UTF-8 sequence is, so the place is the same in
// the bytes as in the characters.
std::optional<SourceKeyLines::Value> ValueOf(std::string_view bytes, std::string_view tag,
                                             std::size_t line) {
    const std::size_t tagAt = LowerAscii(bytes).find(tag);
    if (tagAt == std::string::npos) return std::nullopt;
    const std::size_t equalsAt = bytes.find('=', tagAt);
    if (equalsAt == std::string_view::npos) return std::nullopt;
    std::size_t begin = equalsAt + 1;
    std::size_t end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    if (end > begin && bytes[end - 1] == ']') --end;
    return SourceKeyLines::Value{line, begin, end};
}

std::string Utf8Of(const std::u32string& text) {
    std::string utf8;
    AppendWideAsUtf8(std::u32string_view(text), utf8);
    return utf8;
}

enum class Step { Keep, Delete, Insert };

struct PairStep {
    Step Kind = Step::Keep;
    std::size_t Old = 0;
    std::size_t New = 0;
};

// Beyond this many cells the middle of a changed key is taken as replaced whole: an edit in the
// window changes a few rows at a time, which the common start and end leave small. Reasoned, not
// measured: 4 million bytes of table.
constexpr std::size_t kMaxDiffCells = std::size_t{4} << 20;

// The steps that turn the old pairs into the new ones, keeping as many as can be kept, in file
// order. Within each run of changes the new pairs come before the deleted ones, so that a
// changed pair is written where the old one stood.
std::vector<PairStep> PairSteps(const std::vector<SourceKeyPairText>& old,
                                const std::vector<SourceKeyPairText>& now) {
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head])
        ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head &&
           old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const std::size_t oldCount = old.size() - head - tail;
    const std::size_t newCount = now.size() - head - tail;

    std::vector<PairStep> steps;
    for (std::size_t i = 0; i < head; ++i)
        steps.push_back({Step::Keep, i, i});

    // The longest common subsequence of the middles, by a table of the lengths from each pair
    // on.
    std::vector<std::uint16_t> lengths;
    const bool diff = oldCount > 0 && newCount > 0 &&
                      (oldCount + 1) * (newCount + 1) <= kMaxDiffCells / sizeof(std::uint16_t);
    const std::size_t width = newCount + 1;
    if (diff) {
        lengths.assign((oldCount + 1) * width, 0);
        for (std::size_t i = oldCount; i-- > 0;) {
            for (std::size_t j = newCount; j-- > 0;) {
                lengths[i * width + j] =
                    old[head + i] == now[head + j]
                        ? static_cast<std::uint16_t>(lengths[(i + 1) * width + j + 1] + 1)
                        : std::max(lengths[(i + 1) * width + j], lengths[i * width + j + 1]);
            }
        }
    }
    std::vector<PairStep> inserts;
    std::vector<PairStep> deletes;
    const auto flush = [&] {
        steps.insert(steps.end(), inserts.begin(), inserts.end());
        steps.insert(steps.end(), deletes.begin(), deletes.end());
        inserts.clear();
        deletes.clear();
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < oldCount || j < newCount) {
        if (diff && i < oldCount && j < newCount && old[head + i] == now[head + j] &&
            lengths[i * width + j] == lengths[(i + 1) * width + j + 1] + 1) {
            flush();
            steps.push_back({Step::Keep, head + i, head + j});
            ++i;
            ++j;
        } else if (i < oldCount && (j == newCount || (diff && lengths[(i + 1) * width + j] >=
                                                                  lengths[i * width + j + 1]))) {
            deletes.push_back({Step::Delete, head + i, 0});
            ++i;
        } else {
            inserts.push_back({Step::Insert, 0, head + j});
            ++j;
        }
    }
    flush();
    for (std::size_t k = 0; k < tail; ++k) {
        steps.push_back({Step::Keep, old.size() - tail + k, now.size() - tail + k});
    }
    return steps;
}

// Whether the pair reader, once quoted sides are on, takes a kept pair line as the pair it was:
// a side that is one whole quoted text would lose its quotes.
bool ReadsTheSameQuoted(const SourceKeyLines::Line& line, bool fileIsCp1252,
                        const SourceKeyPairText& pair) {
    const std::string text = fileIsCp1252 ? Cp1252ToUtf8(line.Bytes) : line.Bytes;
    const std::optional<QuotedPairText> quoted = SplitQuotedPairLine(text);
    return quoted && quoted->FromText == pair.FromText && quoted->ToText == pair.ToText;
}

// The new file, piece by piece: the bytes kept from the file in its own encoding, the text
// written anew in UTF-8, so that the whole can still become UTF-8 when the file's encoding can't
// hold what is written.
class Output {
public:
    explicit Output(std::string lineEnd) : lineEnd_(std::move(lineEnd)) {}

    // A line of the file as it stands.
    void Kept(const SourceKeyLines::Line& line) {
        StartLine();
        Add(line.Bytes, true);
        EndLine(line.End);
    }
    // A line of the edit, UTF-8.
    void Written(const std::string& utf8) {
        StartLine();
        Add(utf8, false);
        EndLine(lineEnd_);
    }
    // A line of the file with bytes [begin, end) written anew.
    void Spliced(const SourceKeyLines::Line& line, std::size_t begin, std::size_t end,
                 const std::string& utf8) {
        StartLine();
        Add(line.Bytes.substr(0, begin), true);
        Add(utf8, false);
        Add(line.Bytes.substr(end), true);
        EndLine(line.End);
    }

    // The bytes in Windows-1252 where the file was and everything written fits, else UTF-8.
    SourceKeyBytes Bytes(const std::string& mark, bool fileIsCp1252) const {
        if (fileIsCp1252) {
            std::string bytes;
            bool fits = true;
            for (const Piece& piece : pieces_) {
                if (piece.Kept) {
                    bytes += piece.Text;
                    continue;
                }
                Result<std::string> cp1252 = Utf8ToCp1252(piece.Text);
                if (!cp1252) {
                    fits = false;
                    break;
                }
                bytes += *cp1252;
            }
            // Windows-1252 bytes that would read as UTF-8 (those of "A-tilde, copyright sign"
            // spell an e acute) are written as UTF-8.
            if (fits && DetectEncoding(bytes) == SourceEncoding::Windows1252) {
                return {std::move(bytes), SourceEncoding::Windows1252};
            }
        }
        std::string bytes = mark;
        for (const Piece& piece : pieces_) {
            if (piece.Kept && fileIsCp1252) {
                AppendCp1252AsUtf8(piece.Text, bytes);
            } else {
                bytes += piece.Text;
            }
        }
        return {std::move(bytes),
                mark.empty() ? SourceEncoding::Utf8 : SourceEncoding::Utf8WithMark};
    }

private:
    struct Piece {
        std::string Text;
        bool Kept = false;
    };

    void Add(std::string text, bool kept) { pieces_.push_back({std::move(text), kept}); }
    // A last line without a line end gets one once a line follows it.
    void StartLine() {
        if (missingEnd_) Add(lineEnd_, true);
        missingEnd_ = false;
    }
    void EndLine(const std::string& end) {
        Add(end, true);
        missingEnd_ = end.empty();
    }

    std::string lineEnd_;
    bool missingEnd_ = false;
    std::vector<Piece> pieces_;
};

}  // namespace

KeyFileKind KindOfKeyFile(std::string_view bytes) {
    if (bytes.empty()) return KeyFileKind::SourceKey;
    if (ParseCompiledKey(bytes)) return KeyFileKind::CompiledKey;
    if (bytes.find('\0') != std::string_view::npos) return KeyFileKind::Binary;
    const SourceKeyLines lines = ReadSourceKeyLines(bytes);
    if (lines.KeyName || lines.Version) return KeyFileKind::SourceKey;
    const bool blank =
        std::all_of(lines.Lines.begin(), lines.Lines.end(), [](const SourceKeyLines::Line& line) {
            return line.Bytes.find_first_not_of(" \t") == std::string::npos;
        });
    return blank ? KeyFileKind::SourceKey : KeyFileKind::NoHeader;
}

SourceKeyLines ReadSourceKeyLines(std::string_view bytes) {
    SourceKeyLines lines;
    lines.Read = ParseSourceKeyPairs(bytes);
    // The lines as the readers split them (keys/source_key.h): the mark dropped, then at CR LF
    // or a lone CR in a file that holds a CR, else at LF.
    if (lines.Read.Form.Encoding == SourceEncoding::Utf8WithMark) {
        lines.Mark = std::string(kUtf8ByteOrderMark);
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    }
    const bool crLines = bytes.find('\r') != std::string_view::npos;
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t end = std::min(bytes.find(crLines ? '\r' : '\n', position), bytes.size());
        SourceKeyLines::Line line{std::string(bytes.substr(position, end - position)), {}};
        position = end;
        if (position < bytes.size()) {
            const std::size_t endLength =
                crLines && position + 1 < bytes.size() && bytes[position + 1] == '\n' ? 2 : 1;
            line.End = std::string(bytes.substr(position, endLength));
            position += endLength;
        }
        lines.Lines.push_back(std::move(line));
    }
    const SourceForm& form = lines.Read.Form;
    // One character assigned, not a literal: g++ 12 at -O3 warns, wrongly, of an overlapping copy
    // in the assignment of a literal.
    if (!crLines && form.LfEnds > 0) {
        lines.NewLineEnd.assign(1, '\n');
    } else if (crLines && form.CrEnds > form.CrLfEnds) {
        lines.NewLineEnd.assign(1, '\r');
    }

    // The header reader's rule: each line until both values are known, a later line's value in
    // place of an earlier one's.
    for (std::size_t i = 0; i < lines.Lines.size(); ++i) {
        const auto nonEmpty = [&](const std::optional<SourceKeyLines::Value>& value) {
            return value && value->End > value->Begin;
        };
        if (nonEmpty(lines.KeyName) && nonEmpty(lines.Version)) break;
        if (auto value = ValueOf(lines.Lines[i].Bytes, kKeyNameTag, i)) lines.KeyName = value;
        if (auto value = ValueOf(lines.Lines[i].Bytes, kVersionTag, i)) lines.Version = value;
    }
    for (const std::size_t lineNumber : lines.Read.PairLines)
        lines.PairLines.push_back(lineNumber - 1);
    return lines;
}

SourceKeyBytes RewriteSourceKeyLines(const SourceKeyLines& lines, const SourceKeyText& key) {
    std::vector<SourceKeyPairText> old;
    old.reserve(lines.Read.Pairs.size());
    for (const CodePair& pair : lines.Read.Pairs)
        old.push_back({Utf8Of(pair.FromText), Utf8Of(pair.ToText)});
    const std::vector<PairStep> steps = PairSteps(old, key.Pairs);
    const std::string& lineEnd = lines.NewLineEnd;
    const bool fileIsCp1252 = lines.Read.Form.Encoding == SourceEncoding::Windows1252;
    // A key that comes to need quoted sides gets the tag after its header; from then on its
    // pair lines are written as the tag reads them, and a kept line that would read otherwise
    // is written anew.
    const bool hadTag = lines.Read.Form.QuotedSidesFrom > 0;
    const bool quoted = hadTag || std::any_of(key.Pairs.begin(), key.Pairs.end(), NeedsQuotedSides);
    const bool addTag = quoted && !hadTag;
    const bool nameChanged = key.KeyName != lines.Read.Header.KeyName;
    const bool versionChanged = key.Version != lines.Read.Header.Version;

    Output out(lineEnd);
    std::size_t step = 0;
    const auto writeInserts = [&] {
        while (step < steps.size() && steps[step].Kind == Step::Insert) {
            out.Written(PairLineText(key.Pairs[steps[step].New], quoted));
            ++step;
        }
    };

    // A value the file lacks goes in at the top, the version after the name.
    const bool addName = nameChanged && !lines.KeyName;
    const bool addVersion = versionChanged && !lines.Version;
    if (addName) out.Written("[keyname=" + key.KeyName + "]");
    if (addVersion && !lines.KeyName) out.Written("[version=" + key.Version + "]");
    // The tag goes after the last header value line, or at the top when there is none.
    std::optional<std::size_t> tagAfter;
    if (lines.KeyName || lines.Version) {
        tagAfter = std::max(lines.KeyName ? lines.KeyName->Line : 0,
                            lines.Version ? lines.Version->Line : 0);
    }
    if (addTag && !tagAfter) out.Written(std::string(kQuotedSidesTag));

    // New pairs after the last pair line, or after the header when there is none.
    std::optional<std::size_t> lastPairsLine;
    if (!lines.PairLines.empty()) {
        lastPairsLine = lines.PairLines.back();
    } else if (lines.KeyName || lines.Version) {
        lastPairsLine = std::max(lines.KeyName ? lines.KeyName->Line : 0,
                                 lines.Version ? lines.Version->Line : 0);
    }

    std::size_t nextPair = 0;
    for (std::size_t i = 0; i < lines.Lines.size(); ++i) {
        const SourceKeyLines::Line& line = lines.Lines[i];
        if (nextPair < lines.PairLines.size() && lines.PairLines[nextPair] == i) {
            writeInserts();
            // The step of this old pair: kept or deleted.
            if (step < steps.size() && steps[step].Kind == Step::Keep) {
                const SourceKeyPairText& pair = old[steps[step].Old];
                if (addTag && !ReadsTheSameQuoted(line, fileIsCp1252, pair)) {
                    out.Written(PairLineText(pair, true));
                } else {
                    out.Kept(line);
                }
            }
            ++step;
            ++nextPair;
        } else if (nameChanged && lines.KeyName && lines.KeyName->Line == i) {
            out.Spliced(line, lines.KeyName->Begin, lines.KeyName->End, key.KeyName);
        } else if (versionChanged && lines.Version && lines.Version->Line == i) {
            out.Spliced(line, lines.Version->Begin, lines.Version->End, key.Version);
        } else {
            out.Kept(line);
        }
        if (addVersion && lines.KeyName && lines.KeyName->Line == i) {
            out.Written("[version=" + key.Version + "]");
        }
        if (addTag && tagAfter == i) out.Written(std::string(kQuotedSidesTag));
        if (lastPairsLine == i) writeInserts();
    }
    writeInserts();
    return out.Bytes(lines.Mark, fileIsCp1252);
}

}  // namespace glyphix
