// Faults of the file system that a user can meet, provoked so that root meets them too: each is
// reported, none shows a success, and no other key file is touched.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key_catalogue.h"
#include "core/key_compiler.h"
#include "core/key_tables.h"
#include "fixtures.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "tests/support/fault_injection.h"

namespace glyphix {
namespace {

using testing::ChildOutcome;
using testing::DropRoot;
using testing::FakeListControl;
using testing::NumberedPairs;
using testing::RowOfSource;
using testing::RunInChild;
using testing::TempProgramDirectory;
namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\n";
    return joined;
}

std::string PairsText(const std::vector<CodePair>& pairs) {
    std::string text;
    for (const CodePair& pair : pairs)
        text += Utf32ToUtf8(pair.FromText) + "," + Utf32ToUtf8(pair.ToText) + ";";
    return text;
}

// The pairs a compiled key file holds, or why it can't be loaded.
std::string PairsText(const fs::path& path) {
    const Result<CompiledKey> key = ReadCompiledKey(path);
    if (!key) return key.error().Message;
    const Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
    return pairs ? PairsText(*pairs) : pairs.error().Message;
}

class FaultTest : public testing::CatalogueTest {
protected:
    // Selects the source key fileName in lstKeyList and compiles it, as the Compile Key window
    // does; the messages shown, one a line.
    std::string Compile(const std::string& fileName) {
        messages_.Texts.clear();
        static_cast<void>(compiler_.LoadRawList());
        const int row = RowOfSource(compiler_, lstKeyList_, fileName);
        if (row < 0) return fileName + " is not listed\n";
        const CompileOutcome outcome = compiler_.CompileKey(lstKeyList_.ItemData(row));
        // The outcome carries the message that was shown first.
        EXPECT_EQ(outcome.Message, messages_.Texts.empty() ? "" : messages_.Texts.front());
        return Joined(messages_.Texts);
    }

    // Compiles fileName, then lists the compiled keys, loading the one LastKey names: the
    // messages, the list and the active key's pairs.
    std::string CompileThenList(const std::string& fileName) {
        const std::string shown = Compile(fileName);
        static_cast<void>(catalogue_.LoadList());
        return shown + "|" + Joined(cboTranslation_.Texts()) + "|" + PairsText(gCodePairs);
    }

    // Selects the catalogue entry with this text; the messages shown, one a line.
    std::string Choose(const std::string& text) {
        messages_.Texts.clear();
        const int entry = EntryOf(text);
        if (entry < 0) return text + " is not listed\n";
        cboTranslation_.SetListIndex(entry);
        return Joined(messages_.Texts);
    }

    FakeListControl lstKeyList_;
    KeyCompiler compiler_{dir_.Path(), lstKeyList_, messages_};
};

// Compiling into a program directory that can't be written fails with the reason; the keys
// already there stay listed and loadable, and untouched.
void ExpectCompileRefused(const TempProgramDirectory& dir, const ChildOutcome& outcome,
                          const std::string& reason, const std::string& otherBytes) {
    ASSERT_TRUE(outcome.Ran) << outcome.Text;
    EXPECT_EQ(outcome.Text, "Can't write " + dir.Text("Leet.dek") + ": the folder " +
                                dir.Path().string() + " can't be written to: " + reason +
                                ".\n|Other\n|p0,c0;p1,c1;");
    EXPECT_FALSE(fs::exists(dir / "Leet.dek"));
    EXPECT_EQ(dir.ReadFile("Other.dek"), otherBytes);
}

TEST_F(FaultTest, ReadOnlyProgramDirectoryForAnUnprivilegedUser) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    dir_.WriteCompiled("Other.dek", "Other", "", NumberedPairs(2));
    const std::string otherBytes = dir_.ReadFile("Other.dek");
    // Root itself would ignore the mode, so its child gives up root.
    SetLastKey("Other");
    const testing::ClosedToWrites closed(dir_.Path());

    const ChildOutcome outcome = RunInChild(DropRoot, [&] { return CompileThenList("Leet.eky"); });
    ExpectCompileRefused(dir_, outcome, "Permission denied", otherBytes);
}

TEST_F(FaultTest, ReadOnlyMountedProgramDirectory) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    dir_.WriteCompiled("Other.dek", "Other", "", NumberedPairs(2));
    const std::string otherBytes = dir_.ReadFile("Other.dek");
    SetLastKey("Other");

    const ChildOutcome outcome = RunInChild([&] { return testing::MountReadOnly(dir_.Path()); },
                                            [&] { return CompileThenList("Leet.eky"); });
    // The unprivileged case above covers the same path where mounts aren't allowed.
    if (!outcome.Ran) GTEST_SKIP() << outcome.Text;
    ExpectCompileRefused(dir_, outcome, "Read-only file system", otherBytes);
}

