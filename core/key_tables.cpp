/*
 * Defines the shared key tables and restores their starting state, in which each holds one empty
 * slot.
 */
#include "core/key_tables.h"

namespace glyphix {

std::vector<KeyEntry> gKeyList = EmptyTable<KeyEntry>();
std::vector<CodePair> gCodePairs = EmptyTable<CodePair>();

bool IsKeyLoaded() {
    return !IsEmptyTable(gCodePairs);
}

void ResetKeyTables() {
    gKeyList = EmptyTable<KeyEntry>();
    gCodePairs = EmptyTable<CodePair>();
}

}  // namespace glyphix
