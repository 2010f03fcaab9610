#include "core/key_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/key_tables.h"
#include "core/translate.h"
#include "fixtures.h"
#include "keys/compiled_key.h"
#include "keys/string_codec.h"

namespace glyphix {
namespace {

using testing::NumberedPairs;
using testing::TempProgramDirectory;

using KeyCatalogueTest = testing::CatalogueTest;

// An empty version drops the ' v' as well, so the text is the bare key name. The file name, the
// third field, takes no part.
TEST(CatalogueEntryText, VersionFollowsAfterOneSpaceAndV) {
    EXPECT_EQ(CatalogueEntryText({"My Key", "1.0", "My Key.dek"}), "My Key v1.0");
    EXPECT_EQ(CatalogueEntryText({"My Key", "", "My Key.dek"}), "My Key");
}

TEST_F(KeyCatalogueTest, ListsReadableNamedKeysInNameOrder) {
    dir_.WriteCompiled("My Key.dek", "My Key", "1.0", NumberedPairs(2));
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(2));
    dir_.WriteCompiled("oldek", "Old", "2", NumberedPairs(2));
    dir_.WriteCompiled("My Key.dek.bak", "Backup", "", NumberedPairs(2));
    dir_.WriteCompiled("Nameless.dek", "", "1", NumberedPairs(2));
    dir_.WriteFile("Damaged.dek", std::string("\x01\x00\x04\x00", 4));  // ends in the name
    dir_.WriteFile("Empty.dek", "");

    EXPECT_EQ(catalogue_.LoadList(), 3u);

    const std::vector<KeyEntry> expected = {
        {"Leet", "", "Leet.dek"}, {"My Key", "1.0", "My Key.dek"}, {"Old", "2", "oldek"}};
    EXPECT_EQ(gKeyList, expected);
    EXPECT_EQ(cboTranslation_.Texts(), (std::vector<std::string>{"Leet", "My Key v1.0", "Old v2"}));
    // The item data of each row is the index of its key in gKeyList.
    EXPECT_EQ(cboTranslation_.Data(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(messages_.Texts.empty());
    // Without LastKey nothing is selected and nothing is loaded.
    EXPECT_EQ(cboTranslation_.ListIndex(), -1);
    EXPECT_FALSE(IsKeyLoaded());
    EXPECT_EQ(settings_.WriteCount, 0);
}

// Another writer may store a pair without a plain side, which applies neither way, in front:
// the key is loaded as glyphix-cli uses it, without that pair, and one of no other pair is
// refused.
TEST_F(KeyCatalogueTest, PairsWithoutAPlainSideAreLeftOutOfTheActiveKey) {
    const auto writeWithEmptyPlainSides = [&](const std::string& fileName, const std::string& name,
                                              std::size_t emptied) {
        Result<CompiledKey> key =
            BuildCompiledKey(name, "", {{U"q", U"b"}, {U"r", U"c"}, {U"x", U"y"}});
        ASSERT_TRUE(key.has_value());
        for (std::size_t i = 0; i < emptied; ++i)
            key->Pairs[i].FromCodes = *EncodeString(U"", PairFactor(3));
        dir_.WriteFile(fileName, SerializeCompiledKey(*key));
    };
    writeWithEmptyPlainSides("Odd.dek", "Odd", 1);
    writeWithEmptyPlainSides("Void.dek", "Void", 3);
    ASSERT_EQ(catalogue_.LoadList(), 2u);

    EXPECT_TRUE(catalogue_.LoadKey(0).Loaded());
    EXPECT_TRUE(IsKeyLoaded());
    EXPECT_EQ(gCodePairs, (std::vector<CodePair>{{U"r", U"c"}, {U"x", U"y"}}));
    EXPECT_EQ(Translate(std::u16string_view(u"qrx"), true), u"qcy");

    const LoadOutcome refused = catalogue_.LoadKey(1);
    EXPECT_EQ(refused.Status, LoadStatus::NotLoaded);
    EXPECT_EQ(refused.Message,
              dir_.Text("Void.dek") + " could not be loaded: none of its pairs has a plain side.");
    EXPECT_EQ(gCodePairs.size(), 2u);
}

TEST_F(KeyCatalogueTest, EmptyDirectoryLeavesEmptyTableAndList) {
    cboTranslation_.AddItem("stale");
    // Pairs set by hand stand for an active key: a scan that finds nothing removes the stale row
    // but must leave them alone.
    gCodePairs = NumberedPairs(2);
    EXPECT_EQ(catalogue_.LoadList(), 0u);
    EXPECT_TRUE(IsEmptyTable(gKeyList));
    // An empty table still holds one element, so its size can't tell whether keys were found;
    // IsEmptyTable or the count from LoadList can.
    EXPECT_EQ(gKeyList.size(), 1u);
    EXPECT_EQ(cboTranslation_.Count(), 0);
    EXPECT_EQ(gCodePairs, NumberedPairs(2));
    EXPECT_TRUE(messages_.Texts.empty());
}

// The name must match in full and in case, without the version: 'My Key' selects the entry shown
// as 'My Key v1.0', 'my key' selects none. An empty or unknown name selects nothing and is left in
// the settings as it was.
TEST_F(KeyCatalogueTest, SelectsTheKeyNamedByLastKeyWithExactCase) {
    const struct {
        const char* LastKey;
        int Selected;  // entry index, -1 for none
    } cases[] = {{"Leet", 0}, {"My Key", 1}, {"leet", -1}, {"my key", -1}, {"", -1}, {"Gone", -1}};
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3, "l"));
    dir_.WriteCompiled("My Key.dek", "My Key", "1.0", NumberedPairs(4, "m"));
    // Indexed by Selected, which is why it is used only in the branch where Selected is not -1.
    const std::vector<CodePair> loaded[] = {NumberedPairs(3, "l"), NumberedPairs(4, "m")};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.LastKey);
        ResetKeyTables();
        SetLastKey(c.LastKey);
        // ResetKeyTables doesn't touch the fakes, so their counters run on through the cases and
        // only the difference counts. SetLastKey stores its value directly and adds no write.
        const int writesBefore = settings_.WriteCount;
        const int waitsBefore = pointer_.SetCount;

