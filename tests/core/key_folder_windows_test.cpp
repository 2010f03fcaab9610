// The Windows layouts: where the key folder and the settings are, and what the
// first use of the installed layout's key folder does, under Windows or Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/key_folder.h"
#include "core/messages.h"
#include "core/settings_file.h"
#include "keys/utf8_path.h"
#include "tests/support/temp_directory.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using enum KeyFolderLayout;
using testing::ReadFileBytes;
using testing::TempDirectory;

// Takes its arguments by value and moves them in, so a case can pass temporaries or a changed copy
// such as appData with a separator added. Fields not named here keep their defaults.
KeyFolderEnvironment Environment(std::string keyDir, fs::path programs, std::string appData) {
    KeyFolderEnvironment environment;
    environment.KeyDir = std::move(keyDir);
    environment.ExecutableDirectory = std::move(programs);
    environment.AppData = std::move(appData);
    return environment;
}

// Each row uses the same programs' folder and the same APPDATA, or that APPDATA with a separator
// added, so the expected folder follows from the layout and the key directory alone. A key
// directory that is set decides the place in both layouts, which is why one such row is System and
// the other Portable.
TEST(WindowsKeyFolder, PlaceByLayoutAndEnvironment) {
    const fs::path programs = "C:/Program Files/Glyphix";
    const std::string appData = "C:\\Users\\u\\AppData\\Roaming";
    const struct {
        const char* What;
        KeyFolderLayout Layout;
        KeyFolderEnvironment Environment;
        fs::path Folder;
        KeyFolderKind Kind;
    } cases[] = {
        {"portable: the programs' folder", Portable, Environment("", programs, appData), programs,
         KeyFolderKind::ProgramDirectory},
        {"installed: the user's APPDATA", System, Environment("", programs, appData),
         fs::path(appData) / "Glyphix" / "keys", KeyFolderKind::UserData},
        {"installed: APPDATA with a separator at its end", System,
         Environment("", programs, appData + "\\"), fs::path(appData) / "Glyphix" / "keys",
         KeyFolderKind::UserData},
        {"GLYPHIX_KEY_DIR wins", System, Environment("D:\\Keys\\", programs, appData),
         fs::path("D:\\Keys"), KeyFolderKind::Named},
        {"GLYPHIX_KEY_DIR in another script", Portable, Environment("D:\\Ключи", programs, appData),
         PathFromUtf8("D:\\Ключи"), KeyFolderKind::Named},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The result holds either a folder or an error, so the assertion has to come before the
        // arrow operator reads Path and Kind.
        const Result<KeyFolder> folder = LocateKeyFolder(c.Layout, c.Environment);
        ASSERT_TRUE(folder) << folder.error().Message;
        EXPECT_EQ(folder->Path, c.Folder);
        EXPECT_EQ(folder->Kind, c.Kind);
    }
    // An APPDATA that is empty or relative must give the error. Joined as it is, "Roaming" would
    // lead to a folder that depends on the current directory.
    for (const char* unusable : {"", "Roaming"}) {
        SCOPED_TRACE(unusable);
        const Result<KeyFolder> nowhere =
            LocateKeyFolder(System, Environment("", programs, unusable));
        ASSERT_FALSE(nowhere);
        EXPECT_EQ(nowhere.error().Message, kKeyFolderNoAppDataMessage);
    }
    // The samples' place depends on the programs' folder alone: neither the layout nor APPDATA is
    // passed in.
    EXPECT_EQ(SampleKeyFolder(programs), programs / "samples");
}

TEST(WindowsSettingsFile, PlaceByLayoutAndEnvironment) {
    SettingsEnvironment environment;
    environment.ExecutableDirectory = "D:/Glyphix";
    environment.AppData = "C:\\Users\\u\\AppData\\Roaming";
    const fs::path mine = fs::path(environment.AppData) / "Glyphix";

    // While the programs' folder is the user's own, the portable layout keeps settings and state
    // in one file there. The system layout ignores this flag and splits them into glyphix.conf and
    // state.conf under APPDATA.
    environment.ExecutableDirectoryIsOurs = true;
    EXPECT_EQ(SettingsFile(Portable, environment), fs::path("D:/Glyphix") / "glyphix.conf");
    EXPECT_EQ(StateFile(Portable, environment), fs::path("D:/Glyphix") / "glyphix.conf");
    EXPECT_EQ(SettingsFile(System, environment), mine / "glyphix.conf");
    EXPECT_EQ(StateFile(System, environment), mine / "state.conf");

    // A portable copy in a folder it can't write keeps its settings in the user's
    // folder.
    environment.ExecutableDirectoryIsOurs = false;
    EXPECT_EQ(SettingsFile(Portable, environment), mine / "glyphix.conf");
    // Once it falls back, the portable layout also splits the state from the settings, just as the
    // installed layout does.
    EXPECT_EQ(StateFile(Portable, environment), mine / "state.conf");
    EXPECT_TRUE(FormerSettingsFile(environment).empty());

    // SettingsFile and StateFile have no error to return, so an empty path is how they say that
    // there is no place. LocateKeyFolder reports the same relative APPDATA as an error.
    environment.AppData = "relative";
    EXPECT_TRUE(SettingsFile(System, environment).empty());
    EXPECT_TRUE(StateFile(System, environment).empty());
}

