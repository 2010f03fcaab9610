#pragma once

#include <vector>

#include "cli/context.h"
#include "cli/options.h"
#include "keys/code_pair.h"
#include "keys/result.h"

namespace glyphix::cli {

// The compiled key that --key or --file chooses, with its name and version.
struct ChosenKey {
    KeyHeader Header;
    std::vector<CodePair> Pairs;
};

// Reads the key of --key (by its name among the key folder's compiled keys, or as list shows
// it) or of --file. Refuses a name no key or more than one key has, and a damaged key, with a
// message that says which.
[[nodiscard]] Result<ChosenKey> ReadChosenKey(const Context& context, const Options& options);

}  // namespace glyphix::cli