        ASSERT_GT(catalogue_.LoadList(), 0u);

        EXPECT_EQ(cboTranslation_.ListIndex(), c.Selected);
        if (c.Selected >= 0) {
            EXPECT_EQ(gCodePairs, loaded[c.Selected]);
            EXPECT_EQ(settings_.WriteCount, writesBefore + 1);
            EXPECT_EQ(pointer_.SetCount, waitsBefore + 1);
        } else {
            EXPECT_FALSE(IsKeyLoaded());
            EXPECT_EQ(settings_.WriteCount, writesBefore);
            EXPECT_EQ(pointer_.SetCount, waitsBefore);
        }
        EXPECT_EQ(LastKey(), c.LastKey);
        EXPECT_EQ(pointer_.Depth, 0);
    }
    EXPECT_TRUE(messages_.Texts.empty());
}

// Choosing each same-named key in turn would load every one of them, so a folder of many took
// minutes to start; only the last, which would stay chosen, is chosen and loaded.
TEST_F(KeyCatalogueTest, FilesWithOneNameAreAllListedAndOnlyTheLastIsLoaded) {
    // The different pair counts and prefixes show which file was loaded. The list follows the file
    // names A to E, not the key names, or 'Other' would come before 'Same'.
    dir_.WriteCompiled("A.dek", "Same", "1", NumberedPairs(2, "a"));
    dir_.WriteCompiled("B.dek", "Same", "2", NumberedPairs(5, "b"));
    dir_.WriteCompiled("C.dek", "Other", "", NumberedPairs(4, "o"));
    dir_.WriteCompiled("D.dek", "Same", "3", NumberedPairs(3, "d"));
    dir_.WriteCompiled("E.dek", "Other", "", NumberedPairs(4, "e"));
    SetLastKey("Same");

    ASSERT_GT(catalogue_.LoadList(), 0u);

    EXPECT_EQ(cboTranslation_.Texts(),
              (std::vector<std::string>{"Same v1", "Same v2", "Other", "Same v3", "Other"}));
    // 'Same' stands at rows 0, 1 and 3. A single recorded selection proves that the first two were
    // passed over, not chosen and then replaced.
    EXPECT_EQ(cboTranslation_.Selections, (std::vector<int>{3}));
    EXPECT_EQ(pointer_.SetCount, 1);
    EXPECT_EQ(cboTranslation_.ListIndex(), 3);
    EXPECT_EQ(gCodePairs, NumberedPairs(3, "d"));
}

