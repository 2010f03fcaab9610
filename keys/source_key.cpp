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

namespace glyphix {
namespace {

// What a character that Windows-1252 can't hold reads as, so that the rest of its line still
// reads; the readers report where it stood.
constexpr char kSubstitute = '?';

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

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

// A character of a line that reads as kSubstitute, at Position in the line's 8-bit text.
struct Substituted {
    std::size_t Position = 0;
    char32_t Character = 0;
    bool InvalidUtf8 = false;
};

// One line as 8-bit text, numbered from 1.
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
        if (const std::optional<unsigned char> byte = UnicodeToCp1252(character)) {
            line.Text.push_back(static_cast<char>(*byte));
        } else {
            line.Substitutes.push_back({line.Text.size(), character, false});
            line.Text.push_back(kSubstitute);
        }
        i += length;
    }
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
            line.Text.assign(raw);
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
        result_.Pairs.push_back(CodePair{text.substr(fromBegin, fromEnd - fromBegin),
                                         text.substr(toBegin, toEnd - toBegin)});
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

SourceKeyHeader HeaderOf(std::string_view bytes) {
    HeaderReading header;
    SourceForm form;
    ForEachLine(bytes, form, [&](const Line& line) { return header.Take(line); });
    return header.Value();
}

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
    return HeaderOf(bytes);
}

std::optional<SourceKeyHeader> ParseSettledSourceKeyHeader(std::string_view prefix) {
    // Only lines ended by a CR: the line after the last one may go on in the next bytes.
    const std::size_t lastCr = prefix.rfind('\r');
    if (lastCr == std::string_view::npos) return std::nullopt;
    const std::string_view settled = prefix.substr(0, lastCr + 1);
    if (!settled.starts_with(kUtf8ByteOrderMark) && !IsAscii(settled)) return std::nullopt;
    HeaderReading header;
    SourceForm form;
    ForEachLine(settled, form, [&](const Line& line) { return header.Take(line); });
    if (!header.Done()) return std::nullopt;
    return header.Value();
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
    std::optional<SourceKeyHeader> settled;
    Result<std::string> bytes = ReadBytes(path, [&](std::string_view sofar) {
        settled = ParseSettledSourceKeyHeader(sofar);
        return settled.has_value();
    });
    if (!bytes) return bytes.error();
    if (settled) return *settled;
    return HeaderOf(*bytes);
}

Result<SourceKeyPairs> ReadSourceKeyPairs(const std::filesystem::path& path) {
    Result<std::string> bytes = ReadBytes(path, [](std::string_view) { return false; });
    if (!bytes) return bytes.error();
    return ParseSourceKeyPairs(*bytes);
}

}  // namespace glyphix