TEST_F(FaultTest, ReadOnlyCompiledKeyIsNotOverwritten) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(5));
    dir_.WriteCompiled("Leet.dek", "Leet", "", NumberedPairs(2));
    const std::string before = dir_.ReadFile("Leet.dek");
    // Only the key file is protected: the directory is the unprivileged user's own.
    ASSERT_TRUE(testing::GiveToUnprivileged(dir_.Path()));
    fs::permissions(dir_ / "Leet.dek", fs::perms(0444));

    const ChildOutcome outcome = RunInChild(DropRoot, [&] { return Compile("Leet.eky"); });

    ASSERT_TRUE(outcome.Ran) << outcome.Text;
    EXPECT_EQ(outcome.Text, "Can't open " + dir_.Text("Leet.dek") + ": Permission denied.\n");
    EXPECT_EQ(dir_.ReadFile("Leet.dek"), before);
}

TEST_F(FaultTest, CompiledKeyLinkedToAFullDevice) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    dir_.WriteCompiled("Other.dek", "Other", "", NumberedPairs(3));
    const std::string otherBytes = dir_.ReadFile("Other.dek");
    // Every write to /dev/full fails with ENOSPC, as on a full disk.
    fs::create_symlink("/dev/full", dir_ / "Leet.dek");

    EXPECT_EQ(Compile("Leet.eky"),
              "Can't write " + dir_.Text("Leet.dek") + ": No space left on device.\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "Leet.dek"));
    EXPECT_EQ(dir_.ReadFile("Other.dek"), otherBytes);
    // A device is no key file, so the list leaves the link out.
    EXPECT_EQ(catalogue_.LoadList(), 1u);
    EXPECT_EQ(cboTranslation_.Texts(), std::vector<std::string>{"Other"});
}

// On a full file system a new key file is not left behind half written, and a key file that
// the new record outgrows keeps its old record whole.
TEST_F(FaultTest, FullFileSystemLosesNoKey) {
    const ChildOutcome outcome = RunInChild(
        [&] { return testing::MountSmallTmpfs(dir_.Path(), std::size_t{64} * 1024); },
        [&] {
            dir_.WriteSourceKey("Grown.eky", "Grown", "", NumberedPairs(2));
            dir_.WriteCompiled("Other.dek", "Other", "", NumberedPairs(2));
            std::string text = Compile("Grown.eky");
            // Past one page of the file system, so that growing needs space that isn't there.
            dir_.WriteSourceKey("Grown.eky", "Grown", "", NumberedPairs(300));
            dir_.WriteSourceKey("New.eky", "New", "", NumberedPairs(300));
            if (std::string filled = testing::FillFileSystem(dir_.Path()); !filled.empty()) {
                return filled;
            }
            text += Compile("New.eky") + Compile("Grown.eky");
            text += std::string(fs::exists(dir_ / "New.dek") ? "New.dek left\n" : "no New.dek\n");
            text += PairsText(dir_ / "Grown.dek") + "\n" + PairsText(dir_ / "Other.dek") + "\n";
            return text;
        });

    if (!outcome.Ran) GTEST_SKIP() << outcome.Text;
    EXPECT_EQ(outcome.Text,
              "Key Created: Grown.dek\n"
              "Can't write " +
                  dir_.Text("New.dek") +
                  ": No space left on device.\n"
                  "Can't write " +
                  dir_.Text("Grown.dek") +
                  ": No space left on device.\n"
                  "no New.dek\n"
                  "p0,c0;p1,c1;\n"
                  "p0,c0;p1,c1;\n");
}

TEST_F(FaultTest, DanglingLinkInPlaceOfTheCompiledKey) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    fs::create_symlink(dir_ / "elsewhere" / "Leet.dek", dir_ / "Leet.dek");

    const std::string shown = Compile("Leet.eky");

    EXPECT_EQ(shown.rfind("Can't open " + dir_.Text("Leet.dek") + ": ", 0), 0u) << shown;
    EXPECT_TRUE(fs::is_symlink(dir_ / "Leet.dek"));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