// A list that shows its entries sorted moves those added before as each one goes in: the
// remembered key is found again by its item data, so it is the one chosen and loaded, and LastKey
// keeps its name, whatever the order of the file names.
TEST_F(KeyCatalogueTest, RememberedKeyIsChosenInAListSortedByText) {
    struct File {
        const char* FileName;
        const char* KeyName;
    };
    const struct {
        const char* Name;
        std::vector<File> Files;
        const char* LastKey;
    } cases[] = {
        {"name order differs from file order",
         {{"Leet.dek", "Leet"}, {"Zap.dek", "Caesar"}},
         "Leet"},
        {"a later name sorts first", {{"Leet.dek", "Leet"}, {"Zeta.dek", "Alpha"}}, "Leet"},
        {"Cyrillic beside Latin",
         {{"a.dek", "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87"}, {"b.dek", "Key"}},
         "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87"},
        {"three keys", {{"b.dek", "Mid"}, {"c.dek", "Alpha"}, {"d.dek", "Beta"}}, "Mid"},
        {"remembered key added last", {{"Leet.dek", "Leet"}, {"Zap.dek", "Caesar"}}, "Caesar"},
        {"file order is name order", {{"a.dek", "Alpha"}, {"b.dek", "Beta"}}, "Alpha"},
    };
    cboTranslation_.SortsByText = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempProgramDirectory dir;
        KeyCatalogue catalogue{dir.Path(), cboTranslation_, messages_, settings_, pointer_};
        cboTranslation_.OnClick = [&catalogue] { catalogue.KeyChoice(); };
        std::size_t pairCount = 2;
        std::size_t rememberedPairs = 0;
        for (const File& file : c.Files) {
            dir.WriteCompiled(file.FileName, file.KeyName, "", NumberedPairs(pairCount, "k"));
            if (std::string(file.KeyName) == c.LastKey) rememberedPairs = pairCount;
            ++pairCount;
        }
        ResetKeyTables();
        SetLastKey(c.LastKey);

        ASSERT_EQ(catalogue.LoadList(), c.Files.size());

        const int selected = cboTranslation_.ListIndex();
        ASSERT_GE(selected, 0);
        EXPECT_EQ(cboTranslation_.Texts().at(static_cast<std::size_t>(selected)), c.LastKey);
        EXPECT_EQ(gCodePairs, NumberedPairs(rememberedPairs, "k"));
        EXPECT_EQ(LastKey(), c.LastKey);
    }
    cboTranslation_.OnClick = [this] { catalogue_.KeyChoice(); };
}

TEST_F(KeyCatalogueTest, FileRemovedAfterListingKeepsTheActiveKey) {
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    dir_.WriteCompiled("Other.dek", "Other", "", NumberedPairs(4));
    SetLastKey("Leet");
    ASSERT_GT(catalogue_.LoadList(), 0u);
    ASSERT_EQ(gCodePairs, NumberedPairs(3));
    std::filesystem::remove(dir_ / "Other.dek");

    // The click runs KeyChoice within this call, so the message and the dropped selection can be
    // checked right after it.
    cboTranslation_.SetListIndex(EntryOf("Other"));

    EXPECT_EQ(messages_.Texts,
              std::vector<std::string>{dir_.Text("Other.dek") + " could not be found."});
    EXPECT_EQ(cboTranslation_.ListIndex(), -1);
    EXPECT_EQ(gCodePairs, NumberedPairs(3));
    // A missing file is noticed before LastKey is written, so the setting still names the active
    // key. A file that exists but can't be read does change it, as the test of keys that can't be
    // loaded shows.
    EXPECT_EQ(LastKey(), "Leet");
    EXPECT_EQ(pointer_.SetCount, pointer_.RestoreCount);
}

