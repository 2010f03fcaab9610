#include "core/key_compiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key_catalogue.h"
#include "core/key_tables.h"
#include "fixtures.h"
#include "keys/compiled_key.h"
#include "keys/key_table.h"

namespace glyphix {
namespace {

using testing::CountingWaitPointer;
using testing::FakeListControl;
using testing::FakeMessageBox;
using testing::InMemorySettingsStore;
using testing::NumberedPairs;
using testing::RowOfSource;
using testing::TempProgramDirectory;
namespace fs = std::filesystem;

class KeyCompilerTest : public testing::KeyTablesTest {
protected:
    // The entry of lstKeyList with this file name, selected as the window selects it.
    std::int32_t Select(const std::string& fileName) {
        const int row = RowOfSource(compiler, lstKeyList, fileName);
        if (row < 0) {
            ADD_FAILURE() << fileName << " is not listed";
            return -1;
        }
        lstKeyList.SetListIndex(row);
        lstKeyList.selections.clear();
        return lstKeyList.ItemData(row);
    }

    // The key that a compiled file holds, decoded.
    struct Decoded {
        KeyHeader header;
        std::vector<CodePair> pairs;
    };
    Decoded ReadBack(const std::string& fileName) {
        const Result<CompiledKey> key = ReadCompiledKey(dir / fileName);
        if (!key) {
            ADD_FAILURE() << key.error().Message;
            return {};
        }
        Result<KeyHeader> header = DecodeKeyHeader(*key);
        Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
        if (!header || !pairs) {
            ADD_FAILURE() << fileName << " doesn't decode";
            return {};
        }
        return {*header, *pairs};
    }