// Works on real folders, since the answer comes from trying the folder and not from its path. A
// missing folder and an empty path both count as not ours, which sends a portable copy to the
// user's folder.
TEST(WindowsSettingsFile, TheProgramsFolderHoldsSettingsOnlyWhenItTakesNewFiles) {
    const TempDirectory folder("settings");
    EXPECT_TRUE(ReadSettingsEnvironment(folder.Path()).ExecutableDirectoryIsOurs);
    EXPECT_FALSE(ReadSettingsEnvironment(folder / "missing").ExecutableDirectoryIsOurs);
    EXPECT_FALSE(ReadSettingsEnvironment({}).ExecutableDirectoryIsOurs);
    // The probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

// Stands in for an installed program: samples_ is the folder shipped with it and appData_ is the
// user's APPDATA. The Glyphix folder isn't there at the start, so each test decides whether the
// key folder is new, blocked or already filled.
class WindowsUserKeyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        samples_.WriteFile("Leet.eky", "[keyname=Leet]\r\n");
        samples_.WriteFile("Leet.dek", "compiled");
        // Neither a source key nor a compiled key by its extension, so the first use must leave it
        // out of the copy.
        samples_.WriteFile("notes.txt", "not a key");
    }
    // The kind matters as much as the path: a UserData folder is made and filled when missing,
    // while a Named one is only reported.
    KeyFolder Folder() const { return {appData_ / "Glyphix" / "keys", KeyFolderKind::UserData}; }

    TempDirectory appData_{"appdata"};
    TempDirectory samples_{"samples"};
};

TEST_F(WindowsUserKeyFolder, FirstUseMakesItWithTheSamplesAndLaterUsesLeaveItAlone) {
    // Neither Glyphix nor keys exists yet, so this call has to make both levels before it copies
    // the samples.
    ASSERT_TRUE(PrepareKeyFolder(Folder(), samples_.Path()));
    EXPECT_EQ(ReadFileBytes(Folder().Path / "Leet.eky"), "[keyname=Leet]\r\n");
    EXPECT_EQ(ReadFileBytes(Folder().Path / "Leet.dek"), "compiled");
    EXPECT_FALSE(fs::exists(Folder().Path / "notes.txt"));
    // Nothing is left of the folder it was filled under.
    std::size_t entries = 0;
    // Counts what lies beside the key folder and not inside it. The one entry expected is keys
    // itself; a leftover working folder would make it two.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(appData_ / "Glyphix"))
        ++entries;
    EXPECT_EQ(entries, 1u);

    // A sample the user deleted stays deleted.
    fs::remove(Folder().Path / "Leet.dek");
    // The folder now exists, so the call succeeds without copying, although Leet.dek is still
    // among the samples.
    ASSERT_TRUE(PrepareKeyFolder(Folder(), samples_.Path()));
    EXPECT_FALSE(fs::exists(Folder().Path / "Leet.dek"));
}

TEST_F(WindowsUserKeyFolder, AFileInTheWayOrAMissingNamedFolderIsReported) {
    // The parent has to exist first, so that a plain file can be put exactly where the key folder
    // belongs.
    fs::create_directories(appData_ / "Glyphix");
    testing::WriteFileBytes(Folder().Path, "a file");
    const Result<void> inTheWay = PrepareKeyFolder(Folder(), samples_.Path());
    ASSERT_FALSE(inTheWay);
    EXPECT_EQ(inTheWay.error().Message,
              KeyFolderNotCreatedMessage(Folder().Path.string(), kFileInTheWayReason));

    const fs::path missing = appData_ / "missing";
    // The samples' path can be empty here, because a missing folder of the Named kind gives an
    // error and is not filled.
    const Result<void> named = PrepareKeyFolder({missing, KeyFolderKind::Named}, {});
    ASSERT_FALSE(named);
    EXPECT_EQ(named.error().Message, NamedKeyFolderMessage(missing.string(), true));
}

TEST_F(WindowsUserKeyFolder, ACopyNeverReplacesWhatIsThere) {
    const fs::path target = appData_.WriteFile("Leet.dek", "the user's own");
    // The target exists with other content, so the copy must fail and leave its bytes alone.
    EXPECT_FALSE(CopyNewFile(samples_ / "Leet.dek", target));
    EXPECT_EQ(ReadFileBytes(target), "the user's own");
    // The same source copied to a free name succeeds, which shows that the refusal above came from
    // the target and not from the sample.
    ASSERT_TRUE(CopyNewFile(samples_ / "Leet.dek", appData_ / "Copy.dek"));
    EXPECT_EQ(ReadFileBytes(appData_ / "Copy.dek"), "compiled");
}

}  // namespace
}  // namespace glyphix