// The active key lives in gCodePairs, independent of its file and its row: with both gone, its
// pairs still serve. LastKey stays too, so a later scan selects the key again if its file is back.
TEST_F(KeyCatalogueTest, RescanWithoutMatchKeepsTheActiveKey) {
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    SetLastKey("Leet");
    ASSERT_GT(catalogue_.LoadList(), 0u);
    ASSERT_EQ(gCodePairs, NumberedPairs(3));

    std::filesystem::remove(dir_ / "Leet.dek");
    dir_.WriteCompiled("New.dek", "New", "", NumberedPairs(2));
    ASSERT_GT(catalogue_.LoadList(), 0u);

    EXPECT_EQ(cboTranslation_.Texts(), std::vector<std::string>{"New"});
    EXPECT_EQ(cboTranslation_.ListIndex(), -1);
    EXPECT_EQ(gCodePairs, NumberedPairs(3));
    EXPECT_EQ(LastKey(), "Leet");
}

TEST_F(KeyCatalogueTest, RescanReloadsTheRememberedKeyFromItsFile) {
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(10));
    SetLastKey("Leet");
    ASSERT_GT(catalogue_.LoadList(), 0u);
    ASSERT_EQ(gCodePairs.size(), 10u);

    // Recompiled with fewer pairs over the longer file.
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3, "new"));
    // The second scan selects the remembered key again, and that click reads the file anew. Going
    // from 10 pairs to 3 would expose any old pairs left behind.
    ASSERT_GT(catalogue_.LoadList(), 0u);

    EXPECT_EQ(gCodePairs, NumberedPairs(3, "new"));
}

TEST_F(KeyCatalogueTest, LoadingReplacesThePairsWhole) {
    dir_.WriteCompiled("Ten.dek", "Ten", "", NumberedPairs(10, "t"));
    dir_.WriteCompiled("Three.dek", "Three", "", NumberedPairs(3, "h"));
    // No LastKey is set, so this scan loads nothing and the two waits counted at the end belong to
    // the two choices below.
    ASSERT_GT(catalogue_.LoadList(), 0u);

    cboTranslation_.SetListIndex(EntryOf("Ten"));
    ASSERT_EQ(gCodePairs, NumberedPairs(10, "t"));
    cboTranslation_.SetListIndex(EntryOf("Three"));

    EXPECT_EQ(gCodePairs, NumberedPairs(3, "h"));
    EXPECT_EQ(LastKey(), "Three");
    EXPECT_EQ(pointer_.SetCount, 2);
    EXPECT_EQ(pointer_.Depth, 0);
}

TEST_F(KeyCatalogueTest, NoSelectionOrClearedListLoadsNothing) {
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    ASSERT_GT(catalogue_.LoadList(), 0u);

    // KeyChoice is called directly because the fake raises no click for -1 or for Clear. The first
    // call meets a filled list without a selection, the second an empty list.
    catalogue_.KeyChoice();
    cboTranslation_.SetListIndex(-1);
    cboTranslation_.Clear();
    catalogue_.KeyChoice();

    EXPECT_FALSE(IsKeyLoaded());
    EXPECT_EQ(pointer_.SetCount, 0);
    EXPECT_EQ(settings_.WriteCount, 0);
    EXPECT_TRUE(messages_.Texts.empty());
}