    TempProgramDirectory dir;
    FakeListControl lstKeyList;
    FakeMessageBox messages;
    KeyCompiler compiler{dir.Path(), lstKeyList, messages};
};

TEST(CompilerEntryText, VersionFollowsAfterTwoSpacesAndV) {
    EXPECT_EQ(CompilerEntryText({"My Key", "1.0", "My Key.eky"}), "My Key  v1.0");
    EXPECT_EQ(CompilerEntryText({"My Key", "", "My Key.eky"}), "My Key");
}

TEST(CompiledFileName, TakesTheNameUpToItsFirstDot) {
    const struct {
        const char* source;
        const char* compiled;
    } cases[] = {{"Leet.eky", "Leet.dek"}, {"my.key.eky", "my.dek"}, {"geeky", "geeky.dek"},
                 {".eky", ".dek"},         {"a.1.eky", "a.dek"},     {"My Key.EKY", "My Key.dek"}};
    for (const auto& c : cases)
        EXPECT_EQ(CompiledFileName(c.source), c.compiled) << c.source;
}

TEST_F(KeyCompilerTest, ListsSourceKeysWithAKeyName) {
    dir.WriteSourceKey("My Key.eky", "My Key", "1.0", NumberedPairs(2));
    dir.WriteSourceKey("geeky", "Geek", "", NumberedPairs(2));
    dir.WriteSourceKey("Leet.EKY", "Leet", "", {});
    dir.WriteFile("Nameless.eky", "[version=1]\r\na,b\r\n");
    dir.WriteSourceKey("Leet.eky.txt", "Text", "", NumberedPairs(2));
    dir.WriteSourceKey(".hidden.eky", "Hidden", "", NumberedPairs(2));
    fs::create_directory(dir / "Folder.eky");
    lstKeyList.AddItem("stale");

    compiler.LoadRawList();

    const std::vector<KeyEntry> expected = {
        {"Geek", "", "geeky"}, {"Leet", "", "Leet.EKY"}, {"My Key", "1.0", "My Key.eky"}};
    EXPECT_EQ(compiler.RawKeyList(), expected);
    EXPECT_EQ(lstKeyList.Texts(), (std::vector<std::string>{"Geek", "Leet", "My Key  v1.0"}));
    EXPECT_EQ(lstKeyList.Data(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(KeyCompilerTest, NoSourceKeysLeaveAnEmptyList) {
    dir.WriteFile("Nameless.eky", "a,b\r\n");
    lstKeyList.AddItem("stale");
    compiler.LoadRawList();
    EXPECT_TRUE(IsEmptyTable(compiler.RawKeyList()));
    EXPECT_EQ(lstKeyList.Count(), 0);
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(KeyCompilerTest, CompileWritesTheKeyAndNamesTheBareFile) {
    const std::vector<CodePair> pairs = {{"a", "%8f&"}, {"b", "J^u!"}, {"c", ""}};
    dir.WriteSourceKey("Leet.eky", "Leet", "2", pairs);
    compiler.LoadRawList();
    const std::int32_t id = Select("Leet.eky");

    compiler.CompileKey(id);
    compiler.CompileKey(id);

    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Key Created: Leet.dek", "Key Created: Leet.dek"}));
    const Decoded key = ReadBack("Leet.dek");
    EXPECT_EQ(key.header, (KeyHeader{"Leet", "2"}));
    EXPECT_EQ(key.pairs, pairs);
    EXPECT_TRUE(lstKeyList.selections.empty());
    // A compile changes neither the table nor the list.
    EXPECT_EQ(lstKeyList.Texts(), std::vector<std::string>{"Leet  v2"});
}

TEST_F(KeyCompilerTest, CompiledKeyIsListedAndLoadedByTheCatalogue) {
    dir.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(10));
    compiler.LoadRawList();
    compiler.CompileKey(Select("Leet.eky"));

    FakeListControl cboTranslation;
    InMemorySettingsStore settings;
    CountingWaitPointer pointer;
    KeyCatalogue catalogue(dir.Path(), cboTranslation, messages, settings, pointer);
    cboTranslation.onClick = [&] { catalogue.KeyChoice(); };
    catalogue.LoadList();
    ASSERT_EQ(cboTranslation.Texts(), std::vector<std::string>{"Leet"});
    cboTranslation.SetListIndex(0);
    EXPECT_EQ(gCodePairs, NumberedPairs(10));

    // Pairs removed from the source: the recompiled file is shorter than the one it overwrites,
    // and the next scan loads the new, smaller key.
    dir.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(3));
    compiler.CompileKey(Select("Leet.eky"));
    catalogue.LoadList();

    EXPECT_EQ(gCodePairs, NumberedPairs(3));
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Key Created: Leet.dek", "Key Created: Leet.dek"}));
}

TEST_F(KeyCompilerTest, CompileUsesTheHeaderReadAtListingAndThePairsReadNow) {
    dir.WriteSourceKey("Leet.eky", "Leet", "1", NumberedPairs(2));
    compiler.LoadRawList();
    dir.WriteSourceKey("Leet.eky", "Renamed", "9", NumberedPairs(4, "new"));

    compiler.CompileKey(Select("Leet.eky"));

    const Decoded key = ReadBack("Leet.dek");
    EXPECT_EQ(key.header, (KeyHeader{"Leet", "1"}));
    EXPECT_EQ(key.pairs, NumberedPairs(4, "new"));
}

TEST_F(KeyCompilerTest, SourcesSharingAStemAndANameWriteOneFileInTurn) {
    dir.WriteSourceKey("a.1.eky", "A", "", NumberedPairs(2, "one"));
    dir.WriteSourceKey("a.2.eky", "A", "", NumberedPairs(2, "two"));
    compiler.LoadRawList();
    ASSERT_EQ(lstKeyList.Texts(), (std::vector<std::string>{"A", "A"}));

    compiler.CompileKey(Select("a.1.eky"));
    EXPECT_EQ(ReadBack("a.dek").pairs, NumberedPairs(2, "one"));
    compiler.CompileKey(Select("a.2.eky"));
    EXPECT_EQ(ReadBack("a.dek").pairs, NumberedPairs(2, "two"));
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"Key Created: a.dek", "Key Created: a.dek"}));
}

TEST_F(KeyCompilerTest, HeaderOnlySourceWritesNothing) {
    dir.WriteSourceKey("Empty.eky", "Empty", "1", {});
    compiler.LoadRawList();

    compiler.CompileKey(Select("Empty.eky"));

    EXPECT_EQ(messages.texts, std::vector<std::string>{"No data found in .eky file"});
    EXPECT_FALSE(fs::exists(dir / "Empty.dek"));
    // The selection stays.
    EXPECT_TRUE(lstKeyList.selections.empty());
    EXPECT_EQ(lstKeyList.ListIndex(), 0);
}

TEST_F(KeyCompilerTest, SourceRemovedAfterListingShowsBothMessagesAndClearsSelection) {
    dir.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    compiler.LoadRawList();
    const std::int32_t id = Select("Leet.eky");
    fs::remove(dir / "Leet.eky");

    compiler.CompileKey(id);

    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{dir.Text("Leet.eky") + " could not be found.",
                                        "No data found in .eky file"}));
    EXPECT_EQ(lstKeyList.selections, std::vector<int>{-1});
    EXPECT_EQ(lstKeyList.Count(), 1);
    EXPECT_FALSE(fs::exists(dir / "Leet.dek"));
}

