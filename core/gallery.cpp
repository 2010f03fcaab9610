#include "core/gallery.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/directory_search.h"
#include "core/key_compiler.h"
#include "core/key_scan.h"
#include "core/messages.h"
#include "keys/ascii_case.h"
#include "keys/charset.h"
#include "keys/file_handle.h"
#include "keys/source_key.h"
#include "keys/system_file.h"
#include "keys/utf8_path.h"

namespace glyphix {

namespace fs = std::filesystem;

namespace {

// A gallery key is a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t kMaxGalleryFileBytes = std::size_t{1} << 20;

Result<std::string> ReadSmallFile(const fs::path& path) {
    UniqueFd fd(OpenForReading(path));
    if (!fd.IsOpen()) return SystemError("open", path, errno);
    FileStatus status;
    if (!ReadFileStatus(fd.Get(), status)) return SystemError("read", path, errno);
    if (status.Kind != FileKind::Regular) return Error{path.string() + " is not a file"};
    std::string bytes;
    std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return SystemError("read", path, errno);
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        if (bytes.size() > kMaxGalleryFileBytes) return Error{path.string() + " is too large"};
    }
    return bytes;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return LowerAscii(a) == LowerAscii(b);
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The lines of a file in any of the line ends, without them.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

// The value of a header line "[tag=value]" of the file, as the header reader reads its tags:
// trimmed, one closing bracket dropped.
std::string TagValue(const std::vector<std::string_view>& lines, std::string_view tag) {
    for (std::string_view line : lines) {
        if (line.size() < tag.size() + 2 || line.front() != '[') continue;
        if (!EqualsIgnoringCase(line.substr(1, tag.size()), tag) || line[tag.size() + 1] != '=') {
            continue;
        }
        std::string_view value = TrimSpaces(line.substr(tag.size() + 2));
        if (value.ends_with(']')) value.remove_suffix(1);
        return std::string(value);
    }
    return {};
}

// The file names of the key folder, for a comparison with letter case ignored, as the key lists
// find files.
bool FolderHoldsFile(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& held) { return EqualsIgnoringCase(held, name); });
}

std::vector<std::string> FolderFileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// A file stem for a key name: the name with what a file name can't hold, or what would cut the
// compiled key's name short ('.'), replaced by '-'.
std::string FileStemFor(std::string_view keyName) {
    std::string stem;
    for (const char c : keyName) {
        const auto byte = static_cast<unsigned char>(c);
        stem.push_back(c == '/' || c == '.' || c == '\\' || byte < 0x20 || byte == 0x7F ? '-' : c);
    }
    return stem;
}

struct Place {
    std::string SourceFileName;
    std::string CompiledFileName;
};

// What in the key folder keeps a key of this name and these files from being added, in words,
// or nothing.
std::optional<std::string> TakenBy(const fs::path& keyFolder, const std::string& keyName,
                                   const Place& place) {
    for (const std::vector<KeyEntry>& entries :
         {ScanSourceKeys(keyFolder), ScanCompiledKeys(keyFolder)}) {
        for (const KeyEntry& entry : entries) {
            if (entry.KeyName == keyName) return GalleryKeyNameHeldReason(keyName, entry.FileName);
        }
    }
    const std::vector<std::string> names = FolderFileNames(keyFolder);
    for (const std::string* name : {&place.SourceFileName, &place.CompiledFileName}) {
        if (FolderHoldsFile(names, *name)) return GalleryFileHeldReason(*name);
    }
    return std::nullopt;
}

Place PlaceFor(const GalleryKey& key, const std::string& keyName, bool renamed) {
    const std::string source = renamed ? FileStemFor(keyName) + ".eky" : key.FileName;
    return {source, CompiledFileName(source)};
}

// The gallery file's bytes with its key name line naming keyName. A Windows-1252 file becomes
// UTF-8 first when the name needs it, so that the file reads as one encoding.
std::string Renamed(std::string bytes, const std::string& keyName) {
    const bool asciiName = std::all_of(keyName.begin(), keyName.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!asciiName && DetectEncoding(bytes) == SourceEncoding::Windows1252) {
        bytes = Cp1252ToUtf8(bytes);
    }
    const std::string line = "[keyname=" + keyName + "]";
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string_view text = std::string_view(bytes).substr(start, end - start);
        if (text.size() >= 9 && text.front() == '[' &&
            EqualsIgnoringCase(text.substr(0, 9), "[keyname=")) {
            return bytes.replace(start, end - start, line);
        }
        start = end + 1;
    }
    // Every gallery key has a name line; one without gets it at the top.
    return line + "\n" + bytes;
}

// Writes bytes as a new file at path, which must not exist yet; never replaces or follows a
// link, and leaves no file behind when it fails.
Result<void> WriteNewFile(const fs::path& path, std::string_view bytes) {
    UniqueFd fd(CreateNewFile(path));
    if (!fd.IsOpen()) return SystemError("create", path, errno);
    int error = WriteAllTo(fd.Get(), bytes);
    if (error == 0 && !SyncFile(fd.Get())) error = errno;
    if (fd.Close() != 0 && error == 0) error = errno;
    if (error != 0) {
        std::error_code ignored;
        fs::remove(path, ignored);
        return SystemError("write", path, error);
    }
    return {};
}

