/*
 * Checks how a table of key records becomes the items of a list control, using a fake list that
 * records what is done to it. ListKeyRecords clears the list, then adds one item per record, with
 * its text from a label function and the record's index as its data, and can call back after each
 * item. ListedKeyText makes names fit to show by marking hidden characters, isolating
 * right-to-left text and cutting long names. Several tests start from a list with old content, so
 * that anything left over shows.
 */
#include "core/key_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/key_tables.h"
#include "core/listed_key_text.h"
#include "fakes.h"

namespace glyphix {
namespace {

using testing::FakeListControl;

// The label function handed to ListKeyRecords. With both fields in the text, the tests can tell
// which record an item came from: "My Key in My Key.dek".
std::string NameAndFile(const KeyEntry& entry) {
    return entry.KeyName + " in " + entry.FileName;
}

// A list that still shows what an earlier listing put in it.
FakeListControl StaleList() {
    FakeListControl list;
    list.AddItem("Gone in Gone.dek");
    // Data 7 and a selection at 0 differ from what the tests using this list expect afterwards, so
    // an item, its data or its selection that survived the clearing would be noticed.
    list.SetItemData(0, 7);
    list.CurrentIndex = 0;
    return list;
}

TEST(KeyListing, OneItemPerRecordInOrderWithTheRecordIndexAsData) {
    const std::vector<KeyEntry> table = {
        {"Leet", "", "Leet.dek"}, {"My Key", "1.0", "My Key.dek"}, {"Old", "2", "oldek"}};
    FakeListControl list = StaleList();

    ListKeyRecords(list, table, NameAndFile);

    // Cleared once for the whole table. Clearing again for a later record would drop the items
    // added before it.
    EXPECT_EQ(list.ClearCount, 1);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"Leet in Leet.dek", "My Key in My Key.dek",
                                                      "Old in oldek"}));
    // The data leads from an item back to its record in the table, so it must be the record's
    // index and not the 7 left from before.
    EXPECT_EQ(list.Data(), (std::vector<std::int32_t>{0, 1, 2}));
    // -1 means that nothing is selected: the old selection is gone and ListKeyRecords chooses none
    // itself.
    EXPECT_EQ(list.ListIndex(), -1);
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
        int listedCount = 0;

        // An empty slot must not reach the callback either, since a caller would take it for a
        // real key.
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
    // What the list looked like at the moment of one callback. The defaulted comparison lets whole
    // sequences of calls be checked at once.
    struct Call {
        int Added = 0;
        int ItemsSoFar = 0;
        std::int32_t Data = 0;
        std::string FileName;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    ListKeyRecords(list, table, NameAndFile, [&](int added, const KeyEntry& record) {
        // The list is read during the call, not afterwards. For A it holds 1 item and for B 2, so
        // the item is in place with its data set, and the next one is not there yet.
        calls.push_back({added, list.Count(), list.ItemData(added), record.FileName});
        // What the key catalogue does for the remembered key: the selection outlasts the items
        // added after it.
        if (record.KeyName == "A") list.SetListIndex(added);
    });

    EXPECT_EQ(calls, (std::vector<Call>{{0, 1, 0, "a.dek"}, {1, 2, 1, "b.dek"}}));
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.Count(), 2);
}

// Counts in repeats, not bytes: a two-byte character repeated 70 times gives 70 characters in 140
// bytes.
std::string Repeated(std::string_view text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Names come from files anyone may write: nothing in one may hide, reorder what follows it or
// stretch the list.
TEST(KeyListing, NamesShowEveryCharacterAndStayInTheirPlace) {
    // This length, and the 70 characters used further down, must stay above kMaxListedCharacters,
    // or the rows about cutting would cut nothing.
    const std::string longName(100, 'x');
    // Some literals are split because a hex escape takes in every hex digit after it: "\x8B"
    // followed directly by b would read as one longer escape. A cut name keeps
    // kMaxListedCharacters - 1 characters and ends in an ellipsis, so it is as long as the longest
    // whole name.
    const struct {
        const char* Label;
        std::string Name;
        std::string Shown;
    } cases[] = {
        {"a plain name as it is", "My Key", "My Key"},
        {"the empty text", "", ""},
        {"other scripts as they are", "\xD0\x96uk \xE1\x9A\xA0", "\xD0\x96uk \xE1\x9A\xA0"},
        {"a bidirectional override as a mark", "abc\xE2\x80\xAEgpj.exe",
         "abc\u2039U+202E\u203Agpj.exe"},
        {"zero-width and control characters as marks",
         "a\xE2\x80\x8B"
         "b\tc\xEF\xBB\xBF",
         "a\u2039U+200B\u203A"
         "b\u2039U+0009\u203A"
         "c\u2039U+FEFF\u203A"},
        {"right-to-left text isolated", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 1",
         "\u2068\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 1\u2069"},
        {"the longest name whole", longName.substr(0, kMaxListedCharacters),
         longName.substr(0, kMaxListedCharacters)},
        {"a longer one cut", longName, longName.substr(0, kMaxListedCharacters - 1) + "\u2026"},
        {"cut between characters, not bytes", Repeated("\xC3\xA9", 70),
         Repeated("\xC3\xA9", kMaxListedCharacters - 1) + "\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ListedKeyText(c.Name), c.Shown);
    }
}

// Copies of one key that damage leaves alike are marked and told apart by their files; the
// name and version of each entry show as ListedKeyText shows them.
TEST(KeyListing, DamagedRecordsAreMarkedWithTheirFiles) {
    // The last field marks a record as damaged and is left out for sound ones. The first three
    // records share name and version, so only the file names in their marks tell the damaged two
    // apart.
    std::vector<KeyEntry> table = {{"Good", "1", "Good.dek"},
                                   {"Good", "1", "Good2.dek", true},
                                   {"Good", "1", "Good3.dek", true},
                                   {"Bad\xE2\x80\xAE",
                                    "\xE2\x80\x8F"
                                    "2",
                                    "Bad.dek"}};
    FakeListControl list;
    // The label joins the fields just as it gets them, so the marks for U+202E and U+200F in the
    // result come from ListKeyRecords.
    ListKeyRecords(list, table,
                   [](const KeyEntry& entry) { return entry.KeyName + " v" + entry.Version; });
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"Good v1", "Good v1  (damaged: Good2.dek)",
                                                      "Good v1  (damaged: Good3.dek)",
                                                      "Bad\u2039U+202E\u203A v\u2039U+200F\u203A"
                                                      "2"}));
    EXPECT_EQ(list.Data(), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace glyphix
