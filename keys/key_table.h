#pragma once

#include <utility>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix {

// Our key tables always hold at least one slot; a table whose slot 0 is empty counts as empty.
// A record type takes part by offering IsEmptySlot(const Record&).

inline bool IsEmptySlot(const CodePair& pair) { return pair.FromText.empty(); }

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
    if (table.empty()) {
        table.push_back(std::move(record));
    } else if (IsEmptySlot(table.front())) {
        table.front() = std::move(record);
    } else {
        table.push_back(std::move(record));
    }
}

}  // namespace glyphix
