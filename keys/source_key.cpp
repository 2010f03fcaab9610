#include "keys/source_key.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "keys/ascii_case.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/file_handle.h"
#include "keys/key_code.h"
#include "keys/quoted_sides.h"
#include "keys/system_file.h"

namespace glyphix {

namespace {

// How a source key's bytes are to be read, decided on the whole file as its bytes come: the
// encoding (the mark, or valid UTF-8 with a multi-byte sequence) and the line ends (CR once a
// file holds one). Both readers read by the one decision, so they can't disagree.
class FormDecision {
public:
    void Take(std::string_view bytes) {
        if (start_.size() < kUtf8ByteOrderMark.size()) {
            start_ += bytes.substr(0, kUtf8ByteOrderMark.size() - start_.size());
        }
        if (!crSeen_) crSeen_ = bytes.find('\r') != std::string_view::npos;
        CheckUtf8(bytes, false);
    }

    void Finish() { CheckUtf8({}, true); }

    // Once true, no later byte can change either decision.
    bool Settled() const { return crSeen_ && (notUtf8_ || Marked()); }

    SourceEncoding Encoding() const {
        if (Marked()) return SourceEncoding::Utf8WithMark;
        return !notUtf8_ && multiByte_ ? SourceEncoding::Utf8 : SourceEncoding::Windows1252;
    }

    char LineEnd() const { return crSeen_ ? '\r' : '\n'; }

private:
    bool Marked() const { return start_ == kUtf8ByteOrderMark; }

    // A sequence cut off at the end of bytes waits for the next ones, unless the file ends there.
    void CheckUtf8(std::string_view bytes, bool last) {
        if (notUtf8_) return;
        std::string joined;
        if (!carry_.empty()) {
            joined = std::move(carry_);
            carry_.clear();
            joined += bytes;
            bytes = joined;
        }
        for (std::size_t i = 0; i < bytes.size();) {
            // ASCII eight bytes at a time: most of a file, and all of a sparse one.
            if (bytes.size() - i >= sizeof(std::uint64_t)) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes.data() + i, sizeof word);
                if ((word & 0x8080808080808080U) == 0) {
                    i += sizeof word;
                    continue;
                }
            }
            if (static_cast<unsigned char>(bytes[i]) < 0x80) {
                ++i;
                continue;
            }
            char32_t character = 0;
            const std::size_t length = DecodeUtf8Sequence(bytes, i, character);
            if (length == 0) {
                // No sequence is longer than 4 bytes.
                if (!last && bytes.size() - i < 4) {
                    carry_.assign(bytes.substr(i));
                    return;
                }
                notUtf8_ = true;
                return;
            }
            multiByte_ = true;
            i += length;
        }
    }

    // The first bytes, until there are enough to tell the mark.
    std::string start_;
    bool crSeen_ = false;
    bool notUtf8_ = false;
    bool multiByte_ = false;
    // The start of a multi-byte sequence that the bytes so far cut off.
    std::string carry_;
};

}  // namespace

SourceEncoding DetectEncoding(std::string_view bytes) {
    FormDecision decision;
    decision.Take(bytes);
    decision.Finish();
    return decision.Encoding();
}

namespace {

// What a character that a key can't hold reads as, so that the rest of its line still reads;
// the readers report where it stood.
constexpr char kSubstitute = '?';

// A character of a line that a key can't store, at Position in the line's UTF-8 text.
struct Substituted {
    std::size_t Position = 0;
    char32_t Character = 0;
    bool InvalidUtf8 = false;
};

// One line, or a part of one, as UTF-8 text; lines are numbered from 1.
struct Line {
    std::size_t Number = 0;
    std::string Text;
    std::vector<Substituted> Substitutes;

    UnstorableCharacter Unstorable(const Substituted& substitute) const {
        return {Number, substitute.Character, substitute.InvalidUtf8};
    }

