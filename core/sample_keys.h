#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "keys/result.h"

namespace glyphix {

// What RestoreSampleKeys did with each sample key, by key name, in the samples' order.
struct RestoredSamples {
    std::vector<std::string> Restored;  // copied into the key folder
    std::vector<std::string> Kept;      // the folder has a key of that name or file: left alone
};

// Brings back into keyFolder the sample keys of sampleFolder (each compiled key with its source
// key beside it) that it lacks. A sample is left out when the folder holds a file of either of
// its names, or a compiled key of its key name: a user's own key, or a sample they changed, is
// never replaced, and the key list never shows a name twice. Fails when sampleFolder holds no
// sample keys, or a copy fails (what was copied before stays).
[[nodiscard]] Result<RestoredSamples> RestoreSampleKeys(const std::filesystem::path& keyFolder,
                                                        const std::filesystem::path& sampleFolder);

// RestoreSampleKeys, told as the window tells it: one line a sample, those restored first
// ("Sample Key Restored: Leet"), or why nothing could be restored, as a sentence.
std::string RestoreSampleKeysMessage(const std::filesystem::path& keyFolder,
                                     const std::filesystem::path& sampleFolder);

}  // namespace glyphix
