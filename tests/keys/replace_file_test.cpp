#include "keys/replace_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "tests/support/fault_injection.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using testing::RunInChild;

class ReplaceFileTest : public glyphix::testing::TempDirTest {
protected:
    // The names in the test's folder that start with '.', where temporaries would be.
    std::vector<std::string> HiddenNames() const {
        // directory_iterator passes over "." and "..", so an empty list means that no hidden file
        // is left. Its order is unspecified, hence the sort: callers compare the whole list at
        // once.
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Path(""))) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The mask keeps the permission bits along with set-user-ID, set-group-ID and sticky, and
    // drops the file type that st_mode also holds. A failed stat is reported but doesn't stop the
    // test, and the zeroed struct then gives mode 0.
    static unsigned Mode(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777u;
    }
};

TEST_F(ReplaceFileTest, ShorterContentsReplaceTheFileWhole) {
    // The old contents are longer on purpose: three bytes written over 5,000 without truncation
    // would leave 4,997 of the old ones behind.
    const fs::path path = WriteFile("Leet.dek", std::string(5000, 'o'));
    ASSERT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
}

TEST_F(ReplaceFileTest, OldPermissionsAndOwnerAreKeptAndNewFilesFollowTheUmask) {
    const fs::path old = WriteFile("Old.dek", "old");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    // Only root can give a file away, so the owner is checked only then. A new file made by root
    // would belong to root, so the user's ID survives only if it is carried over.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(old.c_str(), testing::kUnprivilegedId, 0), 0);
    }
    ASSERT_TRUE(ReplaceFile(old, "new"));
    EXPECT_EQ(ReadFile(old), "new");
    EXPECT_EQ(Mode(old), 0640u);
    struct stat status {};
    ASSERT_EQ(::stat(old.c_str(), &status), 0);
    if (root) {
        EXPECT_EQ(status.st_uid, testing::kUnprivilegedId) << "root took the user's key";
    }

    // The umask belongs to the whole process, so it is put back before the assertion, which would
    // leave the test on failure. With 027, a file asked for with 0666 ends up as 0640.
    const mode_t umask = ::umask(027);
    const Result<void> created = ReplaceFile(Path("New.dek"), "new");
    ::umask(umask);
    ASSERT_TRUE(created) << created.error().Message;
    EXPECT_EQ(Mode(Path("New.dek")), 0640u);
}

TEST_F(ReplaceFileTest, ALinkIsFollowedAndStays) {
    fs::create_directory(Path("real"));
    const fs::path target = WriteFile("real/Leet.dek", "old");
    // The target is relative, so it resolves against the link's own folder, not the working
    // directory.
    fs::create_symlink("real/Leet.dek", Path("Leet.dek"));
    // A dangling link whose folder exists: the file it names is created.
    fs::create_symlink("real/New.dek", Path("New.dek"));

    ASSERT_TRUE(ReplaceFile(Path("Leet.dek"), "new"));
    ASSERT_TRUE(ReplaceFile(Path("New.dek"), "fresh"));

    // Renaming a new file over the link itself would give the right contents too, but leave a
    // regular file here and the old bytes in the target.
    EXPECT_TRUE(fs::is_symlink(Path("Leet.dek")));
    EXPECT_EQ(fs::read_symlink(Path("Leet.dek")), "real/Leet.dek");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_TRUE(fs::is_symlink(Path("New.dek")));
    EXPECT_EQ(ReadFile(Path("real/New.dek")), "fresh");
}

// A name of 255 bytes, the most a file system takes, leaves no room for a temporary's own
// prefix and suffix: the temporary carries as much of the name as fits, and its stale ones are
// still cleared.
TEST_F(ReplaceFileTest, ANameOfTheLongestLengthIsReplacedToo) {
    const std::string name = std::string(251, 'k') + ".dek";
    const fs::path path = WriteFile(name, "old");
    // The dot, 247 bytes of the name and the seven of ".Stale1" make 255 again. The name so loses
    // its last eight bytes: four 'k's and ".dek".
    const std::string stale = "." + name.substr(0, 247) + ".Stale1";
    WriteFile(stale, "half a key");
    // Makes sure that the hand-built name counts as a temporary of this file, so the empty list
    // below shows that it was recognised and cleared.
    ASSERT_TRUE(IsReplacementTemporary(stale, name));
    const Result<void> replaced = ReplaceFile(path, "new");
    ASSERT_TRUE(replaced) << replaced.error().Message;
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
}

