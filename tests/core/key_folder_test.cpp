// Where the key folder is in each layout, and its first use: created and seeded once, never
// overwriting a file, and a folder that can't be created reported as such.

#include "core/key_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "temp_program_directory.h"
#include "tests/support/fault_injection.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramDirectory;

// One row of the table below: the layout and environment that go in, and the folder or failure
// expected.
struct LocateCase {
    const char* Name;
    KeyFolderLayout Layout;
    KeyFolderEnvironment Environment;
    // The empty text where LocateKeyFolder fails.
    std::string Path;
    // Not compared in the failing cases; the UserData they carry only fills the place.
    KeyFolderKind Kind;
};

TEST(KeyFolder, LocatedByLayoutAndEnvironment) {
    using enum KeyFolderLayout;
    using enum KeyFolderKind;
    // Each environment is filled by position: GLYPHIX_KEY_DIR, XDG_DATA_HOME, HOME, executable
    // directory. The first one wins in both layouts. After it, portable takes the executable
    // directory, while system tries XDG_DATA_HOME and then HOME with .local/share, adding
    // glyphix/keys. A relative value counts as not set, so "data" falls through to HOME, and
    // "home/u" after it leaves nothing to use.
    const LocateCase cases[] = {
        {"portable: the executable's directory",
         Portable,
         {"", "/data", "/home/u", "/opt/g"},
         "/opt/g",
         ProgramDirectory},
        {"portable needs no HOME", Portable, {"", "", "", "/opt/g"}, "/opt/g", ProgramDirectory},
        {"portable: GLYPHIX_KEY_DIR wins",
         Portable,
         {"/mine", "", "/home/u", "/opt/g"},
         "/mine",
         Named},
        {"system: GLYPHIX_KEY_DIR wins",
         System,
         {"/mine/", "/data", "/home/u", "/usr/bin"},
         "/mine",
         Named},
        {"system: XDG_DATA_HOME",
         System,
         {"", "/data", "/home/u", "/usr/bin"},
         "/data/glyphix/keys",
         UserData},
        {"system: XDG_DATA_HOME with a separator at its end",
         System,
         {"", "/data/", "/home/u", "/usr/bin"},
         "/data/glyphix/keys",
         UserData},
        {"system: no XDG_DATA_HOME",
         System,
         {"", "", "/home/u", "/usr/bin"},
         "/home/u/.local/share/glyphix/keys",
         UserData},
        {"system: a relative XDG_DATA_HOME is ignored",
         System,
         {"", "data", "/home/u", "/usr/bin"},
         "/home/u/.local/share/glyphix/keys",
         UserData},
        {"system: no HOME either", System, {"", "", "", "/usr/bin"}, "", UserData},
        {"system: a relative HOME", System, {"", "data", "home/u", "/usr/bin"}, "", UserData},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Result<KeyFolder> folder = LocateKeyFolder(c.Layout, c.Environment);
        if (c.Path.empty()) {
            ASSERT_FALSE(folder.has_value());
            EXPECT_EQ(folder.error().Message,
                      "can't tell where the key folder is: neither XDG_DATA_HOME nor HOME names "
                      "an absolute path");
            continue;
        }
        ASSERT_TRUE(folder.has_value()) << folder.error().Message;
        // Paths compare element by element, and a separator at the end counts as an empty last
        // element. "/mine/" would differ from "/mine", so this also checks that it was dropped.
        EXPECT_EQ(folder->Path, fs::path(c.Path));
        EXPECT_EQ(folder->Kind, c.Kind);
    }
}

TEST(KeyFolder, SamplesLieInTheSharedDataBesideTheExecutables) {
    // The folder is derived from where the executables are, not from a fixed /usr, so a tree
    // unpacked under /tmp finds its own samples. A separator after bin must not change the result.
    EXPECT_EQ(SampleKeyFolder("/usr/bin"), fs::path("/usr/share/glyphix"));
    EXPECT_EQ(SampleKeyFolder("/tmp/unpacked/usr/bin/"),
              fs::path("/tmp/unpacked/usr/share/glyphix"));
}

