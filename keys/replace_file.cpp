#include "keys/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "keys/file_handle.h"
#include "keys/replacement_temporary.h"

// The parts of the file replacement that are the same on every system; the rest is in
// replace_file_posix.cpp and replace_file_windows.cpp.
namespace glyphix {
namespace {

namespace fs = std::filesystem;
using replacement::kMaxFileName;

constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
// What marks a temporary as ours, whatever file it was for: ".<name>.glyphix.XXXXXX". Earlier
// builds named them ".<name>.XXXXXX", which is only told from a user's own hidden file by the
// name of the file it was for.
constexpr std::string_view kTemporaryMark = ".glyphix.";

// The part of the target's name that its temporaries carry: all of it, unless that would make
// the temporary's name too long for the file system where the target's own name fits.
std::string_view TemporaryStem(std::string_view targetName) {
    return targetName.substr(
        0, std::min(targetName.size(), kMaxFileName - kSuffixLength - kTemporaryMark.size() - 1));
}
std::string_view EarlierTemporaryStem(std::string_view targetName) {
    return targetName.substr(0, std::min(targetName.size(), kMaxFileName - kSuffixLength - 2));
}

bool IsSuffix(std::string_view suffix) {
    return suffix.size() == kSuffixLength && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return kSuffixLetters.find(c) != std::string_view::npos;
           });
}

std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string suffix(kSuffixLength, '\0');
    for (char& c : suffix)
        c = kSuffixLetters[pick(device)];
    return suffix;
}

}  // namespace

namespace replacement {

std::string NewTemporaryName(std::string_view targetName) {
    // GCC 12 at -O3 warns that "." + a string may overlap itself: a false -Wrestrict in
    // GCC 12's view of libstdc++'s inlined operator+, fixed in later GCC; silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    return "." + std::string(TemporaryStem(targetName)) + std::string(kTemporaryMark) +
           RandomSuffix();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

}  // namespace replacement

bool IsReplacementTemporary(std::string_view name) {
    // A dot, at least one character of the name, the mark and the suffix.
    if (name.size() < 2 + kTemporaryMark.size() + kSuffixLength || name.front() != '.') {
        return false;
    }
    const std::size_t suffixAt = name.size() - kSuffixLength;
    return name.substr(suffixAt - kTemporaryMark.size(), kTemporaryMark.size()) == kTemporaryMark &&
           IsSuffix(name.substr(suffixAt));
}

bool IsReplacementTemporary(std::string_view name, std::string_view targetName) {
    const std::string_view stem = TemporaryStem(targetName);
    if (name.size() == 1 + stem.size() + kTemporaryMark.size() + kSuffixLength &&
        name.front() == '.' && name.substr(1, stem.size()) == stem &&
        IsReplacementTemporary(name)) {
        return true;
    }
    const std::string_view earlierStem = EarlierTemporaryStem(targetName);
    const std::size_t prefixLength = earlierStem.size() + 2;
    return name.size() == prefixLength + kSuffixLength && name.front() == '.' &&
           name.substr(1, earlierStem.size()) == earlierStem && name[prefixLength - 1] == '.' &&
           IsSuffix(name.substr(prefixLength));
}

Result<void> ReplacementBatch::Add(const fs::path& path, std::string_view bytes) {
    if (pending_.size() >= kGroupSize) return SystemError("open", path, EMFILE);
    Result<FileReplacement> replacement = FileReplacement::Begin(path);
    if (!replacement) return replacement.error();
    if (Result<void> written = replacement->Write(bytes); !written) return written;
    // The file system may start writing it out now, so that the syncs at Commit mostly wait
    // for writes already under way rather than start one each.
    if (!replacement->inPlace_) replacement->StartWritingOut();
    pending_.push_back(std::move(*replacement));
    return {};
}

std::vector<Result<void>> ReplacementBatch::Commit() {
    std::vector<Result<void>> results;
    results.reserve(pending_.size());
    // Every file is synced before any takes its name, so that each rename follows its own
    // contents to the disk; a file that fails its sync is removed and keeps its old key.
    std::vector<bool> synced;
    synced.reserve(pending_.size());
    for (FileReplacement& replacement : pending_) {
        Result<void> sound = replacement.inPlace_ ? Result<void>{} : replacement.SyncContents();
        synced.push_back(sound.has_value());
        results.push_back(std::move(sound));
    }
    for (std::size_t index = 0; index < pending_.size(); ++index) {
        if (synced[index]) results[index] = pending_[index].PutInPlace();
    }
    pending_.clear();
    return results;
}

Result<void> ReplaceFile(const fs::path& path, std::string_view bytes) {
    Result<FileReplacement> replacement = FileReplacement::Begin(path);
    if (!replacement) return replacement.error();
    if (Result<void> written = replacement->Write(bytes); !written) return written;
    return replacement->Commit();
}

}  // namespace glyphix
