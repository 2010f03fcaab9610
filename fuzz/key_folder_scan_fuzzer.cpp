// Arbitrary key folders: the input lays out files of any name, kind and content, and the scans
// that list the folder's keys must end, list only what a directory search finds, in its order,
// and list every whole key that we wrote with the name we gave it.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/directory_search.h"
#include "core/key_entry.h"
#include "core/key_scan.h"
#include "fuzz_check.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// Reads the input a byte, a short text or a count at a time; past its end, zeros.
class InputReader {
public:
    explicit InputReader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return bytes_.empty(); }

    unsigned char Byte() {
        if (bytes_.empty()) return 0;
        const auto byte = static_cast<unsigned char>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }

    std::string Text(std::size_t most) {
        const std::size_t length = std::min<std::size_t>(Byte() % (most + 1), bytes_.size());
        std::string text(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return text;
    }

private:
    std::string_view bytes_;
};

// A file name of the input's bytes, made usable: no '/' or NUL, never "." or "..".
std::string FileName(InputReader& input) {
    std::string name = input.Text(24);
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    constexpr std::string_view kSuffixes[] = {".dek", ".DEK", ".eky", ".EkY", "", ".dek.bak"};
    name += kSuffixes[input.Byte() % std::size(kSuffixes)];
    if (name.empty() || name == "." || name == "..") name = "x" + name;
    return name;
}

struct Written {
    std::string FileName;
    std::string KeyName;
};

// Lays out one entry of the input in folder; a whole compiled key we wrote goes to keys.
void AddEntry(InputReader& input, const fs::path& folder, std::vector<Written>& keys) {
    const unsigned char kind = input.Byte() % 7;
    const std::string name = FileName(input);
    const fs::path path = folder / name;
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::not_found) return;
    switch (kind) {
        case 0: {  // a compiled key of ours
            const std::string keyName = input.Text(12);
            const std::string version = input.Text(6);
            std::vector<glyphix::CodePair> pairs;
            for (unsigned count = input.Byte() % 4 + 1; count > 0; --count)
                pairs.push_back({glyphix::Cp1252ToUtf32(input.Text(4) + "p"),
                                 glyphix::Cp1252ToUtf32(input.Text(4))});
            const glyphix::Result<glyphix::CompiledKey> key =
                glyphix::BuildCompiledKey(keyName, version, pairs);
            if (!key || !glyphix::WriteCompiledKey(path, *key)) return;
            keys.push_back({name, keyName});
            return;
        }
        case 1:  // a compiled key cut short or with bytes of the input in its place
        {
            const glyphix::Result<glyphix::CompiledKey> key =
                glyphix::BuildCompiledKey(input.Text(8), "", {{U"a", U"b"}});
            if (!key) return;
            std::string bytes = glyphix::SerializeCompiledKey(*key);
            bytes.resize(std::min<std::size_t>(bytes.size(), input.Byte()));
            bytes += input.Text(32);
            glyphix::testing::WriteFileBytes(path, bytes);
            return;
        }
        case 2:  // any bytes, a source key or not
            glyphix::testing::WriteFileBytes(path, input.Text(200));
            return;
        case 3:
            fs::create_directory(path, error);
            return;
        case 4:  // a link to an entry that may or may not be there
            fs::create_symlink(FileName(input), path, error);
            return;
        case 5:
            ::mkfifo(path.c_str(), 0600);
            return;
        default:  // a file of zeros after its bytes, up to 16 MB (sparse, so it costs no disk)
            glyphix::testing::WriteFileBytes(path, input.Text(40));
            fs::resize_file(path, std::uintmax_t{input.Byte()} << 16, error);
            return;
    }
}

void CheckListing(const fs::path& folder, const std::vector<glyphix::KeyEntry>& entries,
                  std::string_view suffix) {
    const std::vector<std::string> found = glyphix::FindFilesEndingWith(folder, suffix);
    std::size_t at = 0;
    for (const glyphix::KeyEntry& entry : entries) {
        GLYPHIX_FUZZ_CHECK(!entry.KeyName.empty());
        // In the directory search's order, and only what it finds.
        while (at < found.size() && found[at] != entry.FileName)
            ++at;
        GLYPHIX_FUZZ_CHECK(at < found.size());
        ++at;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glyphix::testing::TempDirectory directory("fuzz-folder");
    const fs::path& folder = directory.Path();
    InputReader input(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<Written> keys;
    for (int entries = 0; entries < 12 && !input.AtEnd(); ++entries)
        AddEntry(input, folder, keys);

    const std::vector<glyphix::KeyEntry> compiled = glyphix::ScanCompiledKeys(folder);
    const std::vector<glyphix::KeyEntry> sources = glyphix::ScanSourceKeys(folder);
    CheckListing(folder, compiled, glyphix::kCompiledKeySuffix);
    CheckListing(folder, sources, glyphix::kSourceKeySuffix);

    // Every key we wrote whole under a name the search finds is listed by the name we gave it.
    for (const Written& key : keys) {
        const std::vector<std::string> found =
            glyphix::FindFilesEndingWith(folder, glyphix::kCompiledKeySuffix);
        if (key.KeyName.empty() ||
            std::find(found.begin(), found.end(), key.FileName) == found.end()) {
            continue;
        }
        GLYPHIX_FUZZ_CHECK(
            std::any_of(compiled.begin(), compiled.end(), [&key](const glyphix::KeyEntry& entry) {
                return entry.FileName == key.FileName && entry.KeyName == key.KeyName;
            }));
    }
    return 0;
}
