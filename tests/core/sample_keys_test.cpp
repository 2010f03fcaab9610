// Bringing back the sample keys a user deleted, without ever touching a key of theirs.

#include "core/sample_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "temp_program_directory.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramDirectory;

// Two folders: samples_ holds two complete samples, each a source key with its compiled key, and
// keys_ is the user's folder, empty until a test puts something there.
class SampleKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        samples_.WriteSourceKey("Leet.eky", "Leet", "", {{U"e", U"3"}});
        samples_.WriteCompiled("Leet.dek", "Leet", "", {{U"e", U"3"}});
        // The key name differs from the file name here, so the results show that samples are
        // reported by key name and not by file.
        samples_.WriteSourceKey("Caesar.eky", "Caesar Shift", "3", {{U"a", U"d"}});
        samples_.WriteCompiled("Caesar.dek", "Caesar Shift", "3", {{U"a", U"d"}});
    }

    // The user's folder comes first and the samples second. Both are paths, so the compiler
    // wouldn't notice them swapped.
    Result<RestoredSamples> Restore() const {
        return RestoreSampleKeys(keys_.Path(), samples_.Path());
    }

    TempProgramDirectory samples_;
    TempProgramDirectory keys_;
};

TEST_F(SampleKeysTest, AnEmptyFolderGetsEverySampleOnceAndOnlyOnce) {
    const Result<RestoredSamples> first = Restore();
    ASSERT_TRUE(first.has_value()) << first.error().Message;
    // Each sample is listed once although it has two files, and in name order, not in the order
    // SetUp wrote them.
    EXPECT_EQ(first->Restored, (std::vector<std::string>{"Caesar Shift", "Leet"}));
    EXPECT_TRUE(first->Kept.empty());
    for (const char* name : {"Leet.eky", "Leet.dek", "Caesar.eky", "Caesar.dek"})
        EXPECT_EQ(keys_.ReadFile(name), samples_.ReadFile(name)) << name;

    // Nothing was deleted in between, so both samples now stand in their own way and move from
    // Restored to Kept.
    const Result<RestoredSamples> again = Restore();
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->Restored.empty());
    EXPECT_EQ(again->Kept, (std::vector<std::string>{"Caesar Shift", "Leet"}));
}

// Whatever stands in a sample's way keeps the whole sample out, and is left as it was.
TEST_F(SampleKeysTest, AKeyOfTheUsersIsNeverReplaced) {
    struct Case {
        const char* Name;
        // A plain function pointer, which only a lambda without captures converts to. That is why
        // the folder is passed as an argument.
        void (*Lay)(const TempProgramDirectory& keys);
    };
    const Case cases[] = {
        {"the user's own source key under the sample's file name",
         [](const TempProgramDirectory& keys) { keys.WriteFile("Leet.eky", "[keyname=Mine]\n"); }},
        {"the sample's compiled key alone, its source deleted",
         [](const TempProgramDirectory& keys) {
             // The pair differs from the sample's own, so an overwritten file would show in the
             // comparison below. The missing Leet.eky must not come back either, or the folder
             // would hold a source that doesn't match its compiled key.
             keys.WriteCompiled("Leet.dek", "Leet", "", {{U"x", U"y"}});
         }},
        {"a compiled key of the sample's key name in a file of another name",
         [](const TempProgramDirectory& keys) {
             // No file name clashes here. The sample is kept out by the key name inside Mine.dek,
             // or the user would have two keys called Leet.
             keys.WriteCompiled("Mine.dek", "Leet", "", {{U"x", U"y"}});
         }},
#if !defined(_WIN32)
        {"a link to nowhere, which is never followed",
         [](const TempProgramDirectory& keys) {
             // A plain existence check follows the link and finds nothing, so the link itself has
             // to be noticed. Writing through it would create "elsewhere", which is checked for at
             // the end of each case.
             fs::create_symlink(keys / "elsewhere", keys / "Leet.dek");
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // One fixture serves all the cases, so the folder is emptied first. Caesar Shift, restored
        // by the case before, would otherwise be reported as kept.
        for (const fs::directory_entry& entry : fs::directory_iterator(keys_.Path()))
            fs::remove(entry.path());
        c.Lay(keys_);
        std::vector<std::string> before;
        for (const char* name : {"Leet.eky", "Leet.dek", "Mine.dek"})
            before.push_back(keys_.ReadFile(name));

        const Result<RestoredSamples> restored = Restore();
        ASSERT_TRUE(restored.has_value()) << restored.error().Message;
        // One blocked sample doesn't hold up the others: Caesar Shift is still restored and the
        // call succeeds.
        EXPECT_EQ(restored->Restored, std::vector<std::string>{"Caesar Shift"});
        EXPECT_EQ(restored->Kept, std::vector<std::string>{"Leet"});
        std::vector<std::string> after;
        for (const char* name : {"Leet.eky", "Leet.dek", "Mine.dek"})
            after.push_back(keys_.ReadFile(name));
        EXPECT_EQ(after, before);
        EXPECT_FALSE(fs::exists(keys_ / "elsewhere"));
    }
}

TEST_F(SampleKeysTest, NoSamplesToRestoreIsAnError) {
    const fs::path none = samples_ / "none";
    // The samples' folder doesn't exist, which is reported as an error and not as a success with
    // two empty lists.
    const Result<RestoredSamples> restored = RestoreSampleKeys(keys_.Path(), none);
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().Message,
              "there are no sample keys in " + none.string() + " to restore");
    EXPECT_TRUE(fs::is_empty(keys_.Path()));
}

}  // namespace
}  // namespace glyphix
