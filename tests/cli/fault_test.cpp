// glyphix-cli as a process against faults of the file system that a user can meet. Root ignores
// permission bits, so those cases run the program as an unprivileged user through setpriv (a
// normal user meets them as it is), and a read-only directory is also tried as a read-only bind
// mount in a mount namespace of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "process_support.h"
#include "tests/support/fault_injection.h"

namespace {

namespace fs = std::filesystem;

// How the program is started: as it is, as an unprivileged user, or in a mount namespace where
// the key directory is read-only.
// WithoutRoot: as the unprivileged user when root, the folder left as it is.
enum class Start { AsIs, Unprivileged, ReadOnlyMount, WithoutRoot };

class CliFault : public TempKeyDirectoryTest {
protected:
    CliFault() : TempKeyDirectoryTest("cli-fault") {}

    void SetUp() override {
        // Returns here if the base set-up failed; the calls below throw when a directory they name
        // doesn't exist.
        ASSERT_NO_FATAL_FAILURE(TempKeyDirectoryTest::SetUp());
        // Readable by the unprivileged user, writable only by its owner.
        fs::permissions(root_, fs::perms(0755));
        fs::permissions(dir_, fs::perms(0755));
    }

    Outcome Run(const std::vector<std::string>& args, Start start = Start::AsIs) {
        std::vector<std::string> argv;
        std::optional<glyphix::testing::ClosedToWrites> closed;
        if (start == Start::Unprivileged || start == Start::WithoutRoot) {
            if (start == Start::Unprivileged) closed.emplace(dir_);
            if (::geteuid() == 0) {
                argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
            }
        } else if (start == Start::ReadOnlyMount) {
            // A normal user may mount only in a user namespace of its own.
            argv = ::geteuid() == 0 ? std::vector<std::string>{"unshare", "--mount"}
                                    : std::vector<std::string>{"unshare", "--user",
                                                               "--map-root-user", "--mount"};
            argv.insert(argv.end(), {"--propagation", "private", "--"});
            if (!Starts(argv)) return {99, "", "unshare: no mount namespace for this user\n"};
            // Binds the key directory ($0) over itself read-only, then runs the program.
            const char* const remount =
                "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" || exit 99; "
                "exec \"$@\"";
            argv.insert(argv.end(), {"sh", "-c", remount, dir_.string()});
        }
        argv.emplace_back(GLYPHIX_CLI_PATH);
        argv.insert(argv.end(), {"--dir", dir_.string()});
        argv.insert(argv.end(), args.begin(), args.end());

        // Outside the key directory, which may be read-only.
        const fs::path outPath = root_ / "stdout";
        const fs::path errPath = root_ / "stderr";
        Outcome outcome;
        const std::optional<int> status =
            RunProcess(argv, "/dev/null", outPath, errPath, {}, root_);
        if (!status) {
            outcome.Err = "can't start " + argv[0];
            return outcome;
        }
        outcome.Status = *status;
        outcome.Out = ReadFileBytes(outPath);
        outcome.Err = ReadFileBytes(errPath);
        return outcome;
    }

    // Whether the prefix argv of a command starts a program at all.
    bool Starts(std::vector<std::string> argv) const {
        argv.emplace_back("true");
        return RunProcess(argv, "/dev/null", "/dev/null", "/dev/null") == std::optional<int>(0);
    }

    // The name goes into the header and is independent of the file name; the lines after it are
    // pairs, ended by CR LF.
    void AddSource(const std::string& name, const std::string& keyName) {
        WriteFileBytes(dir_ / name, "[keyname=" + keyName + "]\r\nelite,l33t\r\ne,3\r\n");
    }