// Our temporaries carry a mark, so those of every file are cleared; those that earlier builds
// left without it only for the file written, as a user's own hidden file could look the same.
TEST_F(ReplaceFileTest, TemporariesOfDeadWritersAreRemovedAndLiveOnesKept) {
    const fs::path path = WriteFile("Leet.dek", "old");
    WriteFile(".Leet.dek.Stale1", "half a key");
    WriteFile(".Leet.dek.Stale2", "");
    WriteFile(".Leet.dek.glyphix.Stale3", "half a key");
    WriteFile(".Other.dek.glyphix.Stale1", "another key's, killed while written");
    WriteFile(".out.txt.glyphix.Stale1", "any file's");
    WriteFile(".Other.dek.Stale1", "another key's, or the user's");
    WriteFile(".notes.backup", "the user's own");
    WriteFile(".Leet.dek.Stale1.keep", "not a temporary's name");
    WriteFile("..glyphix.Stale1", "no name before the mark");
    // Writers still at work hold their temporaries locked.
    std::vector<int> live;
    for (const char* name : {".Leet.dek.Live01", ".Other.dek.glyphix.Live01"}) {
        WriteFile(name, "being written");
        // An flock lock belongs to the open file description, so it also conflicts with a separate
        // open in this same process, and a read-only descriptor is enough to take it. The
        // descriptors must stay open until ReplaceFile returns, as closing them drops the locks.
        live.push_back(::open(Path(name).c_str(), O_RDONLY));
        ASSERT_GE(live.back(), 0);
        ASSERT_EQ(::flock(live.back(), LOCK_EX), 0);
    }

    ASSERT_TRUE(ReplaceFile(path, "new"));
    for (const int fd : live)
        ::close(fd);

    EXPECT_EQ(ReadFile(path), "new");
    // The list is in byte order: '.' comes before letters and capitals before small ones, so
    // ".Other.dek.Stale1" precedes ".Other.dek.glyphix.Live01".
    EXPECT_EQ(HiddenNames(),
              (std::vector<std::string>{"..glyphix.Stale1", ".Leet.dek.Live01",
                                        ".Leet.dek.Stale1.keep", ".Other.dek.Stale1",
                                        ".Other.dek.glyphix.Live01", ".notes.backup"}));
}

// A batch of files written into one folder lists it for stale temporaries once, not once a file
// (20,000 keys listed their folder of 40,000 files 20,000 times); outside a batch every write
// looks.
TEST_F(ReplaceFileTest, ABatchOfWritesListsTheFolderOnce) {
    {
        const ReplacementBatch batch;
        ASSERT_TRUE(ReplaceFile(Path("A.dek"), "a"));
        WriteFile(".Leet.dek.glyphix.Stale1", "killed meanwhile");
        ASSERT_TRUE(ReplaceFile(Path("B.dek"), "b"));
        EXPECT_EQ(HiddenNames(), std::vector<std::string>{".Leet.dek.glyphix.Stale1"});
    }
    ASSERT_TRUE(ReplaceFile(Path("C.dek"), "c"));
    EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
}

// A batch puts nothing in place before Commit, and then every file that was written and synced;
// a file that can't be begun, or can't take its name at Commit, fails alone, keeping what was
// there. No temporary is left, after Commit or when the batch ends without one.
TEST_F(ReplaceFileTest, ABatchPutsEachFileInPlaceWholeOrLeavesItAsItWas) {
    WriteFile("A.dek", "old a");
    WriteFile("C.dek", std::string(5000, 'o'));
    const fs::path late = WriteFile("Late.dek", "old late");
    fs::create_directory(Path("Folder.dek"));
    {
        ReplacementBatch batch;
        ASSERT_TRUE(batch.Add(Path("A.dek"), "new a"));
        const Result<void> folder = batch.Add(Path("Folder.dek"), "x");
        ASSERT_FALSE(folder);
        EXPECT_EQ(folder.error().Message,
                  "can't open " + Path("Folder.dek").string() + ": Is a directory");
        ASSERT_TRUE(batch.Add(Path("B.dek"), "new b"));
        ASSERT_TRUE(batch.Add(late, "new late"));
        ASSERT_TRUE(batch.Add(Path("C.dek"), "c"));
        EXPECT_EQ(batch.Pending(), 4u);
        EXPECT_EQ(ReadFile(Path("A.dek")), "old a");
        EXPECT_FALSE(fs::exists(Path("B.dek")));
        // A folder that takes the name meanwhile makes that one rename fail.
        fs::remove(late);
        fs::create_directory(late);

        const std::vector<Result<void>> written = batch.Commit();
        ASSERT_EQ(written.size(), 4u);
        EXPECT_TRUE(written[0]);
        EXPECT_TRUE(written[1]);
        ASSERT_FALSE(written[2]);
        EXPECT_EQ(written[2].error().Message, "can't write " + late.string() + ": Is a directory");
        EXPECT_TRUE(written[3]);
        EXPECT_EQ(batch.Pending(), 0u);
        EXPECT_EQ(HiddenNames(), std::vector<std::string>{});

        ASSERT_TRUE(batch.Add(Path("A.dek"), "never"));
        ASSERT_TRUE(batch.Add(Path("D.dek"), "never"));
    }
    EXPECT_EQ(ReadFile(Path("A.dek")), "new a");
    EXPECT_EQ(ReadFile(Path("B.dek")), "new b");
    EXPECT_EQ(ReadFile(Path("C.dek")), "c");
    EXPECT_TRUE(fs::is_directory(late));
    EXPECT_FALSE(fs::exists(Path("D.dek")));
    EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
}

