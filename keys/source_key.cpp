#include "keys/source_key.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "keys/file_handle.h"
#include "keys/key_table.h"

namespace glyphix {
namespace {

// The lines of a text held in memory.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    bool Next(std::string& line) {
        if (position_ >= text_.size()) return false;
        const std::size_t end = text_.find('\r', position_);
        if (end == std::string_view::npos) {
            line.assign(text_.substr(position_));
            position_ = text_.size();
            return true;
        }
        line.assign(text_.substr(position_, end - position_));
        position_ = end + 1;
        if (position_ < text_.size() && text_[position_] == '\n') ++position_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The lines of an open file, read as they are asked for.
class FileLines {
public:
    explicit FileLines(std::FILE* file) : file_(file) {}

    bool Next(std::string& line) {
        line.clear();
        int c = std::getc(file_);
        if (c == EOF) {
            NoteReadError();
            return false;
        }
        while (c != EOF) {
            if (c == '\r') {
                const int next = std::getc(file_);
                if (next != '\n' && next != EOF) std::ungetc(next, file_);
                return true;
            }
            line.push_back(static_cast<char>(c));
            c = std::getc(file_);
        }
        NoteReadError();
        return true;
    }

    // The operating system's error of a failed read, 0 while none failed.
    int ReadError() const { return readError_; }

private:
    void NoteReadError() {
        if (readError_ == 0 && std::ferror(file_)) readError_ = errno != 0 ? errno : EIO;
    }

    std::FILE* file_;
    int readError_ = 0;
};

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Only the ASCII letters matter: the tags are ASCII, and no other character of the 8-bit set
// lower-cases to one of them.
std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Sets value from a line that holds tag (lower case) followed somewhere by "="; leaves it alone
// otherwise.
void TakeTaggedValue(std::string_view line, std::string_view lowerLine, std::string_view tag,
                     std::string& value) {
    const std::size_t tagAt = lowerLine.find(tag);
    if (tagAt == std::string_view::npos) return;
    const std::size_t equalsAt = line.find('=', tagAt);
    if (equalsAt == std::string_view::npos) return;
    std::string_view taken = TrimSpaces(line.substr(equalsAt + 1));
    // Trimmed first, so a space before the closing bracket stays part of the value.
    if (!taken.empty() && taken.back() == ']') taken.remove_suffix(1);
    value.assign(taken);
}

template <class Lines>
KeyHeader HeaderFromLines(Lines& lines) {
    KeyHeader header;
    std::string line;
    while (lines.Next(line)) {
        const std::string lower = LowerAscii(line);
        TakeTaggedValue(line, lower, "[keyname", header.KeyName);
        TakeTaggedValue(line, lower, "[version", header.Version);
        if (!header.KeyName.empty() && !header.Version.empty()) break;
    }
    return header;
}

template <class Lines>
std::vector<CodePair> PairsFromLines(Lines& lines) {
    std::vector<CodePair> pairs = EmptyTable<CodePair>();
    std::string line;
    while (lines.Next(line)) {
        if (!line.empty() && line.front() == '[') continue;
        const std::size_t commaAt = line.find(',');
        if (commaAt == std::string::npos) continue;
        const std::string_view view(line);
        CodePair pair{std::string(TrimSpaces(view.substr(0, commaAt))),
                      std::string(TrimSpaces(view.substr(commaAt + 1)))};
        if (pair.FromText.empty()) continue;
        AddRecord(pairs, std::move(pair));
    }
    return pairs;
}

// Runs read over the lines of the file at path, reporting a file that can't be opened or read.
template <class Value, class Reader>
Result<Value> ReadLines(const std::filesystem::path& path, Reader read) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return SystemError("open", path, errno);
    FileLines lines(file.get());
    Value value = read(lines);
    if (lines.ReadError() != 0) return SystemError("read", path, lines.ReadError());
    return value;
}

}  // namespace

KeyHeader ParseSourceKeyHeader(std::string_view text) {
    TextLines lines(text);
    return HeaderFromLines(lines);
}

std::vector<CodePair> ParseSourceKeyPairs(std::string_view text) {
    TextLines lines(text);
    return PairsFromLines(lines);
}

Result<KeyHeader> ReadSourceKeyHeader(const std::filesystem::path& path) {
    return ReadLines<KeyHeader>(path, [](FileLines& lines) { return HeaderFromLines(lines); });
}

Result<std::vector<CodePair>> ReadSourceKeyPairs(const std::filesystem::path& path) {
    return ReadLines<std::vector<CodePair>>(path,
                                            [](FileLines& lines) { return PairsFromLines(lines); });
}

}  // namespace glyphix