    std::optional<UnstorableCharacter> FirstUnstorable() const {
        if (Substitutes.empty()) return std::nullopt;
        return Unstorable(Substitutes.front());
    }
};

void DecodeUtf8Line(std::string_view raw, Line& line) {
    for (std::size_t i = 0; i < raw.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8Sequence(raw, i, character);
        // Only a file with the mark can hold bytes that aren't UTF-8; each is one substitute.
        if (length == 0) {
            line.Substitutes.push_back(
                {line.Text.size(), static_cast<unsigned char>(raw[i]), true});
            line.Text.push_back(kSubstitute);
            ++i;
            continue;
        }
        if (!KeyCodeOf(character)) {
            line.Substitutes.push_back({line.Text.size(), character, false});
            line.Text.push_back(kSubstitute);
        } else {
            line.Text.append(raw.substr(i, length));
        }
        i += length;
    }
}

Line DecodeLine(std::string_view raw, std::size_t number, SourceEncoding encoding) {
    Line line;
    line.Number = number;
    if (encoding == SourceEncoding::Windows1252) {
        line.Text = Cp1252ToUtf8(raw);
    } else {
        DecodeUtf8Line(raw, line);
    }
    return line;
}

// Cuts a line's text after count characters, with the substitutes in what is left.
void CutToCharacters(Line& line, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < line.Text.size(); ++taken) {
        char32_t character = 0;
        at += std::max<std::size_t>(DecodeUtf8Sequence(line.Text, at, character), 1);
    }
    line.Text.resize(at);
    std::erase_if(line.Substitutes,
                  [at](const Substituted& substitute) { return substitute.Position >= at; });
}

// A pair's text as code points. Line texts are well-formed UTF-8: a byte that wasn't is a
// substitute already.
std::u32string PairText(std::string_view utf8) {
    std::u32string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t character = 0;
        i += std::max<std::size_t>(DecodeUtf8Sequence(utf8, i, character), 1);
        text.push_back(character);
    }
    return text;
}

// The range of text left after trimming spaces at both ends.
std::pair<std::size_t, std::size_t> Trimmed(std::string_view text, std::size_t begin,
                                            std::size_t end) {
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return {begin, end};
}

// The tags of the header lines, lower case. Both are ASCII, as are '[', ',', '=', ']' and the
// spaces trimmed around a value, and no byte of a multi-byte UTF-8 sequence or of a Windows-1252
// character outside ASCII is ASCII: each is found in a line's bytes exactly where it stands in
// its characters, whatever the encoding, so a line is sorted by its bytes as they pass and only
// what is kept of it is ever decoded.
constexpr std::string_view kKeyNameTag = "[keyname";
constexpr std::string_view kVersionTag = "[version";
constexpr std::size_t kTagLength = 8;
static_assert(kKeyNameTag.size() == kTagLength && kVersionTag.size() == kTagLength);
// The kinds of tag, as indices of kTags.
constexpr std::size_t kKeyName = 0;
constexpr std::size_t kVersion = 1;
constexpr std::size_t kTagKinds = 2;
constexpr std::array<std::string_view, kTagKinds> kTags{kKeyNameTag, kVersionTag};

bool IsTagAt(std::string_view text, std::size_t at, std::string_view tag) {
    if (text.size() - at < kTagLength) return false;
    return std::equal(tag.begin(), tag.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, char b) { return a == static_cast<char>(LowerAscii(b)); });
}

std::size_t FindTag(std::string_view text, std::string_view tag) {
    for (std::size_t at = text.find('['); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        if (IsTagAt(text, at, tag)) return at;
    }
    return std::string_view::npos;
}

// Where things stand in one line, as offsets in the source's bytes; the line's text is read
// from the source only for what a reader keeps of it.
struct LineShape {
    std::size_t Number = 0;
    // The line's bytes, its line end left out.
    std::uint64_t Begin = 0;
    std::uint64_t End = 0;
    bool StartsWithBracket = false;
    // Nothing but spaces in the line, and before its first comma.
    bool Blank = true;
    bool PlainSideBlank = true;
    std::optional<std::uint64_t> Comma;
    // Just after the first '=' that follows the first tag of each kind, and the first byte
    // after it that isn't a space.
    std::array<std::optional<std::uint64_t>, kTagKinds> ValueAt{};
    std::array<std::optional<std::uint64_t>, kTagKinds> ValueBegin{};
    // The last byte of the line that isn't a space, and whether it is ']'.
    std::optional<std::uint64_t> LastNonSpace;
    bool EndsWithBracket = false;
};

