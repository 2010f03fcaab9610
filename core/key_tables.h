#pragma once

#include <vector>

#include "core/key_entry.h"
#include "keys/code_pair.h"

namespace glyphix {

// The compiled keys found by the last scan, one slot per listed key (one empty slot for none).
extern std::vector<KeyEntry> gKeyList;

// The pairs of the active key. No key is loaded while slot 0 has an empty FromText.
extern std::vector<CodePair> gCodePairs;

bool IsKeyLoaded();

}  // namespace glyphix