TEST_F(FaultTest, KeyFileSpoiledBetweenListingAndLoading) {
    const struct {
        const char* What;
        void (*Spoil)(const TempProgramDirectory& spoiled);
        std::string Message;  // after the file's full path
    } cases[] = {
        {"a directory in its place",
         [](const TempProgramDirectory& spoiled) {
             fs::remove(spoiled / "Bad.dek");
             fs::create_directory(spoiled / "Bad.dek");
         },
         " could not be found."},
        {"a dangling link in its place",
         [](const TempProgramDirectory& spoiled) {
             fs::remove(spoiled / "Bad.dek");
             fs::create_symlink(spoiled / "gone.dek", spoiled / "Bad.dek");
         },
         " could not be found."},
        {"emptied", [](const TempProgramDirectory& spoiled) { spoiled.WriteFile("Bad.dek", ""); },
         " is damaged: it ends inside the key name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetKeyTables();
        fs::remove_all(dir_ / "Bad.dek");
        dir_.WriteCompiled("Good.dek", "Good", "", NumberedPairs(2));
        dir_.WriteCompiled("Bad.dek", "Bad", "", NumberedPairs(3));
        SetLastKey("Good");
        ASSERT_EQ(catalogue_.LoadList(), 2u);
        ASSERT_EQ(PairsText(gCodePairs), "p0,c0;p1,c1;");

        c.Spoil(dir_);
        EXPECT_EQ(Choose("Bad"), dir_.Text("Bad.dek") + c.Message + "\n");
        EXPECT_EQ(PairsText(gCodePairs), "p0,c0;p1,c1;");
        EXPECT_EQ(cboTranslation_.ListIndex(), -1);
        EXPECT_EQ(Choose("Good"), "");
        EXPECT_EQ(PairsText(gCodePairs), "p0,c0;p1,c1;");
    }
}

TEST_F(FaultTest, KeyFileThatTurnsUnreadableForAnUnprivilegedUser) {
    dir_.WriteCompiled("Good.dek", "Good", "", NumberedPairs(2));
    dir_.WriteCompiled("Bad.dek", "Bad", "", NumberedPairs(3));
    SetLastKey("Good");
    // The child may change the mode of a file it owns, and then meets the bits like any user.
    ASSERT_TRUE(testing::GiveToUnprivileged(dir_ / "Bad.dek"));

    const ChildOutcome outcome = RunInChild(DropRoot, [&] {
        static_cast<void>(catalogue_.LoadList());
        ::chmod((dir_ / "Bad.dek").c_str(), 0);
        return Choose("Bad") + PairsText(gCodePairs) + "\n";
    });

    ASSERT_TRUE(outcome.Ran) << outcome.Text;
    EXPECT_EQ(outcome.Text,
              "Can't open " + dir_.Text("Bad.dek") + ": Permission denied.\np0,c0;p1,c1;\n");
}

TEST_F(FaultTest, DamagedKeysAmongGoodOnesLeaveTheGoodOnesUsable) {
    dir_.WriteCompiled("A.dek", "Alpha", "1", NumberedPairs(2, "a"));
    dir_.WriteCompiled("Z.dek", "Zulu", "", NumberedPairs(3, "z"));
    dir_.WriteFile("Empty.dek", "");
    dir_.WriteFile("Noise.dek", "\x07\x00 not a key at all");
    // A name array that claims 4 billion codes behind a few bytes.
    dir_.WriteFile("Huge.dek", std::string("\x01\x00\xff\xff\xff\xff\x00\x00\x00\x00", 10));
    // Cut short inside its last pair: its header reads, so it is listed, marked as damaged by
    // the heads of its pairs, and loading it says what is wrong.
    Result<CompiledKey> cut = BuildCompiledKey("Cut", "", NumberedPairs(2, "c"));
    ASSERT_TRUE(cut.has_value());
    const std::string cutBytes = SerializeCompiledKey(*cut);
    dir_.WriteFile("Cut.dek", cutBytes.substr(0, cutBytes.size() - 3));
    // Listed by its name, but a code of a pair decodes outside the character codes.
    Result<CompiledKey> badCode = BuildCompiledKey("Mangled", "", NumberedPairs(2, "m"));
    ASSERT_TRUE(badCode.has_value());
    badCode->Pairs[1].ToCodes.Codes[0] = -1000000;
    dir_.WriteFile("Mangled.dek", SerializeCompiledKey(*badCode));

    EXPECT_EQ(catalogue_.LoadList(), 4u);
    ASSERT_EQ(cboTranslation_.Texts(),
              (std::vector<std::string>{"Alpha v1", "Cut  (damaged: Cut.dek)", "Mangled", "Zulu"}));
    EXPECT_EQ(Choose("Cut  (damaged: Cut.dek)"),
              dir_.Text("Cut.dek") +
                  " is damaged: it claims 3 codes for the coded side of pair 2 but "
                  "only 9 bytes follow.\n");

    EXPECT_EQ(Choose("Alpha v1"), "");
    EXPECT_EQ(PairsText(gCodePairs), "pa0,ca0;pa1,ca1;");
    EXPECT_NE(Choose("Mangled").find(dir_.Text("Mangled.dek") + " could not be loaded: "),
              std::string::npos);
    EXPECT_EQ(PairsText(gCodePairs), "pa0,ca0;pa1,ca1;");
    EXPECT_EQ(Choose("Zulu"), "");
    EXPECT_EQ(PairsText(gCodePairs), "pz0,cz0;pz1,cz1;pz2,cz2;");
}

}  // namespace
}  // namespace glyphix
