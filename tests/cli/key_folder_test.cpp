// Which key folder glyphix-cli uses: --dir over GLYPHIX_KEY_DIR over the layout's own; and, in the
// system layout, the user's folder created and seeded from the installed tree on first use.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// One pair, so encoding turns each 'a' into 'b' and leaves the rest: 'banana' comes out as
// 'bbnbnb'. The key's name and the stem of its files are both Mine.
const std::string kMineSource = "[keyname=Mine]\r\na,b\r\n";

// Runs a command-line program inside the test's own root_, with the three variables that could
// point it at a key folder under the test's control, and hands back what it printed. Tests compare
// that output and the files left on disk.
class CliKeyFolder : public TempKeyDirectoryTest {
protected:
    CliKeyFolder() : TempKeyDirectoryTest("cli-key-folder") {}

    // Each run writes root_/stdout and root_/stderr afresh, so the Outcome carries copies of their
    // contents that outlast the next run. Its PeakResidentKb stays 0, since RunProcess is given no
    // place to store it.
    Outcome Run(const std::string& program, const std::vector<std::string>& args,
                std::vector<EnvironmentChange> changes) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        // Nothing of the environment that runs the tests decides where the keys are.
        for (const char* name : {"GLYPHIX_KEY_DIR", "XDG_DATA_HOME", "HOME"}) {
            // A variable the caller changes keeps the caller's setting, even an empty one; the
            // others are removed. With only GLYPHIX_KEY_DIR given, the child sees neither
            // XDG_DATA_HOME nor HOME.
            const bool given =
                std::any_of(changes.begin(), changes.end(),
                            [&](const EnvironmentChange& c) { return c.Name == name; });
            if (!given) changes.push_back({name, std::nullopt});
        }
        const fs::path out = root_ / "stdout";
        const fs::path err = root_ / "stderr";
        WriteFileBytes(root_ / "stdin", "");
        Outcome outcome;
        // In a folder of the test's own: a bare FILE is looked up in the working directory first.
        const std::optional<int> status =
            RunProcess(argv, root_ / "stdin", out, err, changes, root_);
        if (!status) {
            // ASSERT macros need a function that returns void, so the failure is recorded here and
            // an Outcome with Status -1 goes back to the caller.
            ADD_FAILURE() << "can't start " << program;
            return outcome;
        }
        outcome.Status = *status;
        outcome.Out = ReadFileBytes(out);
        outcome.Err = ReadFileBytes(err);
        return outcome;
    }

    // The names in folder, sorted; directories end in '/'.
    static std::vector<std::string> Tree(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            names.push_back(fs::relative(entry.path(), folder).string() +
                            (entry.is_directory() ? "/" : ""));
        }
        // Directory iteration has no set order, so only a sorted list can be compared with an
        // expected one or with an earlier snapshot.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CliKeyFolder, DirWinsOverTheVariableWhichWinsOverTheProgramDirectory) {
    const fs::path named = root_ / "named";
    fs::create_directory(named);
    WriteFileBytes(named / "Mine.eky", kMineSource);
    WriteFileBytes(dir_ / "Mine.eky", kMineSource);

    // After this compile, named holds Mine.dek while dir_ still holds only the source. In the
    // lists below, a line for Mine therefore means named was used, and empty output with status 0
    // means dir_ was.
    const Outcome compiled =
        Run(GLYPHIX_CLI_PATH, {"compile", "Mine.eky"}, {{"GLYPHIX_KEY_DIR", named.string()}});
    ASSERT_EQ(compiled.Status, 0) << compiled.Err;
    EXPECT_TRUE(fs::exists(named / "Mine.dek"));
    EXPECT_FALSE(fs::exists(fs::path(GLYPHIX_PROGRAM_DIR) / "Mine.dek"));

    const Outcome listed = Run(GLYPHIX_CLI_PATH, {"list"}, {{"GLYPHIX_KEY_DIR", named.string()}});
    EXPECT_EQ(listed.Out, "Mine\tMine.dek\n");
    const Outcome overDir = Run(GLYPHIX_CLI_PATH, {"--dir", dir_.string(), "list"},
                                {{"GLYPHIX_KEY_DIR", named.string()}});
    EXPECT_EQ(overDir.Status, 0) << overDir.Err;
    EXPECT_EQ(overDir.Out, "");
}

