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

// Each row's environment lists, in order, the XDG_CONFIG_HOME value, the HOME value, the program's
// folder and whether that folder can be written. All of it is passed in as plain values, so no row
// needs its folders to exist.
TEST(SettingsFile, PlaceByLayoutAndEnvironment) {
    const struct {
        const char* What;
        KeyFolderLayout Layout;
        SettingsEnvironment Environment;
        // Empty where no settings file can be placed, as in the system rows where neither variable
        // holds an absolute path.
        const char* File;
        const char* Former;
    } cases[] = {
        {"system: ~/.config",
         System,
         {"", "/home/u", "/usr/bin", true},
         "/home/u/.config/glyphix/glyphix.conf",
         "/home/u/.config/Glyphix!/Glyphix!.conf"},
        {"system: XDG_CONFIG_HOME",
         System,
         {"/cfg", "/home/u", "/usr/bin", false},
         "/cfg/glyphix/glyphix.conf",
         "/cfg/Glyphix!/Glyphix!.conf"},
        {"system: a relative XDG_CONFIG_HOME is ignored",
         System,
         {"cfg", "/home/u", "/usr/bin", false},
         "/home/u/.config/glyphix/glyphix.conf",
         "/home/u/.config/Glyphix!/Glyphix!.conf"},
        {"system: no home at all", System, {"", "", "/usr/bin", false}, "", ""},
        {"system: a relative HOME", System, {"", "home/u", "/usr/bin", false}, "", ""},
        {"portable: the program's folder",
         Portable,
         {"/cfg", "/home/u", "/opt/g", true},
         "/opt/g/glyphix.conf",
         "/cfg/Glyphix!/Glyphix!.conf"},
        {"portable: a folder it can't write falls back to the user's file",
         Portable,
         {"/cfg", "/home/u", "/opt/g", false},
         "/cfg/glyphix/glyphix.conf",
         "/cfg/Glyphix!/Glyphix!.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // EXPECT, not ASSERT, so that one wrong row doesn't hide the rows behind it.
        EXPECT_EQ(SettingsFile(c.Layout, c.Environment), fs::path(c.File));
        // The former file is asked for without a layout, so the portable rows expect it under /cfg
        // even where the current file is /opt/g/glyphix.conf.
        EXPECT_EQ(FormerSettingsFile(c.Environment), fs::path(c.Former));
    }
}

TEST(SettingsFile, EnvironmentTellsWhetherTheProgramsFolderCanBeWritten) {
    testing::TempDirectory dir("settings-file");
    // So that the unprivileged user below reaches the folder and meets its own mode.
    ::chmod(dir.Path().c_str(), 0755);
    const fs::path locked = dir.Path() / "locked";
    // The umask takes part in the mode of a new folder, so the chmod behind this sets the exact
    // one: 0555 lets everyone read and enter the folder but grants no one writing.
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);

    EXPECT_TRUE(ReadSettingsEnvironment(dir.Path()).ExecutableDirectoryWritable);
    // A folder that doesn't exist counts as one that can't be written.
    EXPECT_FALSE(ReadSettingsEnvironment(dir.Path() / "missing").ExecutableDirectoryWritable);
    // Root writes anywhere; the unprivileged user meets the mode.
    const testing::ChildOutcome outcome = testing::RunInChild(testing::DropRoot, [&] {
        // The answer comes back from the child as text, so the flag is turned into a word.
        return std::string(ReadSettingsEnvironment(locked).ExecutableDirectoryWritable ? "writable"
                                                                                       : "locked");
    });
    ::chmod(locked.c_str(), 0755);
    // If the child didn't run, its text is no answer to compare, so the test stops here and prints
    // it.
    ASSERT_TRUE(outcome.Ran) << outcome.Text;
    EXPECT_EQ(outcome.Text, "locked");
}

}  // namespace
}  // namespace glyphix