// Cuts bytes fed in pieces of any size into lines, by the line end decided for the file, and
// counts the line ends in form. A line costs what its shape holds, whatever its length.
class LineScanner {
public:
    // The first line starts at offset start.
    LineScanner(char lineEnd, std::uint64_t start, SourceForm& form)
        : lineEnd_(lineEnd), form_(form) {
        shape_.Begin = start;
    }

    // Takes the bytes at offset on from the last; visit(const LineShape&) is called at each
    // line end, and reading stops when it returns false (so does Feed).
    template <class Visit>
    bool Feed(std::string_view bytes, std::uint64_t offset, Visit& visit) {
        std::size_t position = 0;
        if (afterCr_ && !bytes.empty()) {
            afterCr_ = false;
            // The LF of a CR LF belongs to the line end before it.
            if (bytes.front() == '\n') {
                position = 1;
                ++form_.CrLfEnds;
            } else {
                ++form_.CrEnds;
            }
            shape_.Begin = offset + position;
        }
        while (position < bytes.size()) {
            const std::size_t end = bytes.find(lineEnd_, position);
            if (end == std::string_view::npos) {
                Add(bytes.substr(position), offset + position);
                return true;
            }
            Add(bytes.substr(position, end - position), offset + position);
            position = end + 1;
            if (lineEnd_ == '\n') {
                ++form_.LfEnds;
            } else if (position == bytes.size()) {
                afterCr_ = true;
            } else if (bytes[position] == '\n') {
                ++position;
                ++form_.CrLfEnds;
            } else {
                ++form_.CrEnds;
            }
            if (!EndLine(offset + end, offset + position, visit)) return false;
        }
        return true;
    }

    // The bytes ended at offset: a last line needs no line end.
    template <class Visit>
    void Finish(std::uint64_t offset, Visit& visit) {
        if (afterCr_) ++form_.CrEnds;
        if (started_) EndLine(offset, offset, visit);
    }

private:
    void Add(std::string_view part, std::uint64_t at) {
        if (part.empty()) return;
        if (!started_) {
            started_ = true;
            shape_.StartsWithBracket = part.front() == '[';
        }
        if (lineEnd_ == '\r') {
            form_.LfInLines += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
        }
        if (shape_.Blank) shape_.Blank = part.find_first_not_of(' ') == std::string_view::npos;
        if (const std::size_t last = part.find_last_not_of(' '); last != std::string_view::npos) {
            shape_.LastNonSpace = at + last;
            shape_.EndsWithBracket = part[last] == ']';
        }
        if (!shape_.Comma) {
            const std::size_t comma = part.find(',');
            if (shape_.PlainSideBlank) {
                shape_.PlainSideBlank =
                    part.substr(0, comma).find_first_not_of(' ') == std::string_view::npos;
            }
            if (comma != std::string_view::npos) shape_.Comma = at + comma;
        }
        for (std::size_t kind = 0; kind < kTagKinds; ++kind)
            FindValue(kind, part, at);
        tail_ += part.substr(part.size() - std::min(part.size(), kTagLength - 1));
        tail_.erase(0, tail_.size() - std::min(tail_.size(), kTagLength - 1));
    }