TEST_F(KeyCompilerTest, KeyOfMoreThanTheMostPairsIsRefused) {
    dir.WriteSourceKey("Big.eky", "Big", "", NumberedPairs(32769));
    dir.WriteSourceKey("Most.eky", "Most", "", NumberedPairs(32768));
    compiler.LoadRawList();

    compiler.CompileKey(Select("Big.eky"));
    compiler.CompileKey(Select("Most.eky"));

    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{dir.Text("Big.eky") +
                                            " has 32,769 pairs, too many to compile: a key holds "
                                            "at most 32,768 pairs.",
                                        "Key Created: Most.dek"}));
    EXPECT_FALSE(fs::exists(dir / "Big.dek"));
    EXPECT_EQ(ReadBack("Most.dek").pairs.size(), 32768u);
}

TEST_F(KeyCompilerTest, TextWhoseCodesDontFitIsRefused) {
    // Under the pair factor 32,767 a code leaves the signed 32-bit range once more than about
    // 65,500 characters follow it.
    std::vector<CodePair> pairs = NumberedPairs(32768);
    pairs[5].FromText = std::string(70000, 'x');
    dir.WriteSourceKey("Long.eky", "Long", "", pairs);
    compiler.LoadRawList();

    compiler.CompileKey(Select("Long.eky"));

    EXPECT_EQ(messages.texts,
              std::vector<std::string>{dir.Text("Long.eky") +
                                       " could not be compiled: the plain side of pair 6 can't be "
                                       "coded: a text of 70,000 characters is too long to code "
                                       "under factor 32,767: its codes would leave the signed "
                                       "32-bit range."});
    EXPECT_FALSE(fs::exists(dir / "Long.dek"));
}

TEST_F(KeyCompilerTest, FailedWriteNamesTheFileAndNeverReportsCreated) {
    dir.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    compiler.LoadRawList();
    // A directory where the compiled file should go; permission bits can't provoke this, since
    // the tests may run as root.
    fs::create_directory(dir / "Leet.dek");

    compiler.CompileKey(Select("Leet.eky"));

    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Can't open " + dir.Text("Leet.dek") + ": Is a directory."});
    EXPECT_TRUE(fs::is_directory(dir / "Leet.dek"));
}

TEST_F(KeyCompilerTest, UnreadableSourceNamesTheFileAndWritesNothing) {
    dir.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    compiler.LoadRawList();
    // A regular file whose reading fails even for root: this process's memory file, read from
    // offset 0, where nothing is mapped.
    fs::remove(dir / "Leet.eky");
    fs::create_symlink("/proc/self/mem", dir / "Leet.eky");

    compiler.CompileKey(Select("Leet.eky"));

    EXPECT_EQ(messages.texts, std::vector<std::string>{"Can't read " + dir.Text("Leet.eky") +
                                                       ": Input/output error."});
    EXPECT_FALSE(fs::exists(dir / "Leet.dek"));
}

TEST_F(KeyCompilerTest, IndexOutsideTheTableDoesNothing) {
    compiler.CompileKey(0);
    dir.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    compiler.LoadRawList();
    for (const std::int32_t id : {-1, 1, 40000})
        compiler.CompileKey(id);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(fs::exists(dir / "Leet.dek"));
}

TEST_F(KeyCompilerTest, EntriesPastTheSixteenBitRangeCompileTheirOwnFile) {
    // 32,769 source keys: the last one's index doesn't fit a signed 16-bit number. Hard links
    // to one file keep the set-up quick; the file names tell the entries apart.
    dir.WriteSourceKey("k00000.eky", "K", "", NumberedPairs(2));
    for (int i = 1; i < 32769; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "k%05d.eky", i);
        fs::create_hard_link(dir / "k00000.eky", dir / name);
    }
    compiler.LoadRawList();
    ASSERT_EQ(lstKeyList.Count(), 32769);

    compiler.CompileKey(lstKeyList.ItemData(32768));

    EXPECT_EQ(messages.texts, std::vector<std::string>{"Key Created: k32768.dek"});
    EXPECT_EQ(ReadBack("k32768.dek").pairs, NumberedPairs(2));
    EXPECT_FALSE(fs::exists(dir / "k00000.dek"));
}

}  // namespace
}  // namespace glyphix