TEST_F(KeyCatalogueTest, KeyThatCantBeLoadedIsReportedAndKeepsTheActiveKey) {
    // Each case spoils Bad.dek after it was listed; path is its full path.
    const struct {
        const char* What;
        void (*Spoil)(const TempProgramDirectory& spoiled);
        std::string (*Message)(const std::string& path);
    } cases[] = {
        {"cut inside its last pair",
         [](const TempProgramDirectory& spoiled) {
             const std::string bytes = spoiled.ReadFile("Bad.dek");
             std::filesystem::remove(spoiled / "Bad.dek");
             // The last pair's coded side is 'cb2', three codes of four bytes each. Without the
             // last 2 of those 12 bytes 10 remain, the number in the message.
             spoiled.WriteFile("Bad.dek", bytes.substr(0, bytes.size() - 2));
         },
         [](const std::string& path) {
             return path +
                    " is damaged: it claims 3 codes for the coded side of pair 3 but only 10 "
                    "bytes follow.";
         }},
        {"a code that decodes to no character",
         [](const TempProgramDirectory& spoiled) {
             Result<CompiledKey> key = BuildCompiledKey("Bad", "", NumberedPairs(3, "b"));
             // A failed ASSERT returns from this lambda only. Bad.dek would then stay whole, and
             // the missing message would fail the test further down.
             ASSERT_TRUE(key.has_value());
             // Pairs[1] is 'pair 2' in the message, which counts pairs from 1 but codes from 0.
             // The decoded 1000000002 lies far above 0x10FFFF, the last Unicode code point.
             key->Pairs[1].FromCodes.Codes[0] = 2000000000;
             spoiled.WriteFile("Bad.dek", SerializeCompiledKey(*key));
         },
         [](const std::string& path) {
             return path +
                    " could not be loaded: the plain side of pair 2 doesn't decode: the code "
                    "2000000000 at index 0 decodes to 1000000002, which is no Unicode character.";
         }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetKeyTables();
        messages_.Texts.clear();
        std::filesystem::remove(dir_ / "Bad.dek");
        dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
        dir_.WriteCompiled("Bad.dek", "Bad", "", NumberedPairs(3, "b"));
        // Set anew for each case, since the case before leaves 'Bad' in the setting.
        SetLastKey("Leet");
        ASSERT_GT(catalogue_.LoadList(), 0u);
        ASSERT_EQ(gCodePairs, NumberedPairs(3));
        // Both keys must be listed while Bad.dek is still whole; the damage comes after the scan,
        // so it is the loading that meets it.
        ASSERT_EQ(cboTranslation_.Count(), 2);

        c.Spoil(dir_);
        cboTranslation_.SetListIndex(EntryOf("Bad"));

        EXPECT_EQ(messages_.Texts, std::vector<std::string>{c.Message(dir_.Text("Bad.dek"))});
        EXPECT_EQ(gCodePairs, NumberedPairs(3));
        // Remembered before the reading failed, so the next start tries it again.
        EXPECT_EQ(LastKey(), "Bad");
        EXPECT_EQ(cboTranslation_.ListIndex(), -1);
        EXPECT_EQ(pointer_.Depth, 0);
    }
}

TEST_F(KeyCatalogueTest, LoadKeyReturnsWhatItShowed) {
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    dir_.WriteCompiled("Gone.dek", "Gone", "", NumberedPairs(3));
    dir_.WriteCompiled("Bad.dek", "Bad", "", NumberedPairs(3));
    ASSERT_EQ(catalogue_.LoadList(), 3u);
    std::filesystem::remove(dir_ / "Gone.dek");
    // Cut inside the pairs, after the header that the listing read.
    const std::string whole = dir_.ReadFile("Bad.dek");
    dir_.WriteFile("Bad.dek", whole.substr(0, whole.size() - 3));

    // LoadKey takes the index in gKeyList, which equals the row that EntryOf returns. Calling it
    // directly, without a selection, gives access to the outcome that a click doesn't hand back.
    const LoadOutcome gone = catalogue_.LoadKey(EntryOf("Gone"));
    const LoadOutcome bad = catalogue_.LoadKey(EntryOf("Bad"));
    const LoadOutcome leet = catalogue_.LoadKey(EntryOf("Leet"));

    EXPECT_EQ(gone.Status, LoadStatus::NotFound);
    EXPECT_EQ(bad.Status, LoadStatus::NotLoaded);
    EXPECT_TRUE(leet.Loaded());
    // Each failure shows exactly the message it returns, in call order, and the load that succeeds
    // adds none.
    EXPECT_EQ(messages_.Texts, (std::vector<std::string>{gone.Message, bad.Message}));
    EXPECT_EQ(gone.Message, dir_.Text("Gone.dek") + " could not be found.");
    EXPECT_TRUE(bad.Message.starts_with(dir_.Text("Bad.dek") + " is damaged: ")) << bad.Message;
    EXPECT_EQ(gCodePairs, NumberedPairs(3));
}

TEST_F(KeyCatalogueTest, OutOfRangeIdsDoNothing) {
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(3));
    ASSERT_GT(catalogue_.LoadList(), 0u);
    // One key is listed, so 0 is the only valid id: -1 is what a list without a selection gives,
    // and 1 is the first past the end. Such an id is turned away before any message or write to
    // the settings.
    for (const std::int32_t id : {-1, 1, 1000})
        EXPECT_EQ(catalogue_.LoadKey(id).Status, LoadStatus::NoEntry) << id;
    EXPECT_FALSE(IsKeyLoaded());
    EXPECT_TRUE(messages_.Texts.empty());
    EXPECT_EQ(settings_.WriteCount, 0);
}

}  // namespace
}  // namespace glyphix
