// Where the window keeps its settings, in each layout and environment.

#include "core/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/fault_injection.h"
#include "tests/support/temp_directory.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using enum KeyFolderLayout;

// FormerSettingsFile takes no layout: the former file is looked for under the user's configuration
// folder even when the settings now lie beside the program.
TEST(SettingsFile, PlaceByLayoutAndEnvironment) {
    const struct {
        const char* What;
        KeyFolderLayout Layout;
        // Filled in order: XDG_CONFIG_HOME, HOME, the program's folder, whether that folder is the
        // user's own, and XDG_STATE_HOME.
        SettingsEnvironment Environment;
        // An empty text stands for an empty path, the answer when neither variable gives an
        // absolute folder.
        const char* File;
        const char* Former;
    } cases[] = {
        {"system: ~/.config",
         System,
         {"", "/home/u", "/usr/bin", true, ""},
         "/home/u/.config/glyphix/glyphix.conf",
         "/home/u/.config/Glyphix!/Glyphix!.conf"},
        {"system: XDG_CONFIG_HOME",
         System,
         {"/cfg", "/home/u", "/usr/bin", false, ""},
         "/cfg/glyphix/glyphix.conf",
         "/cfg/Glyphix!/Glyphix!.conf"},
        {"system: a relative XDG_CONFIG_HOME is ignored",
         System,
         {"cfg", "/home/u", "/usr/bin", false, ""},
         "/home/u/.config/glyphix/glyphix.conf",
         "/home/u/.config/Glyphix!/Glyphix!.conf"},
        {"system: no home at all", System, {"", "", "/usr/bin", false, ""}, "", ""},
        {"system: a relative HOME", System, {"", "home/u", "/usr/bin", false, ""}, "", ""},
        {"portable: the program's folder",
         Portable,
         {"/cfg", "/home/u", "/opt/g", true, ""},
         "/opt/g/glyphix.conf",
         "/cfg/Glyphix!/Glyphix!.conf"},
        {"portable: a folder it can't write falls back to the user's file",
         Portable,
         {"/cfg", "/home/u", "/opt/g", false, ""},
         "/cfg/glyphix/glyphix.conf",
         "/cfg/Glyphix!/Glyphix!.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(SettingsFile(c.Layout, c.Environment), fs::path(c.File));
        EXPECT_EQ(FormerSettingsFile(c.Environment), fs::path(c.Former));
    }
}

// In the system layout the state has its own root, XDG_STATE_HOME or ~/.local/state, and the
// configuration folder plays no part. The portable layout keeps it in glyphix.conf beside the
// program while that folder is the user's own, and otherwise goes to the same place as the system
// layout.
TEST(SettingsFile, TheKeyUsedLastIsKeptAsStateInTheSystemLayout) {
    const struct {
        const char* What;
        KeyFolderLayout Layout;
        SettingsEnvironment Environment;
        const char* File;
    } cases[] = {
        {"system: ~/.local/state",
         System,
         {"/cfg", "/home/u", "/usr/bin", true, ""},
         "/home/u/.local/state/glyphix/state.conf"},
        {"system: XDG_STATE_HOME",
         System,
         {"", "/home/u", "/usr/bin", false, "/st"},
         "/st/glyphix/state.conf"},
        {"system: a relative XDG_STATE_HOME is ignored",
         System,
         {"", "/home/u", "/usr/bin", false, "st"},
         "/home/u/.local/state/glyphix/state.conf"},
        {"system: no home at all", System, {"", "", "/usr/bin", false, ""}, ""},
        {"portable: the program's own settings file",
         Portable,
         {"/cfg", "/home/u", "/opt/g", true, "/st"},
         "/opt/g/glyphix.conf"},
        {"portable: a folder it can't write falls back to the user's state",
         Portable,
         {"/cfg", "/home/u", "/opt/g", false, "/st"},
         "/st/glyphix/state.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(StateFile(c.Layout, c.Environment), fs::path(c.File));
    }
}

// A folder that the user may write but doesn't own, such as a shared program folder, may hold
// what another user planted there, so the settings go to the user's own file instead.
TEST(SettingsFile, EnvironmentTellsWhetherTheProgramsFolderIsTheUsersOwn) {
    testing::TempDirectory dir("settings-file");
    // So that the unprivileged user below reaches the folders and meets their own modes.
    ::chmod(dir.Path().c_str(), 0755);
    const fs::path locked = dir.Path() / "locked";
    const fs::path shared = dir.Path() / "shared";
    const fs::path own = dir.Path() / "own";
    // The modes are set with chmod after the folders are made, because the mode given at creation
    // is narrowed by the umask.
    for (const fs::path& folder : {locked, shared, own})
        fs::create_directory(folder);
    ::chmod(locked.c_str(), 0555);
    ::chmod(shared.c_str(), 01777);
    // When root runs the test, this folder goes to the unprivileged user and the other two stay
    // root's. A normal user keeps all three.
    ASSERT_TRUE(testing::GiveToUnprivileged(own));

    // Asked by the user who made the folder, before any change of user.
    EXPECT_TRUE(ReadSettingsEnvironment(dir.Path()).ExecutableDirectoryIsOurs);
    EXPECT_FALSE(ReadSettingsEnvironment(dir.Path() / "missing").ExecutableDirectoryIsOurs);
    // Root writes anywhere and owns these; the unprivileged user meets their modes and owners.
    const testing::ChildOutcome outcome = testing::RunInChild(testing::DropRoot, [&] {
        // The child is a process of its own and can't fill in the parent's variables, so the
        // answers go back as one text, a word for each folder in the order locked, shared, own.
        std::string seen;
        for (const fs::path& folder : {locked, shared, own})
            seen += ReadSettingsEnvironment(folder).ExecutableDirectoryIsOurs ? "ours " : "not ";
        return seen;
    });
    ::chmod(locked.c_str(), 0755);
    // The mode of the locked folder is put back before this line, because a failed assertion
    // leaves the test at once.
    ASSERT_TRUE(outcome.Ran) << outcome.Text;
    // A normal user owns the shared folder it made; only root can give it to another.
    EXPECT_EQ(outcome.Text, ::geteuid() == 0 ? "not not ours " : "not ours ours ");
}

TEST(SettingsFile, ALinkOfAnotherUserIsNotTrusted) {
    testing::TempDirectory dir("settings-file");
    const fs::path file = dir.Path() / "glyphix.conf";
    // No file is there yet, and that must pass, or the settings could not be saved for the first
    // time.
    EXPECT_TRUE(SettingsFileTrusted(file));
    fs::create_symlink(dir.Path() / "notes.txt", file);
    // The link leads to a file that was never made, so the answer rests on the link's owner, here
    // the user running the test.
    EXPECT_TRUE(SettingsFileTrusted(file));
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant another user's link";
    // lchown changes the owner of the link itself; chown would follow it to the missing notes.txt
    // and fail.
    ASSERT_EQ(::lchown(file.c_str(), testing::kUnprivilegedId, testing::kUnprivilegedId), 0);
    EXPECT_FALSE(SettingsFileTrusted(file));
}

}  // namespace
}  // namespace glyphix