    // Maps e to 3 and t to 7, so "tee" encodes to "733", the result the tests look for. A failed
    // ASSERT leaves only this helper, and the test goes on.
    void AddCompiled(const std::string& name, const std::string& keyName) {
        const glyphix::Result<glyphix::CompiledKey> key =
            glyphix::BuildCompiledKey(keyName, "", {{U"e", U"3"}, {U"t", U"7"}});
        ASSERT_TRUE(key.has_value());
        ASSERT_TRUE(glyphix::WriteCompiledKey(dir_ / name, *key).has_value());
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

// The two ways the key directory can't be written, and the reason the system gives for each.
struct FolderCase {
    Start StartAs;
    // The system's text for EACCES or EROFS, which the program's message must carry unchanged.
    const char* Reason;
};
constexpr FolderCase kUnwritableFolder[] = {{Start::Unprivileged, "Permission denied"},
                                            {Start::ReadOnlyMount, "Read-only file system"}};

// Compares both streams whole, so a stray line on either one fails the test. The checks are not
// fatal and all three are reported. The status is 1 except for check, which gives 2 when it can't
// check a file.
void ExpectFailure(const Outcome& outcome, const std::string& out, const std::string& err,
                   int status = 1) {
    EXPECT_EQ(outcome.Status, status);
    EXPECT_EQ(outcome.Out, out);
    EXPECT_EQ(outcome.Err, err);
}

TEST_F(CliFault, ReadOnlyKeyDirectoryRefusesCompileAndStillTranslates) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Other.dek", "Other");
    const std::string otherBytes = ReadFileBytes(dir_ / "Other.dek");

    for (const FolderCase& c : kUnwritableFolder) {
        SCOPED_TRACE(c.Reason);
        const Outcome compiled = Run({"compile", "Leet.eky"}, c.StartAs);
        // 99: the machine allows no mount namespace; the unprivileged case covers the same path.
        if (c.StartAs == Start::ReadOnlyMount && compiled.Status == 99) {
            std::cout << "read-only mount not available here: " << compiled.Err;
            continue;
        }
        ExpectFailure(compiled, "",
                      "glyphix-cli: Leet.eky was not compiled: Can't write " + Path("Leet.dek") +
                          ": the folder " + dir_.string() + " can't be written to: " + c.Reason +
                          ".\n");
        EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));

        const Outcome encoded = Run({"encode", "--key", "Other", "tee"}, c.StartAs);
        EXPECT_EQ(encoded.Status, 0) << encoded.Err;
        EXPECT_EQ(encoded.Out, "733\n");
    }
    EXPECT_EQ(ReadFileBytes(dir_ / "Other.dek"), otherBytes);
}

TEST_F(CliFault, ReadOnlyCompiledKeyIsNotOverwritten) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Leet.dek", "Before");
    const std::string before = ReadFileBytes(dir_ / "Leet.dek");
    // The folder is the unprivileged user's own; only the key file is protected.
    ASSERT_TRUE(glyphix::testing::GiveToUnprivileged(dir_));
    fs::permissions(dir_ / "Leet.dek", fs::perms(0444));

    ExpectFailure(Run({"compile", "Leet.eky"}, Start::Unprivileged), "",
                  "glyphix-cli: Leet.eky was not compiled: Can't open " + Path("Leet.dek") +
                      ": Permission denied.\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "Leet.dek"), before);
}

TEST_F(CliFault, UnreadableKeyFilesNameTheReason) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Leet.dek", "Leet");
    fs::permissions(dir_ / "Leet.eky", fs::perms::none);
    fs::permissions(dir_ / "Leet.dek", fs::perms::none);

    ExpectFailure(Run({"encode", "--file", Path("Leet.dek"), "tee"}, Start::Unprivileged), "",
                  "glyphix-cli: Can't open " + Path("Leet.dek") + ": Permission denied.\n");
    // check can't check it: status 2.
    ExpectFailure(Run({"check", "Leet.eky"}, Start::Unprivileged), "",
                  "glyphix-cli: Can't open " + Path("Leet.eky") + ": Permission denied.\n", 2);
    // The list leaves out what it can't read, as the main window does.
    const Outcome listed = Run({"list"}, Start::Unprivileged);
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(listed.Out, "");
    // Asked for by name, it is named as list names it, where "no compiled key is named" alone
    // hid why.
    ExpectFailure(Run({"encode", "-k", "Leet", "tee"}, Start::Unprivileged), "",
                  "glyphix-cli: can't open " + Path("Leet.dek") +
                      ": Permission denied; it is left out of the list\n"
                      "glyphix-cli: no compiled key in " +
                      dir_.string() + " is named 'Leet' (see 'glyphix-cli list')\n");
}