TEST_F(CliKeyFolder, AnEmptyVariableNamesNoFolder) {
    if (std::string(GLYPHIX_LAYOUT) == "system") {
        GTEST_SKIP() << "a build of the system layout keeps its keys in the user's own folder";
    }
    // The program directory, with the samples the build compiled there.
    const Outcome unnamed = Run(GLYPHIX_CLI_PATH, {"list"}, {{"GLYPHIX_KEY_DIR", ""}});
    // Searched for rather than compared whole, because the program directory may hold other keys
    // as well.
    EXPECT_NE(unnamed.Out.find("Leet\tLeet.dek\n"), std::string::npos) << unnamed.Out;
}

TEST_F(CliKeyFolder, AMissingNamedFolderIsAnError) {
    const fs::path gone = root_ / "gone";
    const Outcome listed = Run(GLYPHIX_CLI_PATH, {"list"}, {{"GLYPHIX_KEY_DIR", gone.string()}});
    EXPECT_EQ(listed.Status, 1);
    EXPECT_EQ(listed.Err, "glyphix-cli: the key folder " + gone.string() +
                              " named by GLYPHIX_KEY_DIR could not be found\n");
    EXPECT_EQ(listed.Out, "");
    EXPECT_FALSE(fs::exists(gone));
}

// An installed tree as the package lays it out: tree/bin/glyphix-cli and the samples in
// tree/share/glyphix, run by a user whose home is fresh.
class CliSystemLayout : public CliKeyFolder {
protected:
    // The base SetUp has to come first, since it makes root_, from which the other paths are
    // built. keys_ is only a path at this point: leaving it uncreated lets the tests see the
    // program make and fill it.
    void SetUp() override {
        CliKeyFolder::SetUp();
        tree_ = root_ / "tree";
        program_ = tree_ / "bin/glyphix-cli";
        home_ = root_ / "home";
        keys_ = home_ / ".local/share/glyphix/keys";
        fs::create_directories(tree_ / "bin");
        fs::create_directories(tree_ / "share/glyphix");
        fs::copy_file(GLYPHIX_SYSTEM_CLI_PATH, program_);
        for (const char* name :
             {"Leet.eky", "Leet.dek", "Caesar.eky", "Caesar.dek", "Futhark.eky", "Futhark.dek"}) {
            fs::copy_file(fs::path(GLYPHIX_PROGRAM_DIR) / name, tree_ / "share/glyphix" / name);
        }
        fs::create_directory(home_);
        // Taken once the tree is complete. Comparing Tree(tree_) with it later shows that no name
        // was added or removed there; changed contents would not show.
        installed_ = Tree(tree_);
    }

    Outcome RunAsUser(const std::vector<std::string>& args,
                      std::vector<EnvironmentChange> changes = {}) {
        // HOME is added here so that Run finds it given and doesn't remove it. Callers leave HOME
        // out of changes, as a second entry would put the variable in the child's environment
        // twice.
        changes.push_back({"HOME", home_.string()});
        return Run(program_.string(), args, std::move(changes));
    }

    fs::path tree_;
    fs::path program_;
    fs::path home_;
    fs::path keys_;
    std::vector<std::string> installed_;
};

