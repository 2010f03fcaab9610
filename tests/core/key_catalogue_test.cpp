#include "core/key_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/key_tables.h"
#include "fixtures.h"
#include "keys/compiled_key.h"
#include "keys/key_table.h"

namespace glyphix {
namespace {

using testing::NumberedPairs;
using testing::ResetKeyTables;
using testing::TempProgramDirectory;

using KeyCatalogueTest = testing::CatalogueTest;

TEST(CatalogueEntryText, VersionFollowsAfterOneSpaceAndV) {
    EXPECT_EQ(CatalogueEntryText({"My Key", "1.0", "My Key.dek"}), "My Key v1.0");
    EXPECT_EQ(CatalogueEntryText({"My Key", "", "My Key.dek"}), "My Key");
}

TEST_F(KeyCatalogueTest, ListsReadableNamedKeysInNameOrder) {
    dir.WriteCompiled("My Key.dek", "My Key", "1.0", NumberedPairs(2));
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(2));
    dir.WriteCompiled("oldek", "Old", "2", NumberedPairs(2));
    dir.WriteCompiled("My Key.dek.bak", "Backup", "", NumberedPairs(2));
    dir.WriteCompiled("Nameless.dek", "", "1", NumberedPairs(2));
    dir.WriteFile("Damaged.dek", std::string("\x01\x00\x04\x00", 4));  // ends in the name
    dir.WriteFile("Empty.dek", "");

    catalogue.LoadList();

    const std::vector<KeyEntry> expected = {
        {"Leet", "", "Leet.dek"}, {"My Key", "1.0", "My Key.dek"}, {"Old", "2", "oldek"}};
    EXPECT_EQ(gKeyList, expected);
    EXPECT_EQ(cboTranslation.Texts(), (std::vector<std::string>{"Leet", "My Key v1.0", "Old v2"}));
    EXPECT_EQ(cboTranslation.Data(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(messages.texts.empty());
    // Without LastKey nothing is selected and nothing is loaded.
    EXPECT_EQ(cboTranslation.ListIndex(), -1);
    EXPECT_FALSE(IsKeyLoaded());
    EXPECT_EQ(settings.writeCount, 0);
}

TEST_F(KeyCatalogueTest, EmptyDirectoryLeavesEmptyTableAndList) {
    cboTranslation.AddItem("stale");
    gCodePairs = NumberedPairs(2);
    catalogue.LoadList();
    EXPECT_TRUE(IsEmptyTable(gKeyList));
    EXPECT_EQ(gKeyList.size(), 1u);
    EXPECT_EQ(cboTranslation.Count(), 0);
    EXPECT_EQ(gCodePairs, NumberedPairs(2));
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(KeyCatalogueTest, SelectsTheKeyNamedByLastKeyWithExactCase) {
    const struct {
        const char* lastKey;
        int selected;  // entry index, -1 for none
    } cases[] = {{"Leet", 0}, {"My Key", 1}, {"leet", -1}, {"my key", -1}, {"", -1}, {"Gone", -1}};
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3, "l"));
    dir.WriteCompiled("My Key.dek", "My Key", "1.0", NumberedPairs(4, "m"));
    const std::vector<CodePair> loaded[] = {NumberedPairs(3, "l"), NumberedPairs(4, "m")};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastKey);
        ResetKeyTables();
        SetLastKey(c.lastKey);
        const int writesBefore = settings.writeCount;
        const int waitsBefore = pointer.setCount;

        catalogue.LoadList();

        EXPECT_EQ(cboTranslation.ListIndex(), c.selected);
        if (c.selected >= 0) {
            EXPECT_EQ(gCodePairs, loaded[c.selected]);
            EXPECT_EQ(settings.writeCount, writesBefore + 1);
            EXPECT_EQ(pointer.setCount, waitsBefore + 1);
        } else {
            EXPECT_FALSE(IsKeyLoaded());
            EXPECT_EQ(settings.writeCount, writesBefore);
            EXPECT_EQ(pointer.setCount, waitsBefore);
        }
        EXPECT_EQ(LastKey(), c.lastKey);
        EXPECT_EQ(pointer.depth, 0);
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(KeyCatalogueTest, TwoFilesWithOneNameAreBothListedAndTheLaterStaysActive) {
    dir.WriteCompiled("A.dek", "Same", "1", NumberedPairs(2, "a"));
    dir.WriteCompiled("B.dek", "Same", "2", NumberedPairs(5, "b"));
    SetLastKey("Same");

    catalogue.LoadList();

    EXPECT_EQ(cboTranslation.Texts(), (std::vector<std::string>{"Same v1", "Same v2"}));
    // Each is selected and loaded in turn, the later last.
    EXPECT_EQ(cboTranslation.selections, (std::vector<int>{0, 1}));
    EXPECT_EQ(pointer.setCount, 2);
    EXPECT_EQ(cboTranslation.ListIndex(), 1);
    EXPECT_EQ(gCodePairs, NumberedPairs(5, "b"));
}

TEST_F(KeyCatalogueTest, FileRemovedAfterListingKeepsTheActiveKey) {
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    dir.WriteCompiled("Other.dek", "Other", "", NumberedPairs(4));
    SetLastKey("Leet");
    catalogue.LoadList();
    ASSERT_EQ(gCodePairs, NumberedPairs(3));
    std::filesystem::remove(dir / "Other.dek");

    cboTranslation.SetListIndex(EntryOf("Other"));

    EXPECT_EQ(messages.texts,
              std::vector<std::string>{dir.Text("Other.dek") + " could not be found."});
    EXPECT_EQ(cboTranslation.ListIndex(), -1);
    EXPECT_EQ(gCodePairs, NumberedPairs(3));
    EXPECT_EQ(LastKey(), "Leet");
    EXPECT_EQ(pointer.setCount, pointer.restoreCount);
}

TEST_F(KeyCatalogueTest, RescanWithoutMatchKeepsTheActiveKey) {
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    SetLastKey("Leet");
    catalogue.LoadList();
    ASSERT_EQ(gCodePairs, NumberedPairs(3));

    std::filesystem::remove(dir / "Leet.dek");
    dir.WriteCompiled("New.dek", "New", "", NumberedPairs(2));
    catalogue.LoadList();

    EXPECT_EQ(cboTranslation.Texts(), std::vector<std::string>{"New"});
    EXPECT_EQ(cboTranslation.ListIndex(), -1);
    EXPECT_EQ(gCodePairs, NumberedPairs(3));
    EXPECT_EQ(LastKey(), "Leet");
}

TEST_F(KeyCatalogueTest, RescanReloadsTheRememberedKeyFromItsFile) {
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(10));
    SetLastKey("Leet");
    catalogue.LoadList();
    ASSERT_EQ(gCodePairs.size(), 10u);

