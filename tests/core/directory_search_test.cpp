/*
 * Checks which names FindFilesEndingWith lists for a directory and that KeyFileExists gives
 * matching answers for single paths. Each test fills a temporary directory of its own with files,
 * and two add folders and links as well, whose names would all fit if the name alone decided.
 */
#include "core/directory_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_program_directory.h"

namespace glyphix {
namespace {

using testing::TempProgramDirectory;
namespace fs = std::filesystem;

TEST(DirectorySearch, FindsRegularFilesBySuffixIgnoringCaseInNameOrder) {
#if defined(_WIN32)
    // GTEST_SKIP returns from the test, so nothing below runs on Windows.
    GTEST_SKIP() << "links are the POSIX side's: the standard library makes none on Windows";
#endif
    TempProgramDirectory dir;
    // "oldek" and "dek" belong to the result: the suffix is compared as plain text, with no dot
    // required.
    for (const char* name : {"b.dek", "A.dek", "a.dek", "c.DEK", "oldek", "dek", "Zed.Dek",
                             "My Key.dek.bak", "keydek.txt", ".hidden.dek", "Leet.eky"}) {
        dir.WriteFile(name, "x");
    }
    // A folder doesn't count, whatever its name. A link counts by its target, so of the three
    // links only the one to a file is found.
    fs::create_directory(dir / "Folder.dek");
    fs::create_symlink(dir / "b.dek", dir / "link.dek");
    fs::create_symlink(dir / "missing", dir / "dangling.dek");
    fs::create_directory_symlink(dir / "Folder.dek", dir / "folderlink.dek");

    // 'A.dek' and 'a.dek' differ only in case: the bytes decide, so the order is total.
    const std::vector<std::string> expected = {"A.dek", "a.dek",    "b.dek", "c.DEK",
                                               "dek",   "link.dek", "oldek", "Zed.Dek"};
    // Plain byte order would put "Zed.Dek" before "a.dek"; ignoring case puts it last.
    EXPECT_EQ(FindFilesEndingWith(dir.Path(), "dek"), expected);
    EXPECT_EQ(FindFilesEndingWith(dir.Path(), "eky"), std::vector<std::string>{"Leet.eky"});
}

TEST(DirectorySearch, DirectoryThatCantBeListedGivesNoNames) {
    TempProgramDirectory dir;
    dir.WriteFile("plain.dek", "x");
    EXPECT_TRUE(FindFilesEndingWith(dir / "missing", "dek").empty());
    // A path that names a file instead of a directory gives an empty list too.
    EXPECT_TRUE(FindFilesEndingWith(dir / "plain.dek", "dek").empty());
}

TEST(DirectorySearch, KeyFileExistsOnlyForWhatTheSearchWouldFind) {
#if defined(_WIN32)
    GTEST_SKIP() << "links are the POSIX side's: the standard library makes none on Windows";
#endif
    TempProgramDirectory dir;
    dir.WriteFile("Leet.dek", "x");
    dir.WriteFile(".hidden.dek", "x");
    fs::create_directory(dir / "Folder.dek");
    fs::create_symlink(dir / "Leet.dek", dir / "link.dek");
    fs::create_symlink(dir / "missing", dir / "dangling.dek");

    // ".hidden.dek" is a regular file that is there, yet the answer must be false, because the
    // search passes over it.
    const struct {
        const char* Name;
        bool Exists;
    } cases[] = {{"Leet.dek", true},    {"link.dek", true},      {"missing.dek", false},
                 {"Folder.dek", false}, {"dangling.dek", false}, {".hidden.dek", false}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyFileExists(dir / c.Name), c.Exists) << c.Name;
}

}  // namespace
}  // namespace glyphix