    void FindValue(std::size_t kind, std::string_view part, std::uint64_t at) {
        if (shape_.ValueAt[kind]) {
            FindValueBegin(kind, part, at, 0);
            return;
        }
        std::optional<std::uint64_t>& tagAt = tagAt_[kind];
        if (!tagAt) {
            // A tag may start in the few bytes held from before.
            std::string joined = tail_;
            joined += part.substr(0, std::min(part.size(), kTagLength - 1));
            if (const std::size_t found = FindTag(joined, kTags[kind]);
                found != std::string_view::npos) {
                tagAt = at - tail_.size() + found;
            } else if (const std::size_t inPart = FindTag(part, kTags[kind]);
                       inPart != std::string_view::npos) {
                tagAt = at + inPart;
            } else {
                return;
            }
        }
        // A tag holds no '=', so the one sought is in this part or a later one.
        const std::size_t from = *tagAt > at ? static_cast<std::size_t>(*tagAt - at) : 0;
        if (const std::size_t equals = part.find('=', from); equals != std::string_view::npos) {
            shape_.ValueAt[kind] = at + equals + 1;
            FindValueBegin(kind, part, at, equals + 1);
        }
    }

    void FindValueBegin(std::size_t kind, std::string_view part, std::uint64_t at,
                        std::size_t from) {
        if (shape_.ValueBegin[kind]) return;
        if (const std::size_t begin = part.find_first_not_of(' ', from);
            begin != std::string_view::npos) {
            shape_.ValueBegin[kind] = at + begin;
        }
    }

    template <class Visit>
    bool EndLine(std::uint64_t end, std::uint64_t next, Visit& visit) {
        shape_.Number = ++lines_;
        shape_.End = end;
        const bool goOn = visit(static_cast<const LineShape&>(shape_));
        shape_ = LineShape{};
        shape_.Begin = next;
        started_ = false;
        tail_.clear();
        tagAt_ = {};
        return goOn;
    }

    char lineEnd_;
    SourceForm& form_;
    bool afterCr_ = false;
    bool started_ = false;
    std::size_t lines_ = 0;
    LineShape shape_;
    // The last bytes of the line, which may start a tag.
    std::string tail_;
    std::array<std::optional<std::uint64_t>, kTagKinds> tagAt_{};
};

// The bytes of a source key held in memory.
class ViewBytes {
public:
    explicit ViewBytes(std::string_view bytes) : bytes_(bytes) {}

    // Calls take(bytes, offset) on the bytes from offset from on, in pieces, until it returns
    // false.
    template <class Take>
    Result<void> Stream(std::uint64_t from, Take take) {
        take(bytes_.substr(static_cast<std::size_t>(from)), from);
        return {};
    }

    Result<std::string> At(std::uint64_t begin, std::uint64_t end) const {
        return std::string(
            bytes_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
    }

private:
    std::string_view bytes_;
};

// The bytes of a source key file, read in pieces as they are wanted, so that a file costs what
// its readers keep of it, not its size.
class FileBytes {
public:
    // Small enough that even a short file comes in several pieces, which the fuzzer's inputs
    // reach.
    static constexpr std::size_t kPieceSize = std::size_t{16} * 1024;

    FileBytes(int fd, const std::filesystem::path& path) : fd_(fd), path_(path) {}

    template <class Take>
    Result<void> Stream(std::uint64_t from, Take take) {
        piece_.resize(kPieceSize);
        for (std::uint64_t offset = from;;) {
            const Result<std::size_t> got = ReadAt(offset, piece_.data(), piece_.size());
            if (!got) return got.error();
            if (*got == 0) return {};
            pieceOffset_ = offset;
            pieceSize_ = *got;
            if (!take(std::string_view(piece_.data(), *got), offset)) return {};
            offset += *got;
        }
    }

    Result<std::string> At(std::uint64_t begin, std::uint64_t end) const {
        const auto length = static_cast<std::size_t>(end - begin);
        if (begin >= pieceOffset_ && end <= pieceOffset_ + pieceSize_) {
            return piece_.substr(static_cast<std::size_t>(begin - pieceOffset_), length);
        }
        std::string bytes(length, '\0');
        for (std::size_t had = 0; had < length;) {
            const Result<std::size_t> got = ReadAt(begin + had, bytes.data() + had, length - had);
            if (!got) return got.error();
            // Shorter than when its lines were found: it changed as it was read.
            if (*got == 0) return SystemError("read", path_, EIO);
            had += *got;
        }
        return bytes;
    }

private:
    Result<std::size_t> ReadAt(std::uint64_t offset, char* out, std::size_t size) const {
        for (;;) {
            const std::ptrdiff_t got = glyphix::ReadAt(fd_, out, size, offset);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return SystemError("read", path_, errno);
        }
    }

