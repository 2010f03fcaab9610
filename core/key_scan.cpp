#include "core/key_scan.h"

#include <string>
#include <system_error>
#include <utility>

#include "core/directory_search.h"
#include "core/messages.h"
#include "keys/compiled_key.h"
#include "keys/source_key.h"
#include "keys/utf8_path.h"
#include "keys/wide_encoding.h"

namespace glyphix {

std::vector<KeyEntry> ScanCompiledKeys(const std::filesystem::path& directory,
                                       std::vector<LeftOutKeyFile>* leftOut) {
    std::vector<KeyEntry> entries;
    for (std::string& fileName : FindFilesEndingWith(directory, kCompiledKeySuffix)) {
        // Only keys that can be told apart by their names are offered. The header is read, and
        // the heads of the pairs, so a file of any size costs the folder no more than its heads
        // and one whose pairs the file doesn't hold is marked; a pair that doesn't decode is
        // reported when the key is loaded.
        const auto leaveOut = [&](std::string reason) {
            if (leftOut) leftOut->push_back({fileName, std::move(reason)});
        };
        const Result<CompiledKey> key = ReadCompiledKeyHeader(directory / PathFromUtf8(fileName));
        if (!key) {
            leaveOut(key.error().Message);
            continue;
        }
        Result<KeyHeader> header = DecodeKeyHeader(*key);
        if (!header) {
            leaveOut((directory / PathFromUtf8(fileName)).string() +
                     " is damaged: " + header.error().Message);
            continue;
        }
        if (header->KeyName.empty()) continue;
        const bool damaged = !HoldsWholeRecord(directory / PathFromUtf8(fileName));
        entries.push_back(KeyEntry{std::move(header->KeyName), std::move(header->Version),
                                   std::move(fileName), damaged});
    }
    return entries;
}

std::vector<KeyEntry> ScanSourceKeys(const std::filesystem::path& directory,
                                     std::vector<LeftOutKeyFile>* leftOut) {
    std::vector<KeyEntry> entries;
    for (std::string& fileName : FindFilesEndingWith(directory, kSourceKeySuffix)) {
        // A name with a character that a key can't hold is listed with '?' in its place; the
        // compile then says which character it was.
        Result<SourceKeyHeader> read = ReadSourceKeyHeader(directory / PathFromUtf8(fileName));
        if (!read) {
            if (leftOut != nullptr) {
                leftOut->push_back({fileName, FileErrorMessage(read.error())});
            }
            continue;
        }
        if (read->Header.KeyName.empty()) {
            if (leftOut == nullptr) continue;
            if (const std::optional<std::string_view> wide =
                    WideEncodingOfFile(directory / PathFromUtf8(fileName))) {
                leftOut->push_back(
                    {fileName, WideEncodingMessage(FullPathText(directory, fileName), *wide)});
            }
            continue;
        }
        entries.push_back(KeyEntry{std::move(read->Header.KeyName), std::move(read->Header.Version),
                                   std::move(fileName)});
    }
    return entries;
}

std::optional<Error> UnreadableKeyFolder(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::directory_iterator listing(directory, error);
    if (!error) return std::nullopt;
    return Error{KeyFolderUnreadableMessage(directory.string(), error.message())};
}

}  // namespace glyphix
