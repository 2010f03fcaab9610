// glyphix-cli as a process against faults of the file system that a user can meet. Root ignores
// permission bits, so those cases run the program as an unprivileged user through setpriv, and a
// read-only directory is also tried as a read-only bind mount in a mount namespace of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// How the program is started: as it is, as an unprivileged user, or in a mount namespace where
// the key directory is read-only.
enum class Start { AsIs, Unprivileged, ReadOnlyMount };

class CliFault : public TempKeyDirectoryTest {
protected:
    CliFault() : TempKeyDirectoryTest("glyphix-cli-fault") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempKeyDirectoryTest::SetUp());
        // Readable by the unprivileged user, writable only by its owner.
        fs::permissions(root_, fs::perms(0755));
        fs::permissions(dir_, fs::perms(0755));
    }

    Outcome Run(const std::vector<std::string>& args, Start start = Start::AsIs) {
        std::vector<std::string> argv;
        if (start == Start::Unprivileged && ::geteuid() == 0) {
            argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        } else if (start == Start::ReadOnlyMount) {
            argv = {"unshare",
                    "--mount",
                    "--propagation",
                    "private",
                    "--",
                    "sh",
                    "-c",
                    "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" || exit 99; "
                    "exec \"$@\"",
                    dir_.string()};
        }
        argv.push_back(GLYPHIX_CLI_PATH);
        argv.insert(argv.end(), {"--dir", dir_.string()});
        argv.insert(argv.end(), args.begin(), args.end());

        // Outside the key directory, which may be read-only.
        const fs::path outPath = root_ / "stdout";
        const fs::path errPath = root_ / "stderr";
        Outcome outcome;
        const std::optional<int> status = RunProcess(argv, "/dev/null", outPath, errPath);
        if (!status) {
            outcome.err = "can't start " + argv[0];
            return outcome;
        }
        outcome.status = *status;
        outcome.out = ReadBytes(outPath);
        outcome.err = ReadBytes(errPath);
        return outcome;
    }

    void AddSource(const std::string& name, const std::string& keyName) {
        WriteBytes(dir_ / name, "[keyname=" + keyName + "]\r\nelite,l33t\r\ne,3\r\n");
    }

    void AddCompiled(const std::string& name, const std::string& keyName) {
        const glyphix::Result<glyphix::CompiledKey> key =
            glyphix::BuildCompiledKey(keyName, "", {{"e", "3"}, {"t", "7"}});
        ASSERT_TRUE(key.has_value());
        ASSERT_TRUE(glyphix::WriteCompiledKey(dir_ / name, *key).has_value());
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
};

void ExpectFailure(const Outcome& outcome, const std::string& out, const std::string& err) {
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, out);
    EXPECT_EQ(outcome.err, err);
}

TEST_F(CliFault, ReadOnlyKeyDirectoryRefusesCompileAndStillTranslates) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Other.dek", "Other");
    const std::string otherBytes = ReadBytes(dir_ / "Other.dek");

    const struct {
        Start start;
        const char* reason;
    } cases[] = {{Start::Unprivileged, "Permission denied"},
                 {Start::ReadOnlyMount, "Read-only file system"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const Outcome compiled = Run({"compile", "Leet.eky"}, c.start);
        // 99: the machine allows no mount namespace; the unprivileged case covers the same path.
        if (c.start == Start::ReadOnlyMount && compiled.status == 99) {
            std::cout << "read-only mount not available here: " << compiled.err;
            continue;
        }
        ExpectFailure(compiled, "Can't open " + Path("Leet.dek") + ": " + c.reason + ".\n",
                      "glyphix-cli: Leet.eky was not compiled\n");
        EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));

        const Outcome encoded = Run({"encode", "--key", "Other", "tee"}, c.start);
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_EQ(encoded.out, "733\n");
    }
    EXPECT_EQ(ReadBytes(dir_ / "Other.dek"), otherBytes);
}

TEST_F(CliFault, ReadOnlyCompiledKeyIsNotOverwritten) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Leet.dek", "Before");
    const std::string before = ReadBytes(dir_ / "Leet.dek");
    fs::permissions(dir_, fs::perms(0777));
    fs::permissions(dir_ / "Leet.dek", fs::perms(0444));

    ExpectFailure(Run({"compile", "Leet.eky"}, Start::Unprivileged),
                  "Can't open " + Path("Leet.dek") + ": Permission denied.\n",
                  "glyphix-cli: Leet.eky was not compiled\n");
    EXPECT_EQ(ReadBytes(dir_ / "Leet.dek"), before);
}