    int fd_;
    const std::filesystem::path& path_;
    std::string piece_;
    std::uint64_t pieceOffset_ = 0;
    std::size_t pieceSize_ = 0;
};

// The header reader's rules, one line at a time: the value of a line that holds a tag (in any
// case) followed somewhere by '=' is what follows the '=', trimmed of spaces, and then of one
// closing bracket. A later line replaces an earlier value until both are known. A header tag of
// another kind belongs here, beside these two. Of a value longer than any key holds, only the
// first kMaxHeaderCharacters + 1 characters are read: enough for the compile to refuse it,
// however long the line.
template <class Bytes>
class HeaderReading {
public:
    HeaderReading(const Bytes& bytes, SourceEncoding encoding)
        : bytes_(bytes), encoding_(encoding) {}

    // Reads the line's values; false once both are known, where reading stops.
    Result<bool> Take(const LineShape& line) {
        for (std::size_t kind = 0; kind < kTagKinds; ++kind) {
            if (!line.ValueAt[kind]) continue;
            std::string& text = kind == kKeyName ? result_.Header.KeyName : result_.Header.Version;
            unstorable_[kind].reset();
            // Only spaces after the '=': the empty value.
            if (!line.ValueBegin[kind]) {
                text.clear();
                continue;
            }
            const std::uint64_t begin = *line.ValueBegin[kind];
            std::uint64_t end = *line.LastNonSpace + 1;
            // Trimmed first, so a space before the closing bracket stays part of the value.
            if (line.EndsWithBracket && end > begin) --end;
            // No character takes more than 4 bytes.
            const std::uint64_t enough = std::uint64_t{4} * (kMaxHeaderCharacters + 1);
            const Result<std::string> raw = bytes_.At(begin, std::min(end, begin + enough));
            if (!raw) return raw.error();
            Line value = DecodeLine(*raw, line.Number, encoding_);
            if (end - begin > enough) CutToCharacters(value, kMaxHeaderCharacters + 1);
            text = std::move(value.Text);
            unstorable_[kind] = value.FirstUnstorable();
        }
        return !Done();
    }

    bool Done() const { return !result_.Header.KeyName.empty() && !result_.Header.Version.empty(); }

    SourceKeyHeader Value() const {
        SourceKeyHeader result = result_;
        result.Unstorable = unstorable_[kKeyName];
        const std::optional<UnstorableCharacter>& version = unstorable_[kVersion];
        if (version && (!result.Unstorable || version->Line < result.Unstorable->Line)) {
            result.Unstorable = version;
        }
        return result;
    }

private:
    const Bytes& bytes_;
    SourceEncoding encoding_;
    SourceKeyHeader result_;
    std::array<std::optional<UnstorableCharacter>, kTagKinds> unstorable_{};
};

// Longer header lines are never the quoted-sides tag, whatever spaces follow it, so a file of
// long header lines costs no more to read than before.
constexpr std::uint64_t kLongestQuotedSidesTagLine = 64;

// The pair reader's rules, one line at a time: a line that starts with '[' is a header line;
// one with a comma and something but spaces before it is a pair, its sides trimmed of spaces;
// any other line with text is skipped. Only a pair's line is read as text, in TakePair.
template <class Bytes>
class PairReading {
public:
    PairReading(const Bytes& bytes, SourceEncoding encoding) : bytes_(bytes), encoding_(encoding) {}