// A key folder that can't be read is an error in every command that looks through it, where
// list printed nothing with status 0 and encode -k said that no key had the name. The folder
// may be written and entered (0300), just not listed.
TEST_F(CliFault, AnUnreadableKeyFolderIsAnErrorNamingIt) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Leet.dek", "Leet");
    ASSERT_TRUE(glyphix::testing::GiveToUnprivileged(dir_));
    fs::permissions(dir_, fs::perms(0300));
    const std::vector<std::vector<std::string>> commands = {{"list"},
                                                            {"sources"},
                                                            {"encode", "-k", "Leet", "tee"},
                                                            {"decode", "-k", "Leet", "733"},
                                                            {"compile", "--all"}};
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        ExpectFailure(
            Run(command, Start::WithoutRoot), "",
            "glyphix-cli: can't read the key folder " + dir_.string() + ": Permission denied\n");
    }
    // A key named by its file needs no listing.
    const Outcome encoded = Run({"encode", "--file", Path("Leet.dek"), "tee"}, Start::WithoutRoot);
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    // A folder on the way that can't be entered is no missing folder.
    fs::permissions(dir_, fs::perms(0700));
    fs::permissions(root_, fs::perms::none);
    const std::vector<std::string> below = {GLYPHIX_CLI_PATH, "--dir", dir_.string(), "list"};
    std::vector<std::string> argv = below;
    if (::geteuid() == 0) {
        argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        argv.insert(argv.end(), below.begin(), below.end());
    }
    EXPECT_EQ(RunProcess(argv, "/dev/null", "/dev/null", "/dev/null"), 1);
    fs::permissions(root_, fs::perms(0755));
}

// compile --all names each file it can't compile, one it can't read or one saved in a wide
// encoding, and compiles the rest, with status 1 at the end; it skipped them without a word.
// A UTF-16 or UTF-32 key is told so by compile and check, where it "had no key name".
TEST_F(CliFault, CompileAllNamesWhatItCantCompileAndGoesOn) {
    AddSource("A.eky", "A");
    fs::permissions(dir_ / "A.eky", fs::perms::none);
    // "[keyname=B]" and a pair in UTF-16, little-endian with its mark, and in UTF-32.
    const auto wide = [](const std::string& text, std::size_t width) {
        std::string bytes =
            width == 2 ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
        for (const char c : text) {
            bytes += c;
            bytes += std::string(width - 1, '\0');
        }
        return bytes;
    };
    WriteFileBytes(dir_ / "B.eky", wide("[keyname=B]\r\na,b\r\n", 2));
    WriteFileBytes(dir_ / "C.eky", wide("[keyname=C]\r\na,b\r\n", 4));
    AddSource("D.eky", "D");
    ASSERT_TRUE(glyphix::testing::GiveToUnprivileged(dir_));

    const Outcome all = Run({"compile", "--all"}, Start::WithoutRoot);
    EXPECT_EQ(all.Status, 1);
    EXPECT_EQ(all.Out, "Key Created: D.dek\n");
    EXPECT_EQ(all.Err, "glyphix-cli: A.eky was not compiled: Can't open " + Path("A.eky") +
                           ": Permission denied.\n"
                           "glyphix-cli: B.eky is saved as UTF-16; save it as UTF-8 or "
                           "Windows-1252\n"
                           "glyphix-cli: C.eky is saved as UTF-32; save it as UTF-8 or "
                           "Windows-1252\n");

    ExpectFailure(Run({"compile", "B.eky"}, Start::WithoutRoot), "",
                  "glyphix-cli: B.eky is saved as UTF-16; save it as UTF-8 or Windows-1252\n");
    ExpectFailure(Run({"check", "C.eky"}, Start::WithoutRoot), "",
                  "glyphix-cli: C.eky is saved as UTF-32; save it as UTF-8 or Windows-1252\n", 2);
}