TEST_F(CliFault, UnreadableKeyFilesNameTheReason) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Leet.dek", "Leet");
    fs::permissions(dir_ / "Leet.eky", fs::perms::none);
    fs::permissions(dir_ / "Leet.dek", fs::perms::none);

    ExpectFailure(Run({"encode", "--file", Path("Leet.dek"), "tee"}, Start::Unprivileged), "",
                  "glyphix-cli: can't open " + Path("Leet.dek") + ": Permission denied\n");
    ExpectFailure(Run({"check", "Leet.eky"}, Start::Unprivileged), "",
                  "glyphix-cli: can't open " + Path("Leet.eky") + ": Permission denied\n");
    // The list leaves out what it can't read, as the main window does.
    const Outcome listed = Run({"list"}, Start::Unprivileged);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "");
}

TEST_F(CliFault, CompiledKeyLinkedToAFullDevice) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    AddSource("Leet.eky", "Leet");
    AddSource("Other.eky", "Other");
    fs::create_symlink("/dev/full", dir_ / "Leet.dek");

    ExpectFailure(
        Run({"compile", "--all"}),
        "Can't write " + Path("Leet.dek") + ": No space left on device.\nKey Created: Other.dek\n",
        "glyphix-cli: Leet.eky was not compiled\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "Leet.dek"));
    const Outcome listed = Run({"list"});
    EXPECT_EQ(listed.out, "Other\tOther.dek\n");
}

TEST_F(CliFault, DirectoriesAndDanglingLinksNamedLikeKeyFiles) {
    AddSource("Leet.eky", "Leet");
    AddCompiled("Good.dek", "Good");
    fs::create_directory(dir_ / "Leet.dek");
    fs::create_directory(dir_ / "Folder.eky");
    fs::create_symlink(dir_ / "gone.dek", dir_ / "Dangling.dek");
    fs::create_symlink(dir_ / "gone.eky", dir_ / "Dangling.eky");

    ExpectFailure(Run({"compile", "Leet.eky"}),
                  "Can't open " + Path("Leet.dek") + ": Is a directory.\n",
                  "glyphix-cli: Leet.eky was not compiled\n");
    EXPECT_TRUE(fs::is_directory(dir_ / "Leet.dek"));
    EXPECT_EQ(Run({"list"}).out, "Good\tGood.dek\n");
    EXPECT_EQ(Run({"sources"}).out, "Leet\tLeet.eky\n");

    ExpectFailure(Run({"encode", "--file", Path("Leet.dek"), "tee"}), "",
                  "glyphix-cli: can't open " + Path("Leet.dek") + ": Is a directory\n");
    ExpectFailure(
        Run({"encode", "--file", Path("Dangling.dek"), "tee"}), "",
        "glyphix-cli: can't open " + Path("Dangling.dek") + ": No such file or directory\n");
    ExpectFailure(Run({"check", "Folder.eky"}), "", "glyphix-cli: Folder.eky is not a file\n");
    ExpectFailure(Run({"check", "Dangling.eky"}), "",
                  "glyphix-cli: Dangling.eky could not be found\n");
    ExpectFailure(Run({"compile", "Dangling.eky"}), "",
                  "glyphix-cli: Dangling.eky could not be found\n");
}

TEST_F(CliFault, DamagedKeysAmongGoodOnesLeaveTheGoodOnesUsable) {
    AddCompiled("A.dek", "Alpha");
    AddCompiled("Z.dek", "Zulu");
    WriteBytes(dir_ / "Empty.dek", "");
    WriteBytes(dir_ / "Huge.dek", std::string("\x01\x00\xff\xff\xff\xff\x00\x00\x00\x00", 10));
    glyphix::Result<glyphix::CompiledKey> mangled =
        glyphix::BuildCompiledKey("Mangled", "", {{"e", "3"}, {"t", "7"}});
    ASSERT_TRUE(mangled.has_value());
    mangled->Pairs[1].ToCodes.Codes[0] = -1000000;
    WriteBytes(dir_ / "Mangled.dek", glyphix::SerializeCompiledKey(*mangled));

    const Outcome listed = Run({"list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "Alpha\tA.dek\nMangled\tMangled.dek\nZulu\tZ.dek\n");
    const Outcome refused = Run({"encode", "--key", "Mangled", "tee"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind("glyphix-cli: " + Path("Mangled.dek") + " is damaged: ", 0), 0u)
        << refused.err;
    ExpectFailure(Run({"encode", "--file", Path("Huge.dek"), "tee"}), "",
                  "glyphix-cli: " + Path("Huge.dek") +
                      " is damaged: it claims 4294967295 codes for the key name but only 0 bytes "
                      "follow\n");
    for (const char* name : {"Alpha", "Zulu"}) {
        const Outcome encoded = Run({"encode", "--key", name, "tee"});
        EXPECT_EQ(encoded.status, 0) << encoded.err;
        EXPECT_EQ(encoded.out, "733\n");
    }
}

}  // namespace
