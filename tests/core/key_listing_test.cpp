/*
 * Fills a fake list control through ListKeyRecords and checks what is left in it. The list is
 * cleared once, then each record adds an item whose text comes from the function passed in and
 * whose data is the record's index in the table. An optional callback runs after each item, with
 * the item's position and its record. Most of the checks start from a list with old content, so
 * that a missing clear would show.
 */
#include "core/key_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/key_tables.h"
#include "fakes.h"

namespace glyphix {
namespace {

using testing::FakeListControl;

std::string NameAndFile(const KeyEntry& entry) {
    return entry.KeyName + " in " + entry.FileName;
}

// A list that still shows what an earlier listing put in it.
FakeListControl StaleList() {
    // The data 7 and the selection at 0 are leftovers that the tests can tell from a new listing,
    // which gives data from 0 up and a selection of -1.
    FakeListControl list;
    list.AddItem("Gone in Gone.dek");
    list.SetItemData(0, 7);
    list.CurrentIndex = 0;
    return list;
}

TEST(KeyListing, OneItemPerRecordInOrderWithTheRecordIndexAsData) {
    const std::vector<KeyEntry> table = {
        {"Leet", "", "Leet.dek"}, {"My Key", "1.0", "My Key.dek"}, {"Old", "2", "oldek"}};
    FakeListControl list = StaleList();

    ListKeyRecords(list, table, NameAndFile);

    EXPECT_EQ(list.ClearCount, 1);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"Leet in Leet.dek", "My Key in My Key.dek",
                                                      "Old in oldek"}));
    EXPECT_EQ(list.Data(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(list.ListIndex(), -1);
    // Listing leaves the choice of a selection to its caller.
    EXPECT_TRUE(list.Selections.empty());
}

TEST(KeyListing, EmptyTableLeavesAnEmptyList) {
    // The program's tables hold one empty slot when empty; a plain empty vector counts as well.
    const struct {
        const char* Name;
        std::vector<KeyEntry> Table;
    } cases[] = {
        {"one empty slot", EmptyTable<KeyEntry>()},
        {"no slot", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeListControl list = StaleList();
        // Stays at 0 only if the empty slot is skipped for the callback as well as for the list.
        int listedCount = 0;

        ListKeyRecords(list, c.Table, NameAndFile,
                       [&](int /*added*/, const KeyEntry& /*record*/) { ++listedCount; });

        EXPECT_EQ(list.ClearCount, 1);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(listedCount, 0);
    }
}

TEST(KeyListing, ListedRunsForEachItemOnceItIsCompleteAndBeforeTheNext) {
    const std::vector<KeyEntry> table = {{"A", "", "a.dek"}, {"B", "", "b.dek"}};
    FakeListControl list;
    struct Call {
        int Added = 0;
        int ItemsSoFar = 0;
        std::int32_t Data = 0;
        std::string FileName;
        // Lets the two vectors of calls be compared as a whole.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    ListKeyRecords(list, table, NameAndFile, [&](int added, const KeyEntry& record) {
        // Count and data are read during the call, because afterwards they couldn't show the
        // order. The first call sees 1 item with data 0, the second 2 items with data 1.
        calls.push_back({added, list.Count(), list.ItemData(added), record.FileName});
        // What the key catalogue does for the remembered key: the selection outlasts the items
        // added after it.
        if (record.KeyName == "A") list.SetListIndex(added);
    });

    EXPECT_EQ(calls, (std::vector<Call>{{0, 1, 0, "a.dek"}, {1, 2, 1, "b.dek"}}));
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace glyphix