    Result<void> Take(const LineShape& line) {
        if (line.StartsWithBracket) {
            // Only a line of the tag's length can be the tag; no other header line is read.
            if (line.End - line.Begin > kLongestQuotedSidesTagLine) return {};
            const Result<std::string> raw = bytes_.At(line.Begin, line.End);
            if (!raw) return raw.error();
            if (IsQuotedSidesTag(*raw) && result_.Form.QuotedSidesFrom == 0) {
                result_.Form.QuotedSidesFrom = line.Number;
            }
            return {};
        }
        if (!line.Comma) {
            if (!line.Blank) Skip({line.Number, false});
            return {};
        }
        if (line.PlainSideBlank) {
            Skip({line.Number, true});
            return {};
        }
        // Counted, not kept, past what a key can hold: the key is refused either way.
        if (++result_.PairCount > kMaxPairsPerKey) {
            if (result_.FirstPairNotKeptLine == 0) result_.FirstPairNotKeptLine = line.Number;
            return {};
        }
        const Result<std::string> raw = bytes_.At(line.Begin, line.End);
        if (!raw) return raw.error();
        TakePair(DecodeLine(*raw, line.Number, encoding_));
        return {};
    }

    SourceKeyPairs& Value() { return result_; }

private:
    void TakePair(const Line& line) {
        if (result_.Form.QuotedSidesFrom != 0) {
            TakeQuotedPair(line);
            return;
        }
        const std::string& text = line.Text;
        const std::size_t commaAt = text.find(',');
        const auto [fromBegin, fromEnd] = Trimmed(text, 0, commaAt);
        const auto [toBegin, toEnd] = Trimmed(text, commaAt + 1, text.size());
        const std::string_view view(text);
        result_.Pairs.push_back(CodePair{PairText(view.substr(fromBegin, fromEnd - fromBegin)),
                                         PairText(view.substr(toBegin, toEnd - toBegin))});
        result_.PairLines.push_back(line.Number);
        // Trimming takes only spaces and the comma is ASCII, so every substitute is in the pair.
        if (!result_.Unstorable) result_.Unstorable = line.FirstUnstorable();
    }

    // A pair line after the tag, whose quoted sides keep their spaces and commas. Its quotes
    // and the comma between its sides are ASCII, so every substitute is in the pair.
    void TakeQuotedPair(const Line& line) {
        std::optional<QuotedPairText> pair = SplitQuotedPairLine(line.Text);
        if (!pair) {
            // "" before the comma: the plain side is empty.
            --result_.PairCount;
            Skip({line.Number, true});
            return;
        }
        result_.Pairs.push_back(CodePair{PairText(pair->FromText), PairText(pair->ToText)});
        result_.PairLines.push_back(line.Number);
        if (!result_.Unstorable) result_.Unstorable = line.FirstUnstorable();
    }

    // Keeps the first lines of each kind, so that one kind can't crowd out the other.
    void Skip(SkippedLine skipped) {
        ++result_.SkippedCount;
        std::size_t& kept = skipped.EmptyPlainSide ? keptEmptyPlainSides_ : keptWithoutComma_;
        if (kept < kMaxSkippedLinesKept) {
            ++kept;
            result_.Skipped.push_back(skipped);
        }
    }

