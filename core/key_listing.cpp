/*
 * Refills a list control from a key table, taking the row text from a cleaned copy of each record
 * while the table itself stays unchanged.
 */
#include "core/key_listing.h"

#include <cstdint>

#include "core/key_tables.h"
#include "core/listed_key_text.h"
#include "core/messages.h"
#include "core/platform.h"

namespace glyphix {

void ListKeyRecords(ListControl& list, const std::vector<KeyEntry>& table,
                    std::string (*entryText)(const KeyEntry&),
                    const std::function<void(int, const KeyEntry&)>& listed) {
    list.Clear();
    if (IsEmptyTable(table)) return;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A copy, so that the marks and cuts of ListedKeyText reach the row's text but neither the
        // table nor the record that listed receives.
        KeyEntry shown = table[i];
        shown.KeyName = ListedKeyText(shown.KeyName);
        shown.Version = ListedKeyText(shown.Version);
        std::string text = entryText(shown);
        if (shown.Damaged) text = DamagedEntryText(text, ListedKeyText(shown.FileName));
        list.AddItem(text);
        const int added = list.NewIndex();
        list.SetItemData(added, static_cast<std::int32_t>(i));
        if (listed) listed(added, table[i]);
    }
}

}  // namespace glyphix
