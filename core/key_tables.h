#pragma once

#include <utility>
#include <vector>

#include "core/key_entry.h"
#include "keys/code_pair.h"

namespace glyphix {

// The program's key tables (gKeyList, gCodePairs and the Compile Key window's mRawKeyList) always
// hold at least one slot; a table whose slot 0 is empty counts as empty. Everything else,
// keys/ included, passes plain vectors, empty when there is nothing.

inline bool IsEmptySlot(const CodePair& pair) {
    return pair.FromText.empty();
}
inline bool IsEmptySlot(const KeyEntry& entry) {
    return entry.FileName.empty();
}

// A table of one empty slot.
template <class Record>
std::vector<Record> EmptyTable() {
    return std::vector<Record>(1);
}

template <class Record>
bool IsEmptyTable(const std::vector<Record>& table) {
    return table.empty() || IsEmptySlot(table.front());
}

// Fills slot 0 while the table is empty, otherwise appends a new last slot.
template <class Record>
void AddRecord(std::vector<Record>& table, Record record) {
    if (!table.empty() && IsEmptySlot(table.front())) {
        table.front() = std::move(record);
    } else {
        table.push_back(std::move(record));
    }
}

// The compiled keys found by the last scan, one slot per listed key (one empty slot for none).
extern std::vector<KeyEntry> gKeyList;

// The pairs of the active key. No key is loaded while slot 0 has an empty FromText.
extern std::vector<CodePair> gCodePairs;

bool IsKeyLoaded();

// Both tables as they are when the program starts: one empty slot each.
void ResetKeyTables();

}  // namespace glyphix