TEST(KeyFolder, BuildLayoutIsTheConfiguredOne) {
    // GLYPHIX_LAYOUT comes from the build. Making it a std::string compares the characters; two
    // literals compared directly would compare addresses. Any value other than "system" is
    // expected to mean portable.
    EXPECT_EQ(BuildLayout(), std::string(GLYPHIX_LAYOUT) == "system" ? KeyFolderLayout::System
                                                                     : KeyFolderLayout::Portable);
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedVariable {
public:
    // A null value removes the variable. The old text is copied before the change because setenv
    // may invalidate the pointer that getenv returned.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Objects for the same variable may be nested: they are destroyed in reverse order, so each
    // puts back what it found and the outermost restores the original.
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    // Without a value the variable was not set at all, which differs from being set to the empty
    // text; the destructor needs to know which.
    std::optional<std::string> old_;
};

TEST(KeyFolder, EnvironmentIsReadWithARelativeKeyDirMadeAbsolute) {
    const ScopedVariable keyDir("GLYPHIX_KEY_DIR", "my keys");
    const ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
    const ScopedVariable home("HOME", "/home/someone");
    const KeyFolderEnvironment environment = ReadKeyFolderEnvironment("/opt/g");
    // "my keys" is taken relative to the current directory, so the folder stays the same if that
    // directory changes later.
    EXPECT_EQ(fs::path(environment.KeyDir), fs::current_path() / "my keys");
    // A variable that isn't set reads as the empty text, the form in which the cases for
    // LocateKeyFolder give it.
    EXPECT_EQ(environment.XdgDataHome, "");
    EXPECT_EQ(environment.Home, "/home/someone");
    EXPECT_EQ(environment.ExecutableDirectory, fs::path("/opt/g"));

    // Shadows keyDir's setting until the end of the test, where it is undone first.
    const ScopedVariable noKeyDir("GLYPHIX_KEY_DIR", nullptr);
    EXPECT_EQ(ReadKeyFolderEnvironment("/opt/g").KeyDir, "");
}

TEST(KeyFolder, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    ASSERT_STRNE(user->pw_dir, "");
    // Unset and empty must be treated alike. The cast gives both list elements the type const
    // char*, without which the loop's type couldn't be deduced from nullptr and a literal.
    for (const char* home : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(home == nullptr ? "HOME unset" : "HOME empty");
        const ScopedVariable variable("HOME", home);
        EXPECT_EQ(ReadKeyFolderEnvironment("/usr/bin").Home, user->pw_dir);
    }
}

// Permission bits of a path, or 0 if it can't be examined. The mask removes the file type: a
// private directory has st_mode 040700, of which 0700 is left.
unsigned Mode(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777U;
}

// Names in a folder, sorted because directory_iterator gives them in no particular order. Names
// starting with a dot are included, so a leftover hidden folder would show up in a comparison.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An installed tree in a temporary directory: tree/usr/bin and the samples in
// tree/usr/share/glyphix, with a home folder beside it.
class KeyFolderFirstUse : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(samples_);
        root_.WriteFile("usr/share/glyphix/Leet.eky", "[keyname=Leet]\r\ne,3\r\n");
        // The length 13 is 8 + 1 + 4 characters with the zero byte in the middle. Without it the
        // text would end at "compiled", and a copy that stops at a zero byte would go unnoticed.
        root_.WriteFile("usr/share/glyphix/Leet.dek", std::string("compiled\0Leet", 13));
        root_.WriteFile("usr/share/glyphix/Caesar.eky", "[keyname=Caesar]\r\na,d\r\n");
        root_.WriteFile("usr/share/glyphix/Caesar.dek", "compiled Caesar");
        // Not a key: left where it is.
        root_.WriteFile("usr/share/glyphix/README", "read me");
        fs::create_directories(root_ / "usr/bin");
        fs::create_directories(home_);
    }

    // The folder that the system layout gives for home_ when XDG_DATA_HOME is empty, for tests
    // that call PrepareKeyFolder directly.
    KeyFolder UserFolder() const {
        return {home_ / ".local/share/glyphix/keys", KeyFolderKind::UserData};
    }

    // Has to be declared before samples_ and home_, whose initialisers use it.
    TempProgramDirectory root_;
    const fs::path samples_ = root_ / "usr/share/glyphix";
    const fs::path home_ = root_ / "home";
};