// A signal that ends the program while a batch holds a group unsynced removes every temporary
// of the group, not only the last one made.
TEST_F(ReplaceFileTest, EndingWhileABatchWaitsRemovesEveryTemporary) {
    ReplacementBatch batch;
    for (const char* name : {"A.dek", "B.dek", "C.dek"})
        ASSERT_TRUE(batch.Add(Path(name), "new"));
    ASSERT_EQ(HiddenNames().size(), 3u);
    RemoveTemporaryInProgress();
    EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
}

// The kernel follows a link in a sticky folder that anyone can write only when we or the
// folder's owner own it (fs.protected_symlinks); our own following keeps the same rule, so a
// link planted there by another user can't make us replace a file of ours it points to.
TEST_F(ReplaceFileTest, ALinkPlantedInASharedFolderIsRefusedAndNothingWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user takes root";
    const fs::path victim = WriteFile("victim", "the victim's own");
    // The test runs as root, so owner 0 is "us". Only the first row has all that a refusal needs:
    // sticky bit, write access for others, and a link owned by neither us nor the folder's owner.
    // Each later row changes one of these.
    const struct {
        const char* Label;
        mode_t FolderMode;
        uid_t FolderOwner;
        uid_t LinkOwner;
        bool Followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, 0, testing::kUnprivilegedId,
         false},
        {"our own link there", 01777, testing::kUnprivilegedId, 0, true},
        {"the folder owner's link there", 01777, testing::kUnprivilegedId, testing::kUnprivilegedId,
         true},
        {"another user's link in a folder without the sticky bit", 0777, 0,
         testing::kUnprivilegedId, true},
        {"another user's link in a sticky folder only its owner writes", 01755, 0,
         testing::kUnprivilegedId, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // A followed link changes the victim, so each round starts by restoring it.
        WriteFile("victim", "the victim's own");
        const fs::path shared = Path("shared");
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.FolderOwner, 0), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.FolderMode), 0);
        const fs::path link = shared / "letter.coded";
        fs::create_symlink(victim, link);
        // lchown changes the link's own owner; chown would follow the link and give away the
        // victim instead.
        ASSERT_EQ(::lchown(link.c_str(), c.LinkOwner, 0), 0);

        const Result<void> replaced = ReplaceFile(link, "l33t 73a");
        if (c.Followed) {
            EXPECT_TRUE(replaced);
            EXPECT_EQ(ReadFile(victim), "l33t 73a");
        } else {
            ASSERT_FALSE(replaced);
            EXPECT_EQ(replaced.error().Message,
                      "can't open " + link.string() +
                          ": it is a link that another user owns in a folder that anyone can "
                          "write, and such links are not followed");
            EXPECT_EQ(ReadFile(victim), "the victim's own");
        }
        EXPECT_TRUE(fs::is_symlink(link));
        // The link must be the folder's only entry, whether it was followed or refused, so no
        // temporary may stay here either.
        EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
        // remove_all deletes the link without following it, so the victim outlives the round.
        fs::remove_all(shared);
    }
}

