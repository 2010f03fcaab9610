/*
 * Restores sample keys in two layers. The lower one scans both folders for compiled keys, sorts
 * each sample into restored or kept, and copies the files of those restored. The upper one runs it
 * and turns either its lists or its error into text for the user.
 */
#include "core/sample_keys.h"

#include <algorithm>
#include <system_error>

#include "core/key_entry.h"
#include "core/key_folder.h"
#include "core/key_scan.h"
#include "core/messages.h"

namespace glyphix {

namespace fs = std::filesystem;

namespace {

// Whether anything is at path, a dangling link too.
bool Occupied(const fs::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself; following it would report a dangling link as
    // absent.
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

Result<RestoredSamples> RestoreSampleKeys(const fs::path& keyFolder, const fs::path& sampleFolder) {
    const std::vector<KeyEntry> samples = ScanCompiledKeys(sampleFolder);
    if (samples.empty()) return Error{NoSamplesToRestoreMessage(sampleFolder.string())};
    const std::vector<KeyEntry> present = ScanCompiledKeys(keyFolder);

    RestoredSamples outcome;
    for (const KeyEntry& sample : samples) {
        const fs::path compiled = sample.FileName;
        fs::path source = compiled;
        // Leet.dek gives Leet.eky, so both names of a sample come from its compiled file.
        source.replace_extension(".eky");
        const bool nameTaken =
            std::any_of(present.begin(), present.end(),
                        [&](const KeyEntry& entry) { return entry.KeyName == sample.KeyName; });
        if (nameTaken || Occupied(keyFolder / compiled) || Occupied(keyFolder / source)) {
            outcome.Kept.push_back(sample.KeyName);
            continue;
        }
        // The source goes first, so if its copy fails, no compiled key arrives without it.
        for (const fs::path& file : {source, compiled}) {
            // A sample that has no source key is restored from its compiled file alone.
            if (file == source && !Occupied(sampleFolder / source)) continue;
            if (Result<void> copied = CopyNewFile(sampleFolder / file, keyFolder / file); !copied) {
                return Error{
                    SampleNotCopiedReason((sampleFolder / file).string(), copied.error().Message)};
            }
        }
        outcome.Restored.push_back(sample.KeyName);
    }
    return outcome;
}

std::string RestoreSampleKeysMessage(const fs::path& keyFolder, const fs::path& sampleFolder) {
    const Result<RestoredSamples> restored = RestoreSampleKeys(keyFolder, sampleFolder);
    if (!restored) return FileErrorMessage(restored.error());
    std::string lines;
    for (const std::string& name : restored->Restored)
        lines += SampleRestoredMessage(name) + "\n";
    for (const std::string& name : restored->Kept)
        lines += SampleKeptMessage(name) + "\n";
    // Drops the line break after the last entry.
    if (!lines.empty()) lines.pop_back();
    return lines;
}

}  // namespace glyphix