TEST_F(KeyFolderFirstUse, CreatesTheFolderPrivateAndCopiesTheSamples) {
    // OpenKeyFolder does both steps, locating and preparing, so this test covers the whole way
    // from environment to filled folder.
    const Result<KeyFolder> opened =
        OpenKeyFolder(KeyFolderLayout::System, {"", "", home_.string(), root_ / "usr/bin"});
    ASSERT_TRUE(opened.has_value()) << opened.error().Message;
    const fs::path keys = opened->Path;
    EXPECT_EQ(keys, home_ / ".local/share/glyphix/keys");

    EXPECT_EQ(Names(keys),
              (std::vector<std::string>{"Caesar.dek", "Caesar.eky", "Leet.dek", "Leet.eky"}));
    for (const std::string& name : Names(keys)) {
        EXPECT_EQ(root_.ReadFile("home/.local/share/glyphix/keys/" + name),
                  root_.ReadFile("usr/share/glyphix/" + name))
            << name;
    }
    // Every folder made for it is the user's alone; the folder filled under a hidden name is gone.
    for (const fs::path& made :
         {home_ / ".local", home_ / ".local/share", home_ / ".local/share/glyphix", keys}) {
        EXPECT_EQ(Mode(made), 0700U) << made;
    }
    EXPECT_EQ(Names(home_ / ".local/share/glyphix"), std::vector<std::string>{"keys"});
    // The installed tree is only read.
    EXPECT_EQ(Names(samples_).size(), 5U);
}

TEST_F(KeyFolderFirstUse, FoldersThatExistKeepTheirModes) {
    fs::create_directories(home_ / "data");
    // Set explicitly because the mode that create_directories gives depends on the process's
    // umask. Only glyphix and keys are new here, and only new folders get 0700.
    fs::permissions(home_ / "data", fs::perms(0755));
    ASSERT_TRUE(PrepareKeyFolder({home_ / "data/glyphix/keys", KeyFolderKind::UserData}, samples_)
                    .has_value());
    EXPECT_EQ(Mode(home_ / "data"), 0755U);
    EXPECT_EQ(Mode(home_ / "data/glyphix"), 0700U);
}

TEST_F(KeyFolderFirstUse, AFolderThatExistsIsNeverSeededAgain) {
    ASSERT_TRUE(PrepareKeyFolder(UserFolder(), samples_).has_value());
    const fs::path keys = UserFolder().Path;
    // The user recompiles Leet and deletes Caesar.
    root_.WriteFile("home/.local/share/glyphix/keys/Leet.dek", "my own Leet");
    fs::remove(keys / "Caesar.dek");
    fs::remove(keys / "Caesar.eky");

    // Whether the folder exists decides about seeding, not what is in it. The deleted Caesar files
    // therefore stay away and the changed Leet.dek is kept.
    ASSERT_TRUE(PrepareKeyFolder(UserFolder(), samples_).has_value());
    EXPECT_EQ(Names(keys), (std::vector<std::string>{"Leet.dek", "Leet.eky"}));
    EXPECT_EQ(root_.ReadFile("home/.local/share/glyphix/keys/Leet.dek"), "my own Leet");
}

TEST_F(KeyFolderFirstUse, WithoutSamplesTheFolderIsMadeEmpty) {
    // A missing samples folder is no error: the user gets an empty key folder and can start from
    // there.
    ASSERT_TRUE(PrepareKeyFolder(UserFolder(), root_ / "nowhere").has_value());
    EXPECT_TRUE(fs::is_directory(UserFolder().Path));
    EXPECT_TRUE(Names(UserFolder().Path).empty());
}

