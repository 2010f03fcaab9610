#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/key_entry.h"

namespace glyphix {

class ListControl;

// Rebuilds list with one item per record of table, in order, none for an empty table: its text
// entryText(record) with the record's name and version as ListedKeyText shows them, marked with
// its file name when the record is Damaged, its item data the record's index, which is how a
// selected item finds its record again. listed, when given, runs after each item is added, with the
// item's list index and its record, before the next item is added.
void ListKeyRecords(ListControl& list, const std::vector<KeyEntry>& table,
                    std::string (*entryText)(const KeyEntry&),
                    const std::function<void(int, const KeyEntry&)>& listed = nullptr);

}  // namespace glyphix