    const Bytes& bytes_;
    SourceEncoding encoding_;
    std::size_t keptEmptyPlainSides_ = 0;
    std::size_t keptWithoutComma_ = 0;
    SourceKeyPairs result_;
};

// Decides the file's form on all of its bytes (no further than the decision can still change),
// then calls visit(const LineShape&, SourceEncoding) for each line until it returns a false or
// an error.
template <class Bytes, class Visit>
Result<SourceForm> ReadLines(Bytes& bytes, Visit visit) {
    FormDecision decision;
    if (Result<void> read = bytes.Stream(0,
                                         [&](std::string_view piece, std::uint64_t) {
                                             decision.Take(piece);
                                             return !decision.Settled();
                                         });
        !read) {
        return read.error();
    }
    decision.Finish();
    SourceForm form;
    form.Encoding = decision.Encoding();
    const std::uint64_t start =
        form.Encoding == SourceEncoding::Utf8WithMark ? kUtf8ByteOrderMark.size() : 0;

    LineScanner scanner(decision.LineEnd(), start, form);
    std::optional<Error> failed;
    bool stopped = false;
    auto onLine = [&](const LineShape& line) {
        Result<bool> goOn = visit(line, form.Encoding);
        if (!goOn) failed = goOn.error();
        stopped = !goOn || !*goOn;
        return !stopped;
    };
    std::uint64_t end = start;
    if (Result<void> read = bytes.Stream(start,
                                         [&](std::string_view piece, std::uint64_t offset) {
                                             end = offset + piece.size();
                                             return scanner.Feed(piece, offset, onLine);
                                         });
        !read) {
        return read.error();
    }
    if (!stopped) scanner.Finish(end, onLine);
    if (failed) return *failed;
    return form;
}

template <class Bytes>
Result<SourceKeyHeader> ReadHeader(Bytes& bytes) {
    std::optional<HeaderReading<Bytes>> header;
    const Result<SourceForm> form =
        ReadLines(bytes, [&](const LineShape& line, SourceEncoding encoding) {
            if (!header) header.emplace(bytes, encoding);
            return header->Take(line);
        });
    if (!form) return form.error();
    return header ? header->Value() : SourceKeyHeader{};
}

template <class Bytes>
Result<SourceKeyPairs> ReadPairs(Bytes& bytes) {
    std::optional<HeaderReading<Bytes>> header;
    std::optional<PairReading<Bytes>> pairs;
    const Result<SourceForm> form =
        ReadLines(bytes, [&](const LineShape& line, SourceEncoding encoding) -> Result<bool> {
            if (!header) {
                header.emplace(bytes, encoding);
                pairs.emplace(bytes, encoding);
            }
            if (!header->Done()) {
                if (Result<bool> taken = header->Take(line); !taken) return taken.error();
            }
            if (Result<void> taken = pairs->Take(line); !taken) return taken.error();
            return true;
        });
    if (!form) return form.error();
    SourceKeyPairs result;
    if (pairs) result = std::move(pairs->Value());
    const std::size_t quotedSidesFrom = result.Form.QuotedSidesFrom;
    result.Form = *form;
    result.Form.QuotedSidesFrom = quotedSidesFrom;
    if (header) {
        // The key name and version are stored too, as the header reader reads them.
        const SourceKeyHeader read = header->Value();
        result.Header = read.Header;
        if (read.Unstorable &&
            (!result.Unstorable || read.Unstorable->Line < result.Unstorable->Line)) {
            result.Unstorable = read.Unstorable;
        }
    }
    return result;
}

// Calls read(FileBytes&) on the source key at path. A pipe or a device would block the read or
// never end, and can't be read twice: it is refused without a read. A directory fails as it
// reads.
template <class Read>
auto WithSourceKeyFile(const std::filesystem::path& path, Read read)
    -> decltype(read(std::declval<FileBytes&>())) {
    const UniqueFd file(OpenForReading(path));
    // Where a folder can't be opened as a file (Windows), it fails as its reading would.
    if (!file) return SystemError(errno == EISDIR ? "read" : "open", path, errno);
    FileStatus status;
    if (!ReadFileStatus(file.Get(), status)) return SystemError("read", path, errno);
    if (status.Kind == FileKind::Other) {
        return Error{path.string() + " is not a file"};
    }
    FileBytes bytes(file.Get(), path);
    return read(bytes);
}

}  // namespace

SourceKeyHeader ParseSourceKeyHeader(std::string_view bytes) {
    ViewBytes view(bytes);
    return *ReadHeader(view);
}

SourceKeyPairs ParseSourceKeyPairs(std::string_view bytes) {
    ViewBytes view(bytes);
    return *ReadPairs(view);
}

Result<SourceKeyHeader> ReadSourceKeyHeader(const std::filesystem::path& path) {
    return WithSourceKeyFile(path, [](FileBytes& bytes) { return ReadHeader(bytes); });
}

Result<SourceKeyPairs> ReadSourceKeyPairs(const std::filesystem::path& path) {
    return WithSourceKeyFile(path, [](FileBytes& bytes) { return ReadPairs(bytes); });
}

}  // namespace glyphix