// compile --all writes its keys a group at a time: a key it can't write, in a folder of more keys
// than a group holds, is named in its place, and every other key is created and told in order.
TEST_F(CliFault, CompileAllOfManyKeysNamesTheOneItCantWrite) {
    constexpr int kKeys = 300;
    std::string created;
    for (int number = 1000; number < 1000 + kKeys; ++number) {
        const std::string name = "K" + std::to_string(number);
        AddSource(name + ".eky", name);
        if (number == 1150) {
            fs::create_directory(dir_ / (name + ".dek"));
        } else {
            created += "Key Created: " + name + ".dek\n";
        }
    }
    ExpectFailure(Run({"compile", "--all"}), created,
                  "glyphix-cli: K1150.eky was not compiled: Can't open " + Path("K1150.dek") +
                      ": Is a directory.\n");
    int keys = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.front(), '.') << name;
        keys += entry.is_regular_file() && name.ends_with(".dek") ? 1 : 0;
    }
    EXPECT_EQ(keys, kKeys - 1);
}

// The output file lies in the key directory, which the program can't write: the earlier file
// stays as it was and no temporary is left.
TEST_F(CliFault, OutputFileInAFolderThatCantBeWrittenIsLeftAsItWas) {
    AddCompiled("Leet.dek", "Leet");
    WriteFileBytes(dir_ / "out.txt", "earlier");
    ASSERT_TRUE(glyphix::testing::GiveToUnprivileged(dir_ / "out.txt"));
    for (const FolderCase& c : kUnwritableFolder) {
        SCOPED_TRACE(c.Reason);
        const Outcome encoded =
            Run({"encode", "-k", "Leet", "-o", Path("out.txt"), "tee"}, c.StartAs);
        if (c.StartAs == Start::ReadOnlyMount && encoded.Status == 99) {
            std::cout << "read-only mount not available here: " << encoded.Err;
            continue;
        }
        // The folder's fault, named as the folder's, though the file is the user's to write.
        ExpectFailure(encoded, "",
                      "glyphix-cli: can't write " + Path("out.txt") + ": the folder " +
                          dir_.string() + " can't be written to: " + c.Reason + "\n");
        EXPECT_EQ(ReadFileBytes(dir_ / "out.txt"), "earlier");
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Leet.dek", "out.txt"}));
}

// /dev/full opens normally and fails each write with ENOSPC, so this reaches the error for
// writing, "Can't write", where the tests above stop at "Can't open".
TEST_F(CliFault, CompiledKeyLinkedToAFullDevice) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    AddSource("Leet.eky", "Leet");
    AddSource("Other.eky", "Other");
    fs::create_symlink("/dev/full", dir_ / "Leet.dek");

    // Leet fails and Other is still compiled, so one failure doesn't end --all, yet the exit
    // status is 1.
    ExpectFailure(Run({"compile", "--all"}), "Key Created: Other.dek\n",
                  "glyphix-cli: Leet.eky was not compiled: Can't write " + Path("Leet.dek") +
                      ": No space left on device.\n");
    // The link must survive: the program neither replaces it with a regular file nor removes it
    // after the failed write.
    EXPECT_TRUE(fs::is_symlink(dir_ / "Leet.dek"));
    const Outcome listed = Run({"list"});
    EXPECT_EQ(listed.Out, "Other\tOther.dek\n");
}

