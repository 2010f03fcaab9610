#include "keys/source_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

#include "keys/ascii_case.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/file_handle.h"
#include "keys/key_code.h"

namespace glyphix {

SourceEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) return SourceEncoding::Utf8WithMark;
    bool multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t character = 0;
        const std::size_t length = DecodeUtf8Sequence(bytes, i, character);
        if (length == 0) return SourceEncoding::Windows1252;
        multiByte = true;
        i += length;
    }
    return multiByte ? SourceEncoding::Utf8 : SourceEncoding::Windows1252;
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

// One line as UTF-8 text, numbered from 1.
struct Line {
    std::size_t Number = 0;
    std::string Text;
    std::vector<Substituted> Substitutes;

    UnstorableCharacter Unstorable(const Substituted& substitute) const {
        return {Number, substitute.Character, substitute.InvalidUtf8};
    }

    // The first substitute inside [begin, end) of the text.
    std::optional<UnstorableCharacter> FirstUnstorable(std::size_t begin, std::size_t end) const {
        for (const Substituted& substitute : Substitutes) {
            if (substitute.Position >= begin && substitute.Position < end) {
                return Unstorable(substitute);
            }
        }
        return std::nullopt;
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

// Calls visit(const Line&) for each line of bytes until it returns false, counting the line
// ends in form.
template <class Visit>
void ForEachLine(std::string_view bytes, SourceForm& form, Visit visit) {
    form = SourceForm{};
    form.Encoding = DetectEncoding(bytes);
    if (form.Encoding == SourceEncoding::Utf8WithMark)
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    const bool utf8 = form.Encoding != SourceEncoding::Windows1252;
    const char lineEnd = bytes.find('\r') != std::string_view::npos ? '\r' : '\n';

    Line line;
    std::size_t position = 0;
    while (position < bytes.size()) {
        const std::size_t end = std::min(bytes.find(lineEnd, position), bytes.size());
        const std::string_view raw = bytes.substr(position, end - position);
        position = end;
        if (position < bytes.size()) {
            ++position;
            if (lineEnd == '\n') {
                ++form.LfEnds;
            } else if (position < bytes.size() && bytes[position] == '\n') {
                ++position;
                ++form.CrLfEnds;
            } else {
                ++form.CrEnds;
            }
        }
        if (lineEnd == '\r') {
            form.LfInLines += static_cast<std::size_t>(std::count(raw.begin(), raw.end(), '\n'));
        }
        ++line.Number;
        line.Text.clear();
        line.Substitutes.clear();
        if (utf8) {
            DecodeUtf8Line(raw, line);
        } else {
            line.Text = Cp1252ToUtf8(raw);
        }
        if (!visit(line)) return;
    }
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

// The header reader's rules, one line at a time.
class HeaderReading {
public:
    // Reads the line; false once both values are known, where reading stops.
    bool Take(const Line& line) {
        const std::string lower = LowerAscii(line.Text);
        TakeTaggedValue(line, lower, "[keyname", result_.Header.KeyName, nameUnstorable_);
        TakeTaggedValue(line, lower, "[version", result_.Header.Version, versionUnstorable_);
        return !Done();
    }

    bool Done() const { return !result_.Header.KeyName.empty() && !result_.Header.Version.empty(); }

    SourceKeyHeader Value() const {
        SourceKeyHeader result = result_;
        result.Unstorable = nameUnstorable_;
        if (versionUnstorable_ &&
            (!result.Unstorable || versionUnstorable_->Line < result.Unstorable->Line)) {
            result.Unstorable = versionUnstorable_;
        }
        return result;
    }

private:
    // Sets value from a line that holds tag (lower case) followed somewhere by "="; leaves it
    // alone otherwise.
    static void TakeTaggedValue(const Line& line, std::string_view lowerLine, std::string_view tag,
                                std::string& value,
                                std::optional<UnstorableCharacter>& unstorable) {
        const std::size_t tagAt = lowerLine.find(tag);
        if (tagAt == std::string_view::npos) return;
        const std::size_t equalsAt = line.Text.find('=', tagAt);
        if (equalsAt == std::string::npos) return;
        auto [begin, end] = Trimmed(line.Text, equalsAt + 1, line.Text.size());
        // Trimmed first, so a space before the closing bracket stays part of the value.
        if (end > begin && line.Text[end - 1] == ']') --end;
        value.assign(line.Text, begin, end - begin);
        unstorable = line.FirstUnstorable(begin, end);
    }

    SourceKeyHeader result_;
    std::optional<UnstorableCharacter> nameUnstorable_;
    std::optional<UnstorableCharacter> versionUnstorable_;
};

// The pair reader's rules, one line at a time.
class PairReading {
public:
    void Take(const Line& line) {
        const std::string& text = line.Text;
        if (!text.empty() && text.front() == '[') return;
        const std::size_t commaAt = text.find(',');
        if (commaAt == std::string::npos) {
            if (text.find_first_not_of(' ') != std::string::npos) Skip({line.Number, false});
            return;
        }
        const auto [fromBegin, fromEnd] = Trimmed(text, 0, commaAt);
        if (fromBegin == fromEnd) {
            Skip({line.Number, true});
            return;
        }
        // Counted, not kept, past what a key can hold: the key is refused either way.
        if (++result_.PairCount > kMaxPairsPerKey) {
            if (result_.FirstPairNotKeptLine == 0) result_.FirstPairNotKeptLine = line.Number;
            return;
        }
        const auto [toBegin, toEnd] = Trimmed(text, commaAt + 1, text.size());
        const std::string_view view(text);
        result_.Pairs.push_back(CodePair{PairText(view.substr(fromBegin, fromEnd - fromBegin)),
                                         PairText(view.substr(toBegin, toEnd - toBegin))});
        result_.PairLines.push_back(line.Number);
        // Trimming takes only spaces and the comma is ASCII, so every substitute is in the pair.
        if (!result_.Unstorable && !line.Substitutes.empty()) {
            result_.Unstorable = line.Unstorable(line.Substitutes.front());
        }
    }

    SourceKeyPairs& Value() { return result_; }

private:
    // Keeps the first lines of each kind, so that one kind can't crowd out the other.
    void Skip(SkippedLine skipped) {
        ++result_.SkippedCount;
        std::size_t& kept = skipped.EmptyPlainSide ? keptEmptyPlainSides_ : keptWithoutComma_;
        if (kept < kMaxSkippedLinesKept) {
            ++kept;
            result_.Skipped.push_back(skipped);
        }
    }

    std::size_t keptEmptyPlainSides_ = 0;
    std::size_t keptWithoutComma_ = 0;

    SourceKeyPairs result_;
};

// A header value as it stands in the file, before its bytes are read as characters, and the
// line it is on.
struct RawValue {
    std::string Bytes;
    std::size_t Line = 0;
};

// The tags of the header lines, lower case. Both are ASCII, as are '=', ']' and the spaces
// trimmed around a value, and no byte of a multi-byte UTF-8 sequence is ASCII: a value is found
// in a line's bytes exactly where it stands in its characters, whatever the encoding.
constexpr std::string_view kKeyNameTag = "[keyname";
constexpr std::string_view kVersionTag = "[version";
constexpr std::size_t kTagLength = 8;
static_assert(kKeyNameTag.size() == kTagLength && kVersionTag.size() == kTagLength);

bool IsTagAt(std::string_view text, std::size_t at) {
    if (text.size() - at < kTagLength) return false;
    const std::string lower = LowerAscii(text.substr(at, kTagLength));
    return lower == kKeyNameTag || lower == kVersionTag;
}

// Where the first tag of either kind starts in text.
std::size_t FindTag(std::string_view text) {
    for (std::size_t at = text.find('['); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        if (IsTagAt(text, at)) return at;
    }
    return std::string_view::npos;
}

// The header reader's rules on lines of one kind of line end, fed in pieces of any size. Of a
// line only the part from its first tag on is held, so a long line without a tag costs nothing.
class HeaderLines {
public:
    explicit HeaderLines(char lineEnd) : lineEnd_(lineEnd) {}

    // Reads bytes on from where the last call stopped; the number of bytes taken up to the end
    // of the line on which both values became known, or npos when they are not known yet.
    std::size_t Take(std::string_view bytes) {
        std::size_t position = 0;
        if (afterCr_ && !bytes.empty()) {
            afterCr_ = false;
            // The LF of a CR LF belongs to the line end before it.
            if (bytes.front() == '\n') position = 1;
        }
        while (position < bytes.size()) {
            const std::size_t end = std::min(bytes.find(lineEnd_, position), bytes.size());
            AddToLine(bytes.substr(position, end - position));
            if (end == bytes.size()) return std::string_view::npos;
            position = end + 1;
            EndLine();
            if (lineEnd_ == '\r') {
                if (position == bytes.size()) {
                    afterCr_ = true;
                } else if (bytes[position] == '\n') {
                    ++position;
                }
            }
            if (Done()) return position;
        }
        return std::string_view::npos;
    }

    // The file ended: its last line needs no line end.
    void Finish() { EndLine(); }

    bool Done() const { return !keyName_.Bytes.empty() && !version_.Bytes.empty(); }
    const RawValue& KeyName() const { return keyName_; }
    const RawValue& Version() const { return version_; }

private:
    void AddToLine(std::string_view part) {
        if (tagFound_) {
            kept_ += part;
            return;
        }
        // A tag may start in the few bytes held from before.
        std::string joined = kept_;
        joined += part.substr(0, std::min(part.size(), kTagLength - 1));
        if (const std::size_t at = FindTag(joined); at != std::string_view::npos) {
            kept_ = joined.substr(at);
            kept_ += part.substr(std::min(part.size(), kTagLength - 1));
            tagFound_ = true;
            return;
        }
        if (const std::size_t at = FindTag(part); at != std::string_view::npos) {
            kept_.assign(part.substr(at));
            tagFound_ = true;
            return;
        }
        kept_ += part.substr(part.size() - std::min(part.size(), kTagLength - 1));
        kept_.erase(0, kept_.size() - std::min(kept_.size(), kTagLength - 1));
    }

    void EndLine() {
        if (tagFound_) {
            TakeTaggedValue(kKeyNameTag, keyName_);
            TakeTaggedValue(kVersionTag, version_);
        }
        ++line_;
        kept_.clear();
        tagFound_ = false;
    }

    // As HeaderReading's TakeTaggedValue, on the line's bytes from its first tag on.
    void TakeTaggedValue(std::string_view tag, RawValue& value) const {
        const std::string lower = LowerAscii(kept_);
        const std::size_t tagAt = lower.find(tag);
        if (tagAt == std::string::npos) return;
        const std::size_t equalsAt = kept_.find('=', tagAt);
        if (equalsAt == std::string::npos) return;
        auto [begin, end] = Trimmed(kept_, equalsAt + 1, kept_.size());
        if (end > begin && kept_[end - 1] == ']') --end;
        value.Bytes.assign(kept_, begin, end - begin);
        value.Line = line_ + 1;
    }

    char lineEnd_;
    bool afterCr_ = false;
    // Lines ended so far.
    std::size_t line_ = 0;
    // The current line from its first tag on, or its last bytes, which may start one.
    std::string kept_;
    bool tagFound_ = false;
    RawValue keyName_;
    RawValue version_;
};

// Reads a source key's header from its bytes as they come, and tells when the rest of the file
// can't change it, so that a file of any size costs its header lines. The encoding and the kind
// of line end are settled by the bytes up to the end of the header lines: before the first CR
// of a file, an LF ends a line, and once a CR has come the header is read as CR lines; the bytes
// read are UTF-8 when they start with the mark, or are UTF-8 and hold a multi-byte sequence.
// Where a file ends without both values, that is its whole content, as the pair reader reads it.
class HeaderScanner {
public:
    // Reads the next bytes of the file; false once the header is settled.
    bool Take(std::string_view bytes) {
        if (settled_) return false;
        if (start_.size() < kUtf8ByteOrderMark.size()) {
            const std::size_t wanted = kUtf8ByteOrderMark.size() - start_.size();
            start_ += bytes.substr(0, wanted);
            bytes.remove_prefix(std::min(bytes.size(), wanted));
            if (start_.size() < kUtf8ByteOrderMark.size()) return true;
            std::string_view first = start_;
            if (first == kUtf8ByteOrderMark) {
                mark_ = true;
                first = {};
            }
            if (!Read(first)) return false;
        }
        return Read(bytes);
    }

    SourceKeyHeader Finish() {
        if (!settled_) {
            // A file too short to hold the mark.
            if (start_.size() < kUtf8ByteOrderMark.size()) Read(start_);
            CheckUtf8({}, true);
            (crSeen_ ? crLines_ : lfLines_).Finish();
        }
        const HeaderLines& lines = crSeen_ ? crLines_ : lfLines_;
        const bool utf8 = mark_ || (!notUtf8_ && multiByte_);
        SourceKeyHeader result;
        std::optional<UnstorableCharacter> nameUnstorable;
        std::optional<UnstorableCharacter> versionUnstorable;
        Decode(lines.KeyName(), utf8, result.Header.KeyName, nameUnstorable);
        Decode(lines.Version(), utf8, result.Header.Version, versionUnstorable);
        result.Unstorable = nameUnstorable;
        if (versionUnstorable &&
            (!result.Unstorable || versionUnstorable->Line < result.Unstorable->Line)) {
            result.Unstorable = versionUnstorable;
        }
        return result;
    }

private:
    // Reads bytes that follow the mark; false once the header is settled.
    bool Read(std::string_view bytes) {
        std::size_t settledAt = std::string_view::npos;
        if (!crSeen_) {
            const std::size_t crAt = std::min(bytes.find('\r'), bytes.size());
            const std::string_view beforeCr = bytes.substr(0, crAt);
            settledAt = lfLines_.Take(beforeCr);
            if (settledAt == std::string_view::npos) {
                crLines_.Take(beforeCr);
                if (crAt < bytes.size()) {
                    crSeen_ = true;
                    const std::size_t taken = crLines_.Take(bytes.substr(crAt));
                    if (taken != std::string_view::npos) settledAt = crAt + taken;
                }
            }
        } else {
            settledAt = crLines_.Take(bytes);
        }
        if (settledAt == std::string_view::npos) {
            CheckUtf8(bytes, false);
            return true;
        }
        CheckUtf8(bytes.substr(0, settledAt), true);
        settled_ = true;
        return false;
    }

    // Follows whether the bytes read are UTF-8; a sequence cut off at the end of bytes waits for
    // the next ones, unless the reading ends there.
    void CheckUtf8(std::string_view bytes, bool last) {
        if (mark_ || notUtf8_) return;
        std::string joined;
        if (!carry_.empty()) {
            joined = std::move(carry_);
            carry_.clear();
            joined += bytes;
            bytes = joined;
        }
        for (std::size_t i = 0; i < bytes.size();) {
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

    static void Decode(const RawValue& raw, bool utf8, std::string& value,
                       std::optional<UnstorableCharacter>& unstorable) {
        Line line;
        line.Number = raw.Line;
        if (utf8) {
            DecodeUtf8Line(raw.Bytes, line);
        } else {
            line.Text = Cp1252ToUtf8(raw.Bytes);
        }
        value = std::move(line.Text);
        unstorable = line.FirstUnstorable(0, value.size());
    }

    // The first bytes, until there are enough to tell the mark.
    std::string start_;
    bool mark_ = false;
    bool settled_ = false;
    bool crSeen_ = false;
    bool notUtf8_ = false;
    bool multiByte_ = false;
    // The start of a multi-byte sequence that the bytes so far cut off.
    std::string carry_;
    HeaderLines lfLines_{'\n'};
    HeaderLines crLines_{'\r'};
};

// Reads the file at path in growing chunks, calling enough(bytesSoFar) after each; stops at the
// end of the file or once enough says so.
template <class Enough>
Result<std::string> ReadBytes(const std::filesystem::path& path, Enough enough) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) return SystemError("open", path, errno);
    std::string bytes;
    // Room for the whole file at once, so that a large one is never held twice while its
    // buffer grows.
    struct stat status {};
    if (::fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size) + 1);
    }
    // Doubling the chunk keeps the rescans of enough linear in the file's size in all.
    std::size_t chunk = std::size_t{16} * 1024;
    for (;;) {
        const std::size_t had = bytes.size();
        const std::size_t room = bytes.capacity() - had;
        const std::size_t want = room > 0 ? std::min(chunk, room) : chunk;
        bytes.resize(had + want);
        const ssize_t got = ::read(file.Get(), bytes.data() + had, want);
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(had);
                continue;
            }
            return SystemError("read", path, errno);
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0 || enough(std::string_view(bytes))) return bytes;
        chunk = std::min<std::size_t>(chunk * 2, std::size_t{16} << 20);
    }
}

}  // namespace