    // Rewritten in place over the longer file: the surplus bytes stay behind the record.
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3, "new"));
    catalogue.LoadList();

    EXPECT_EQ(gCodePairs, NumberedPairs(3, "new"));
}

TEST_F(KeyCatalogueTest, LoadingReplacesThePairsWhole) {
    dir.WriteCompiled("Ten.dek", "Ten", "", NumberedPairs(10, "t"));
    dir.WriteCompiled("Three.dek", "Three", "", NumberedPairs(3, "h"));
    catalogue.LoadList();

    cboTranslation.SetListIndex(EntryOf("Ten"));
    ASSERT_EQ(gCodePairs, NumberedPairs(10, "t"));
    cboTranslation.SetListIndex(EntryOf("Three"));

    EXPECT_EQ(gCodePairs, NumberedPairs(3, "h"));
    EXPECT_EQ(LastKey(), "Three");
    EXPECT_EQ(pointer.setCount, 2);
    EXPECT_EQ(pointer.depth, 0);
}

TEST_F(KeyCatalogueTest, NoSelectionOrClearedListLoadsNothing) {
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    catalogue.LoadList();

    catalogue.KeyChoice();
    cboTranslation.SetListIndex(-1);
    cboTranslation.Clear();
    catalogue.KeyChoice();

    EXPECT_FALSE(IsKeyLoaded());
    EXPECT_EQ(pointer.setCount, 0);
    EXPECT_EQ(settings.writeCount, 0);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(KeyCatalogueTest, KeyThatCantBeLoadedIsReportedAndKeepsTheActiveKey) {
    // Each case spoils Bad.dek after it was listed; path is its full path.
    const struct {
        const char* what;
        void (*spoil)(const TempProgramDirectory& dir);
        std::string (*message)(const std::string& path);
    } cases[] = {
        {"cut inside its last pair",
         [](const TempProgramDirectory& dir) {
             const std::string bytes = dir.ReadBytes("Bad.dek");
             std::filesystem::remove(dir / "Bad.dek");
             dir.WriteFile("Bad.dek", bytes.substr(0, bytes.size() - 2));
         },
         [](const std::string& path) {
             return path +
                    " is damaged: it claims 3 codes for the coded side of pair 3 but only 10 "
                    "bytes follow.";
         }},
        {"a code that decodes outside 0..255",
         [](const TempProgramDirectory& dir) {
             Result<CompiledKey> key = BuildCompiledKey("Bad", "", NumberedPairs(3, "b"));
             ASSERT_TRUE(key.has_value());
             key->Pairs[1].FromCodes.Codes[0] = 1000000;
             dir.WriteFile("Bad.dek", SerializeCompiledKey(*key));
         },
         [](const std::string& path) {
             return path +
                    " could not be loaded: the plain side of pair 2 doesn't decode: the code "
                    "1000000 at index 0 decodes to 500002, outside the character codes 0 to 255.";
         }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetKeyTables();
        messages.texts.clear();
        std::filesystem::remove(dir / "Bad.dek");
        dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
        dir.WriteCompiled("Bad.dek", "Bad", "", NumberedPairs(3, "b"));
        SetLastKey("Leet");
        catalogue.LoadList();
        ASSERT_EQ(gCodePairs, NumberedPairs(3));
        ASSERT_EQ(cboTranslation.Count(), 2);

        c.spoil(dir);
        cboTranslation.SetListIndex(EntryOf("Bad"));

        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message(dir.Text("Bad.dek"))});
        EXPECT_EQ(gCodePairs, NumberedPairs(3));
        // Remembered before the reading failed, so the next start tries it again.
        EXPECT_EQ(LastKey(), "Bad");
        EXPECT_EQ(cboTranslation.ListIndex(), -1);
        EXPECT_EQ(pointer.depth, 0);
    }
}

TEST_F(KeyCatalogueTest, OutOfRangeIdsDoNothing) {
    dir.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    catalogue.LoadList();
    for (const std::int32_t id : {-1, 1, 1000})
        catalogue.LoadKey(id);
    EXPECT_FALSE(IsKeyLoaded());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(settings.writeCount, 0);
}

}  // namespace
}  // namespace glyphix