// Names ending in .dek or .eky that lead to no regular file: list and sources pass over them,
// while a command that names one reports why it can't be used.
TEST_F(CliFault, DirectoriesAndDanglingLinksNamedLikeKeyFiles) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Good.dek", "Good");
    fs::create_directory(dir_ / "Leet.dek");
    fs::create_directory(dir_ / "Folder.eky");
    fs::create_symlink(dir_ / "gone.dek", dir_ / "Dangling.dek");
    fs::create_symlink(dir_ / "gone.eky", dir_ / "Dangling.eky");

    ExpectFailure(Run({"compile", "Leet.eky"}), "",
                  "glyphix-cli: Leet.eky was not compiled: Can't open " + Path("Leet.dek") +
                      ": Is a directory.\n");
    EXPECT_TRUE(fs::is_directory(dir_ / "Leet.dek"));
    EXPECT_EQ(Run({"list"}).Out, "Good\tGood.dek\n");
    EXPECT_EQ(Run({"sources"}).Out, "Leet\tLeet.eky\n");

    // Refused as check refuses it, and a pipe as well.
    ExpectFailure(Run({"encode", "--file", Path("Leet.dek"), "tee"}), "",
                  "glyphix-cli: " + Path("Leet.dek") + " is not a file\n");
    ExpectFailure(Run({"encode", "--file", Path("Dangling.dek"), "tee"}), "",
                  "glyphix-cli: " + Path("Dangling.dek") + " could not be found\n");
    // For a name without a folder the message gives both places searched, the working directory
    // first and then the key folder.
    const std::string nowhere = " could not be found in " + root_.string() +
                                " or in the key folder " + dir_.string() + "\n";
    ExpectFailure(Run({"check", "Folder.eky"}), "", "glyphix-cli: Folder.eky is not a file\n", 2);
    ExpectFailure(Run({"check", "Dangling.eky"}), "", "glyphix-cli: Dangling.eky" + nowhere, 2);
    // The same message as from check, but with status 1 instead of 2.
    ExpectFailure(Run({"compile", "Dangling.eky"}), "", "glyphix-cli: Dangling.eky" + nowhere);
}

TEST_F(CliFault, DamagedKeysAmongGoodOnesLeaveTheGoodOnesUsable) {
    AddCompiled("A.dek", "Alpha");
    AddCompiled("Z.dek", "Zulu");
    WriteFileBytes(dir_ / "Empty.dek", "");
    WriteFileBytes(dir_ / "Huge.dek", std::string("\x01\x00\xff\xff\xff\xff\x00\x00\x00\x00", 10));
    glyphix::Result<glyphix::CompiledKey> mangled =
        glyphix::BuildCompiledKey("Mangled", "", {{U"e", U"3"}, {U"t", U"7"}});
    ASSERT_TRUE(mangled.has_value());
    mangled->Pairs[1].ToCodes.Codes[0] = -1000000;
    WriteFileBytes(dir_ / "Mangled.dek", glyphix::SerializeCompiledKey(*mangled));

    const Outcome listed = Run({"list"});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(listed.Out, "Alpha\tA.dek\nMangled\tMangled.dek\nZulu\tZ.dek\n");
    const Outcome refused = Run({"encode", "--key", "Mangled", "tee"});
    EXPECT_EQ(refused.Status, 1);
    // Worded as the main window words it.
    EXPECT_EQ(
        refused.Err.rfind("glyphix-cli: " + Path("Mangled.dek") + " could not be loaded: ", 0), 0u)
        << refused.Err;
    ExpectFailure(Run({"encode", "--file", Path("Huge.dek"), "tee"}), "",
                  "glyphix-cli: " + Path("Huge.dek") +
                      " is damaged: it claims 4,294,967,295 codes for the key name, more than "
                      "the 65,536 it can hold.\n");
    for (const char* name : {"Alpha", "Zulu"}) {
        const Outcome encoded = Run({"encode", "--key", name, "tee"});
        EXPECT_EQ(encoded.Status, 0) << encoded.Err;
        EXPECT_EQ(encoded.Out, "733\n");
    }
}

}  // namespace