SourceKeyHeader ParseSourceKeyHeader(std::string_view bytes) {
    HeaderScanner scanner;
    scanner.Take(bytes);
    return scanner.Finish();
}

SourceKeyPairs ParseSourceKeyPairs(std::string_view bytes) {
    HeaderReading header;
    PairReading pairs;
    SourceKeyPairs& result = pairs.Value();
    ForEachLine(bytes, result.Form, [&](const Line& line) {
        if (!header.Done()) header.Take(line);
        pairs.Take(line);
        return true;
    });
    // The key name and version are stored too, as the header reader reads them.
    result.Header = header.Value().Header;
    const std::optional<UnstorableCharacter> inHeader = header.Value().Unstorable;
    if (inHeader && (!result.Unstorable || inHeader->Line < result.Unstorable->Line)) {
        result.Unstorable = inHeader;
    }
    return result;
}

Result<SourceKeyHeader> ReadSourceKeyHeader(const std::filesystem::path& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file) return SystemError("open", path, errno);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) return SystemError("read", path, errno);
    // A pipe or a device would block the read or never end; a directory fails as it reads.
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        return Error{path.string() + " is not a file"};
    }
    HeaderScanner scanner;
    std::string chunk(std::size_t{256} * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return SystemError("read", path, errno);
        }
        if (got == 0) break;
        if (!scanner.Take(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) break;
    }
    return scanner.Finish();
}

Result<SourceKeyPairs> ReadSourceKeyPairs(const std::filesystem::path& path) {
    Result<std::string> bytes = ReadBytes(path, [](std::string_view) { return false; });
    if (!bytes) return bytes.error();
    return ParseSourceKeyPairs(*bytes);
}

}  // namespace glyphix