TEST_F(CliSystemLayout, KeysLiveInTheUsersFolderSeededWithTheSamples) {
    const Outcome listed = RunAsUser({"list"});
    ASSERT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(listed.Out,
              "Caesar Shift v3\tCaesar.dek\nElder Futhark v1\tFuthark.dek\nLeet\tLeet.dek\n");
    EXPECT_EQ(Tree(keys_), (std::vector<std::string>{"Caesar.dek", "Caesar.eky", "Futhark.dek",
                                                     "Futhark.eky", "Leet.dek", "Leet.eky"}));
    struct stat status {};
    ASSERT_EQ(::stat(keys_.c_str(), &status), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: the owner alone may
    // read, write or enter the folder.
    EXPECT_EQ(status.st_mode & 0777U, 0700U);

    WriteFileBytes(keys_ / "Mine.eky", kMineSource);
    const Outcome compiled = RunAsUser({"compile", "Mine.eky"});
    EXPECT_EQ(compiled.Status, 0) << compiled.Err;
    EXPECT_EQ(compiled.Out, "Key Created: Mine.dek\n");
    const Outcome encoded = RunAsUser({"encode", "--key", "Mine", "banana"});
    EXPECT_EQ(encoded.Out, "bbnbnb\n") << encoded.Err;

    // A sample the user deleted stays deleted.
    fs::remove(keys_ / "Caesar.dek");
    // keys_ still exists, only without Caesar.dek, so this run shows that seeding isn't repeated
    // for a folder already there.
    EXPECT_EQ(RunAsUser({"list"}).Out,
              "Elder Futhark v1\tFuthark.dek\nLeet\tLeet.dek\nMine\tMine.dek\n");
    EXPECT_EQ(Tree(tree_), installed_);
}

TEST_F(CliSystemLayout, RestoreSamplesBringsBackWhatTheUserDeletedAndNothingElse) {
    ASSERT_EQ(RunAsUser({"list"}).Status, 0);
    fs::remove(keys_ / "Caesar.dek");
    fs::remove(keys_ / "Caesar.eky");
    // The user's own Leet, in a file of another name, and an edited sample.
    fs::remove(keys_ / "Leet.dek");
    fs::remove(keys_ / "Leet.eky");
    WriteFileBytes(keys_ / "MyLeet.eky", "[keyname=Leet]\r\nx,y\r\n");
    ASSERT_EQ(RunAsUser({"compile", "MyLeet.eky"}).Status, 0);
    WriteFileBytes(keys_ / "Futhark.eky", "[keyname=Elder Futhark]\r\nf,g\r\n");

    const Outcome restored = RunAsUser({"restore-samples"});
    EXPECT_EQ(restored.Status, 0) << restored.Err;
    EXPECT_EQ(restored.Out,
              "Sample Key Restored: Caesar Shift\n"
              "Sample Key Kept: Elder Futhark (the key folder has a key of that name)\n"
              "Sample Key Kept: Leet (the key folder has a key of that name)\n");
    EXPECT_EQ(ReadFileBytes(keys_ / "Caesar.dek"),
              ReadFileBytes(tree_ / "share/glyphix/Caesar.dek"));
    EXPECT_EQ(ReadFileBytes(keys_ / "Futhark.eky"), "[keyname=Elder Futhark]\r\nf,g\r\n");
    EXPECT_FALSE(fs::exists(keys_ / "Leet.dek"));
    EXPECT_EQ(RunAsUser({"list"}).Out,
              "Caesar Shift v3\tCaesar.dek\nElder Futhark v1\tFuthark.dek\nLeet\tMyLeet.dek\n");
    EXPECT_EQ(Tree(tree_), installed_);

    // A tree without samples (a portable copy keeps them in its own folder) can't restore any.
    fs::remove_all(tree_ / "share/glyphix");
    const Outcome none = RunAsUser({"restore-samples"});
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(none.Err, "glyphix-cli: there are no sample keys in " +
                            (tree_ / "share/glyphix").string() + " to restore\n");
}

TEST_F(CliSystemLayout, OtherPlacesForTheKeyFolder) {
    const fs::path data = root_ / "data";
    const Outcome listed = RunAsUser({"list"}, {{"XDG_DATA_HOME", data.string()}});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    // XDG_DATA_HOME takes the place of ~/.local/share. Nothing had created data before, so the run
    // had to make each level down to keys.
    EXPECT_TRUE(fs::is_regular_file(data / "glyphix/keys/Leet.dek"));

    // --dir and GLYPHIX_KEY_DIR never make the user's folder.
    EXPECT_EQ(RunAsUser({"--dir", dir_.string(), "list"}).Status, 0);
    EXPECT_EQ(RunAsUser({"list"}, {{"GLYPHIX_KEY_DIR", dir_.string()}}).Status, 0);
    EXPECT_FALSE(fs::exists(home_ / ".local"));
    EXPECT_EQ(Tree(tree_), installed_);
}

TEST_F(CliSystemLayout, AFolderThatCantBeCreatedIsAnError) {
    fs::create_directories(keys_.parent_path());
    // With its parents in place and a regular file at its own path, only the last step of making
    // the folder can fail.
    WriteFileBytes(keys_, "in the way");
    const Outcome listed = RunAsUser({"list"});
    EXPECT_EQ(listed.Status, 1);
    EXPECT_EQ(listed.Err, "glyphix-cli: can't create the key folder " + keys_.string() +
                              ": a file of that name is in the way\n");
    EXPECT_EQ(listed.Out, "");
}

// The user's key folder linked into, or made inside, a folder that someone else could change is
// not used, so that no one can swap keys in; nothing is created there.
TEST_F(CliSystemLayout, AKeyFolderThatOthersCouldChangeIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user takes root to make";
    // Owner and mode are told apart: 0755 under uid 65534 is refused for its owner alone, 0777
    // under uid 0, the user running the test, for its mode alone. Where both apply, as in the
    // first case, the owner is the reason expected.
    const struct {
        const char* Label;
        uid_t Owner;
        mode_t Mode;
        const char* Reason;
    } cases[] = {
        {"another user's folder", 65534, 0777, " belongs to another user"},
        {"another user's folder they alone write", 65534, 0755, " belongs to another user"},
        {"a folder anyone may write", 0, 0777, " can be written by anyone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path shared = root_ / "shared";
        fs::create_directory(shared);
        ASSERT_EQ(::chown(shared.c_str(), c.Owner, c.Owner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.Mode), 0);
        fs::create_directories(home_ / ".local/share");
        // The link's target doesn't exist yet, so using it would mean creating glyphix inside
        // shared. The check below that shared is still empty rests on this.
        fs::create_directory_symlink(shared / "glyphix", home_ / ".local/share/glyphix");

        const Outcome listed = RunAsUser({"list"});
        EXPECT_EQ(listed.Status, 1);
        // The message gives the key folder by its path under the home, then the folder behind the
        // link that is the cause.
        EXPECT_EQ(listed.Err, "glyphix-cli: can't use the key folder " + keys_.string() + ": " +
                                  shared.string() + c.Reason + ", who could change its keys\n");
        EXPECT_TRUE(fs::is_empty(shared));

        // Nor is one that is there already, with keys that someone else put in.
        fs::create_directories(shared / "glyphix/keys");
        WriteFileBytes(shared / "glyphix/keys/Leet.dek", "swapped in");
        EXPECT_EQ(RunAsUser({"list"}).Status, 1);
        fs::remove_all(shared);
        // The next case can't make its link while this one stands. Removing .local deletes the
        // link and not its target, which is why shared is removed separately.
        fs::remove_all(home_ / ".local");
    }
}

// In a sandbox's user namespace (bubblewrap, unshare --user) the folders of users it doesn't map,
// root's among them, show as the overflow user 65534; they count as root's, so the user's own key
// folder is used. Before, every start was refused: "/ belongs to another user".
TEST_F(CliSystemLayout, AUserNamespaceSandboxUsesTheUsersFolder) {
    // A user other than the overflow one, which would pass for the owner of everything.
    const uid_t user = ::geteuid() == 0 ? 4242 : ::geteuid();
    std::vector<std::string> argv;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
        ASSERT_EQ(::chown(home_.c_str(), user, user), 0);
        argv = {"setpriv", "--reuid=4242", "--regid=4242", "--clear-groups", "--"};
    }
    argv.insert(argv.end(), {"unshare", "--user", "--map-current-user", "--", program_.string()});
    const fs::path probe = root_ / "probe";
    std::vector<std::string> probeArgv = argv;
    probeArgv.back() = "true";
    if (RunProcess(probeArgv, "/dev/null", probe, probe) != 0) {
        GTEST_SKIP() << "no user namespace for the test: " << ReadFileBytes(probe);
    }
    argv.emplace_back("list");
    const std::optional<int> status =
        RunProcess(argv, "/dev/null", root_ / "stdout", root_ / "stderr",
                   {{"HOME", home_.string()}, {"XDG_DATA_HOME", {}}, {"GLYPHIX_KEY_DIR", {}}});
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << ReadFileBytes(root_ / "stderr");
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"),
              "Caesar Shift v3\tCaesar.dek\nElder Futhark v1\tFuthark.dek\nLeet\tLeet.dek\n");
}

TEST_F(CliSystemLayout, HelpNamesTheUsersFolder) {
    const Outcome help = RunAsUser({"--help"});
    EXPECT_NE(help.Out.find("~/.local/share/glyphix/keys"), std::string::npos);
    EXPECT_EQ(help.Out.find("directory of the glyphix-cli executable"), std::string::npos);
    // Asking for help creates nothing.
    EXPECT_FALSE(fs::exists(home_ / ".local"));
}

}  // namespace