TEST_F(KeyFolderFirstUse, StartsAtTheSameMomentSeedItOnce) {
    // One slot for each thread, so no lock is needed. The vector keeps its size while the threads
    // run, which keeps the references they hold valid.
    std::vector<std::string> errors(8);
    std::vector<std::thread> threads;
    threads.reserve(errors.size());
    for (std::string& error : errors) {
        threads.emplace_back([&] {
            const Result<void> ready = PrepareKeyFolder(UserFolder(), samples_);
            if (!ready) error = ready.error().Message;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // A start that finds another one ahead of it must succeed as well, so all eight texts have to
    // stay empty.
    EXPECT_EQ(errors, std::vector<std::string>(8));
    EXPECT_EQ(Names(UserFolder().Path).size(), 4U);
    // Only "keys" may remain: a start that lost the race has to remove the hidden folder it had
    // been filling.
    EXPECT_EQ(Names(home_ / ".local/share/glyphix"), std::vector<std::string>{"keys"});
}

// Files in the way stop root as they stop anyone.
TEST_F(KeyFolderFirstUse, AFolderThatCantBeCreatedIsReported) {
    const std::string keys = UserFolder().Path.string();
    struct Case {
        const char* Name;
        const char* FileInTheWay;
        std::string Message;
    };
    const Case cases[] = {
        {"a file named like the key folder", "home/.local/share/glyphix/keys",
         "can't create the key folder " + keys + ": a file of that name is in the way"},
        {"a file named like a folder above it", "home/.local/share/glyphix",
         "can't create the key folder " + keys + ": " + (home_ / ".local/share/glyphix").string() +
             " is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears away what the previous case put there, since the second case needs a file where
        // the first had a folder.
        fs::remove_all(home_ / ".local");
        fs::create_directories((root_ / c.FileInTheWay).parent_path());
        root_.WriteFile(c.FileInTheWay, "in the way");
        const Result<void> ready = PrepareKeyFolder(UserFolder(), samples_);
        ASSERT_FALSE(ready.has_value());
        EXPECT_EQ(ready.error().Message, c.Message);
        // The obstacle is reported but neither replaced nor changed.
        EXPECT_EQ(root_.ReadFile(c.FileInTheWay), "in the way");
    }
}

TEST_F(KeyFolderFirstUse, AHomeTheUserCantWriteIsReported) {
    // Stays in force until the end of the test, so home_ is closed to writes while the child runs.
    const testing::ClosedToWrites closed(home_);
    // Root isn't bound by permission bits, so the attempt runs in a child process that gives up
    // root first. The result comes back as text, because the child's objects aren't visible here.
    const testing::ChildOutcome outcome = testing::RunInChild(testing::DropRoot, [&] {
        const Result<void> ready = PrepareKeyFolder(UserFolder(), samples_);
        return ready ? std::string("created") : ready.error().Message;
    });
    ASSERT_TRUE(outcome.Ran) << outcome.Text;
    EXPECT_EQ(outcome.Text, "can't create the key folder " + UserFolder().Path.string() +
                                ": can't create " + (home_ / ".local").string() +
                                ": Permission denied");
}

// A sample that can't be read: /proc/self/mem is a regular file whose first bytes no process can
// read (EIO), which stops root too.
TEST_F(KeyFolderFirstUse, ASampleThatCantBeCopiedLeavesNoFolderBehind) {
    // The ending .dek makes it one of the samples to copy, unlike README, so the copying reaches
    // it and fails.
    fs::create_symlink("/proc/self/mem", samples_ / "Broken.dek");
    const Result<void> ready = PrepareKeyFolder(UserFolder(), samples_);
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error().Message, "can't create the key folder " + UserFolder().Path.string() +
                                         ": can't copy the sample key " +
                                         (samples_ / "Broken.dek").string() +
                                         ": Input/output error");
    // The parent glyphix stays, but neither a half-filled keys folder nor the hidden one may be in
    // it. A keys folder left behind would count as existing and would never be seeded.
    EXPECT_TRUE(Names(home_ / ".local/share/glyphix").empty());

    // The next start tries again.
    fs::remove(samples_ / "Broken.dek");
    ASSERT_TRUE(PrepareKeyFolder(UserFolder(), samples_).has_value());
    EXPECT_EQ(Names(UserFolder().Path).size(), 4U);
}

TEST_F(KeyFolderFirstUse, OtherFoldersAreUsedAsTheyStand) {
    const fs::path mine = root_ / "mine";
    fs::create_directory(mine);
    // Seeding is for UserData alone: a named folder or the program's own directory is accepted as
    // it is, even when empty.
    ASSERT_TRUE(PrepareKeyFolder({mine, KeyFolderKind::Named}, samples_).has_value());
    ASSERT_TRUE(PrepareKeyFolder({mine, KeyFolderKind::ProgramDirectory}, samples_).has_value());
    EXPECT_TRUE(Names(mine).empty());

    // A missing named folder is an error, not a reason to create it: a mistyped GLYPHIX_KEY_DIR
    // would otherwise quietly yield an empty folder.
    const Result<void> missing = PrepareKeyFolder({root_ / "gone", KeyFolderKind::Named}, samples_);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().Message, "the key folder " + (root_ / "gone").string() +
                                           " named by GLYPHIX_KEY_DIR could not "
                                           "be found");
    EXPECT_FALSE(fs::exists(root_ / "gone"));

    root_.WriteFile("file", "");
    // A path that exists but isn't a directory gets a message of its own, so the user can tell it
    // from a missing one.
    const Result<void> file = PrepareKeyFolder({root_ / "file", KeyFolderKind::Named}, samples_);
    ASSERT_FALSE(file.has_value());
    EXPECT_EQ(file.error().Message, "the key folder " + (root_ / "file").string() +
                                        " named by GLYPHIX_KEY_DIR is not a directory");
}

}  // namespace
}  // namespace glyphix
