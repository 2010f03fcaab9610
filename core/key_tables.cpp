#include "core/key_tables.h"

#include "keys/key_table.h"

namespace glyphix {

std::vector<KeyEntry> gKeyList = EmptyTable<KeyEntry>();
std::vector<CodePair> gCodePairs = EmptyTable<CodePair>();

bool IsKeyLoaded() { return !IsEmptyTable(gCodePairs); }

}  // namespace glyphix