bool ValidKeyName(std::string_view name) {
    return !name.empty() && name.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

fs::path GalleryFolder(KeyFolderLayout layout, const fs::path& executableDirectory) {
    if (layout == KeyFolderLayout::System) return SampleKeyFolder(executableDirectory) / "gallery";
    return executableDirectory / "gallery";
}

std::vector<GalleryKey> ListGallery(const fs::path& folder) {
    std::vector<GalleryKey> keys;
    for (const std::string& name : FindFilesEndingWith(folder, ".eky")) {
        Result<std::string> bytes = ReadSmallFile(folder / PathFromUtf8(name));
        if (!bytes) continue;
        const SourceKeyHeader header = ParseSourceKeyHeader(*bytes);
        if (header.Header.KeyName.empty()) continue;
        const std::string text = DetectEncoding(*bytes) == SourceEncoding::Windows1252
                                     ? Cp1252ToUtf8(*bytes)
                                     : std::move(*bytes);
        const std::vector<std::string_view> lines = Lines(text);
        keys.push_back({name, header.Header.KeyName, header.Header.Version,
                        TagValue(lines, "source"), TagValue(lines, "description")});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const GalleryKey& a, const GalleryKey& b) {
        return LowerAscii(a.KeyName) < LowerAscii(b.KeyName);
    });
    return keys;
}

const GalleryKey* FindGalleryKey(const std::vector<GalleryKey>& keys, const std::string& name) {
    for (const GalleryKey& key : keys) {
        if (key.KeyName == name) return &key;
    }
    for (const GalleryKey& key : keys) {
        const std::string stem = key.FileName.substr(0, key.FileName.size() - 4);
        if (EqualsIgnoringCase(key.KeyName, name) || EqualsIgnoringCase(key.FileName, name) ||
            EqualsIgnoringCase(stem, name)) {
            return &key;
        }
    }
    return nullptr;
}

GalleryAddOutcome AddGalleryKey(const GalleryKey& key, const fs::path& galleryFolder,
                                const fs::path& keyFolder,
                                const std::optional<std::string>& newName, GalleryCopyKind kind) {
    GalleryAddOutcome outcome;
    const std::string keyName = newName ? std::string(TrimSpaces(*newName)) : key.KeyName;
    const bool renamed = keyName != key.KeyName;
    outcome.KeyName = keyName;
    if (!ValidKeyName(keyName)) {
        outcome.Status = GalleryAddStatus::BadName;
        outcome.Message = GalleryBadNameMessage();
        return outcome;
    }
    const Place place = PlaceFor(key, keyName, renamed);
    outcome.SourceFileName = place.SourceFileName;
    outcome.CompiledFileName = place.CompiledFileName;

    if (std::optional<std::string> taken = TakenBy(keyFolder, keyName, place)) {
        outcome.Status = GalleryAddStatus::NameTaken;
        for (int number = 2; outcome.FreeName.empty(); ++number) {
            const std::string candidate = keyName + " " + std::to_string(number);
            if (!TakenBy(keyFolder, candidate, PlaceFor(key, candidate, true))) {
                outcome.FreeName = candidate;
            }
        }
        outcome.Message = GalleryNameTakenMessage(*taken, outcome.FreeName);
        return outcome;
    }

    const fs::path galleryFile = galleryFolder / PathFromUtf8(key.FileName);
    Result<std::string> bytes = ReadSmallFile(galleryFile);
    if (!bytes) {
        outcome.Message = FileErrorMessage(bytes.error());
        return outcome;
    }
    const fs::path copy = keyFolder / PathFromUtf8(place.SourceFileName);
    if (Result<void> written =
            WriteNewFile(copy, renamed ? Renamed(std::move(*bytes), keyName) : std::move(*bytes));
        !written) {
        outcome.Message = FileErrorMessage(written.error());
        return outcome;
    }
    if (kind == GalleryCopyKind::CopyOnly) {
        outcome.Status = GalleryAddStatus::Added;
        outcome.Message = GalleryKeyCopiedMessage(keyName, place.SourceFileName);
        return outcome;
    }
    const CompileOutcome compiled =
        CompileSourceKey(copy, KeyHeader{keyName, key.Version}, keyFolder);
    if (!compiled.Created()) {
        // Half an add would block the next try with a name clash of its own making.
        std::error_code ignored;
        fs::remove(copy, ignored);
        outcome.Status = GalleryAddStatus::NotCompiled;
        outcome.Message = compiled.Message;
        return outcome;
    }
    outcome.Status = GalleryAddStatus::Added;
    outcome.Message = GalleryKeyAddedMessage(keyName, place.SourceFileName, place.CompiledFileName);
    return outcome;
}

}  // namespace glyphix