// Each failure keeps the old file byte for byte and leaves no temporary. Root ignores
// permission bits, so those cases run in a child that has given up root.
TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
    const std::string oldBytes = "the old key";
    const struct {
        const char* Label;
        const char* FolderMode;  // for the child, which gives up root
        unsigned FileMode;
        std::string Message;
    } cases[] = {
        {"read-only file", "0755", 0444, "can't open %: Permission denied"},
        // The folder's own permission, named as the folder's.
        {"read-only folder", "0555", 0666,
         "can't write %: the folder $ can't be written to: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path path = WriteFile("Leet.dek", oldBytes);
        ASSERT_EQ(::chmod(path.c_str(), c.FileMode), 0);
        ASSERT_EQ(
            ::chmod(Path("").c_str(), static_cast<mode_t>(std::stoul(c.FolderMode, nullptr, 8))),
            0);
        // The child's own folder, so that only the mode keeps it out.
        ASSERT_TRUE(testing::GiveToUnprivileged(Path("")));
        const testing::ChildOutcome outcome = RunInChild(testing::DropRoot, [&] {
            const Result<void> replaced = ReplaceFile(path, "a new key that is longer");
            return replaced ? std::string("replaced") : replaced.error().Message;
        });
        ASSERT_EQ(::chmod(Path("").c_str(), 0755), 0);
        ASSERT_EQ(::chown(Path("").c_str(), ::geteuid(), ::getegid()), 0);
        ASSERT_TRUE(outcome.Ran) << outcome.Text;
        std::string message = c.Message;
        message.replace(message.find('%'), 1, path.string());
        if (const std::size_t at = message.find('$'); at != std::string::npos) {
            message.replace(at, 1, Path("").parent_path().string());
        }
        EXPECT_EQ(outcome.Text, message);
        EXPECT_EQ(ReadFile(path), oldBytes);
        EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
        fs::remove(path);
    }

    fs::create_directory(Path("Dir.dek"));
    const Result<void> directory = ReplaceFile(Path("Dir.dek"), "x");
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().Message,
              "can't open " + Path("Dir.dek").string() + ": Is a directory");
    EXPECT_TRUE(fs::is_empty(Path("Dir.dek")));

    const Result<void> noFolder = ReplaceFile(Path("gone") / "Leet.dek", "x");
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().Message,
              "can't open " + (Path("gone") / "Leet.dek").string() + ": No such file or directory");
    EXPECT_EQ(HiddenNames(), std::vector<std::string>{});
}

TEST_F(ReplaceFileTest, AFullFileSystemKeepsTheOldFile) {
    const fs::path folder = Path("");
    const testing::ChildOutcome outcome =
        RunInChild([&] { return testing::MountSmallTmpfs(folder, std::size_t{64} * 1024); },
                   [&] {
                       // The old key is written after the mount, which hides whatever the folder
                       // held before, and ahead of the filler, while there is still room.
                       const fs::path path = folder / "Leet.dek";
                       if (!ReplaceFile(path, "the old key")) return std::string("no old key");
                       if (std::string filled = testing::FillFileSystem(folder); !filled.empty())
                           return filled;
                       const Result<void> replaced = ReplaceFile(path, std::string(8192, 'n'));
                       std::string text = replaced ? "replaced" : replaced.error().Message;
                       text += "|" + ReadFile(path) + "|";
                       // A set gives the names a fixed order, with ".filler" before "Leet.dek" as
                       // '.' sorts before letters. A leftover temporary would show up as an extra
                       // name. Each name is followed by a space, hence the one that ends the
                       // expected text.
                       std::set<std::string> names;
                       for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                           names.insert(entry.path().filename().string());
                       for (const std::string& name : names)
                           text += name + " ";
                       return text;
                   });
    // When the child could not be set up, for instance where mounting isn't permitted, the test is
    // skipped with the reason rather than failed.
    if (!outcome.Ran) GTEST_SKIP() << outcome.Text;
    EXPECT_EQ(outcome.Text, "can't write " + (folder / "Leet.dek").string() +
                                ": No space left on device|the old key|.filler Leet.dek ");
}

TEST_F(ReplaceFileTest, DevicesAreWrittenInPlace) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    fs::create_symlink("/dev/full", Path("Full.dek"));
    // Every write to /dev/full fails with ENOSPC.
    const Result<void> full = ReplaceFile(Path("Full.dek"), "x");
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().Message,
              "can't write " + Path("Full.dek").string() + ": No space left on device");
    EXPECT_TRUE(fs::is_symlink(Path("Full.dek")));
    // Renaming a regular file over the device would succeed for root, so the failed write alone
    // isn't enough: the device node itself must still be there.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace glyphix
