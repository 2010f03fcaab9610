// glyphix-cli as a process against files, folders and signals that others may set against it:
// links planted in shared folders, pipes and huge files where keys should be, a size limit and
// kills mid-write. Peak memory is read from the finished process's own accounting.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "keys/compiled_key.h"
#include "process_support.h"
#include "tests/support/fault_injection.h"
#include "tests/support/huge_key_file.h"

namespace {

namespace fs = std::filesystem;

// How a process ended, with the most memory it held at once.
struct Ended {
    int Status = -1;  // the exit status, -1 when a signal ended it
    int Signal = 0;
    long PeakKilobytes = 0;
    std::string Err;
};

class HostileFiles : public TempKeyDirectoryTest {
protected:
    HostileFiles() : TempKeyDirectoryTest("hostile") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempKeyDirectoryTest::SetUp());
        WriteFileBytes(root_ / "stdin", "");
    }

    // Starts argv (glyphix-cli's arguments after --dir, or a whole command line when shell is
    // set) in root_, its output to root_/stdout and root_/stderr.
    pid_t Start(const std::vector<std::string>& args, bool shell = false) {
        std::vector<std::string> argv;
        if (shell) {
            argv = {"/bin/sh", "-c", args.front()};
        } else {
            argv = {GLYPHIX_CLI_PATH, "--dir", dir_.string()};
            argv.insert(argv.end(), args.begin(), args.end());
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, (root_ / "stdin").c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (root_ / "stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (root_ / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
        std::vector<char*> pointers;
        pointers.reserve(argv.size() + 1);
        for (std::string& arg : argv)
            pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    Ended Wait(pid_t pid) {
        Ended ended;
        int status = 0;
        struct rusage usage {};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
            ADD_FAILURE() << "can't run " << GLYPHIX_CLI_PATH;
            return ended;
        }
        if (WIFEXITED(status)) ended.Status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) ended.Signal = WTERMSIG(status);
        ended.PeakKilobytes = usage.ru_maxrss;
        ended.Err = ReadFileBytes(root_ / "stderr");
        return ended;
    }

    Ended Run(const std::vector<std::string>& args) { return Wait(Start(args)); }

    void AddKey(const std::string& fileName, const std::string& keyName) {
        const glyphix::Result<glyphix::CompiledKey> key = glyphix::BuildCompiledKey(
            keyName, "", {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}});
        ASSERT_TRUE(key.has_value());
        ASSERT_TRUE(glyphix::WriteCompiledKey(dir_ / fileName, *key).has_value());
    }

    // The hidden names in folder, where temporaries would be.
    static std::vector<std::string> HiddenNames(const fs::path& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') names.push_back(name);
        }
        return names;
    }
};

// Another user plants shared/letter.coded -> the victim's file in a sticky folder anyone can
// write; writing the output there must not follow it.
TEST_F(HostileFiles, ALinkPlantedInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link takes root";
    AddKey("Leet.dek", "Leet");
    const fs::path victim = root_ / "bashrc";
    WriteFileBytes(victim, "the victim's own\n");
    const fs::path shared = root_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(victim, shared / "letter.coded");
    ASSERT_EQ(::lchown((shared / "letter.coded").c_str(), glyphix::testing::kUnprivilegedId,
                       glyphix::testing::kUnprivilegedId),
              0);

    const Ended ended = Run({"encode", "-k", "Leet", "elite tea", "-o", "shared/letter.coded"});
    EXPECT_EQ(ended.Status, 1);
    EXPECT_EQ(ended.Err,
              "glyphix-cli: can't open shared/letter.coded: it is a link that another user owns "
              "in a folder that anyone can write, and such links are not followed\n");
    EXPECT_EQ(ReadFileBytes(victim), "the victim's own\n");
    EXPECT_TRUE(fs::is_symlink(shared / "letter.coded"));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

// What another user plants under the name of our output in a sticky folder anyone can write, a
// pipe whose reader waits or a file of theirs, gets nothing from us: before, the whole result or
// compiled key went to the planted pipe's reader with "Key Created" and status 0. The user's own
// pipe there is still written.
TEST_F(HostileFiles, APipeOrFilePlantedInASharedFolderGetsNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's pipe takes root";
    AddKey("Leet.dek", "Leet");
    WriteFileBytes(dir_ / "Leet.eky", "[keyname=Leet]\r\ne,3\r\n");
    const fs::path shared = root_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const uid_t other = glyphix::testing::kUnprivilegedId;
    const struct {
        const char* Label;
        bool Pipe;
        uid_t Owner;
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {"another user's pipe as the output",
         true,
         other,
         {"encode", "-k", "Leet", "elite tea", "-o", "shared/letter.coded"},
         "glyphix-cli: can't open shared/letter.coded: it is a pipe that another user owns in a "
         "folder that anyone can write, and such files are not written to\n"},
        {"another user's file as the output",
         false,
         other,
         {"encode", "-k", "Leet", "elite tea", "-o", "shared/letter.coded"},
         "glyphix-cli: can't open shared/letter.coded: it is a file that another user owns in a "
         "folder that anyone can write, and such files are not written to\n"},
        {"another user's pipe as the compiled key",
         true,
         other,
         {"--dir", "shared", "compile", "keys/Leet.eky"},
         "glyphix-cli: keys/Leet.eky was not compiled: Can't open shared/Leet.dek: it is a pipe "
         "that another user owns in a folder that anyone can write, and such files are not "
         "written to.\n"},
        {"our own pipe as the output",
         true,
         0,
         {"encode", "-k", "Leet", "elite tea", "-o", "shared/letter.coded"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path planted = shared / (c.Args.front() == "--dir" ? "Leet.dek" : "letter.coded");
        if (c.Pipe) {
            ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0);
        } else {
            WriteFileBytes(planted, "theirs");
        }
        ASSERT_EQ(::lchown(planted.c_str(), c.Owner, c.Owner), 0);
        // The planter's reader, waiting.
        const int reader = c.Pipe ? ::open(planted.c_str(), O_RDONLY | O_NONBLOCK) : -1;

        std::vector<std::string> argv{GLYPHIX_CLI_PATH};
        if (c.Args.front() != "--dir") argv.insert(argv.end(), {"--dir", dir_.string()});
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        const std::optional<int> status =
            RunProcess(argv, root_ / "stdin", root_ / "stdout", root_ / "stderr", {}, root_);
        ASSERT_TRUE(status);
        EXPECT_EQ(ReadFileBytes(root_ / "stderr"), c.Err);
        EXPECT_EQ(*status, c.Err.empty() ? 0 : 1);
        if (c.Pipe) {
            char received[64] = {};
            const ssize_t got = ::read(reader, received, sizeof received);
            EXPECT_EQ(std::string(received, got > 0 ? static_cast<std::size_t>(got) : 0),
                      c.Err.empty() ? "l33t 73a\n" : "");
            ::close(reader);
        } else {
            EXPECT_EQ(ReadFileBytes(planted), "theirs");
        }
        EXPECT_EQ(HiddenNames(shared), std::vector<std::string>{});
        fs::remove(planted);
    }
}

// A link that another user planted in the middle of the path, shared/dir -> the victim's folder,
// is refused as one at its end is: it overwrote the victim's secret.txt. A link of our own there
// is followed, to the file it leads to.
TEST_F(HostileFiles, ALinkPlantedInTheMiddleOfThePathIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link takes root";
    AddKey("Leet.dek", "Leet");
    const fs::path victim = root_ / "victim";
    fs::create_directory(victim);
    WriteFileBytes(victim / "secret.txt", "the victim's own\n");
    const fs::path shared = root_ / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_directory_symlink(victim, shared / "dir");
    ASSERT_EQ(::lchown((shared / "dir").c_str(), glyphix::testing::kUnprivilegedId,
                       glyphix::testing::kUnprivilegedId),
              0);
    fs::create_directory_symlink(victim, shared / "mine");

    const Ended planted = Run({"encode", "-k", "Leet", "elite tea", "-o", "shared/dir/secret.txt"});
    EXPECT_EQ(planted.Status, 1);
    EXPECT_EQ(planted.Err,
              "glyphix-cli: can't open shared/dir: it is a link that another user owns in a "
              "folder that anyone can write, and such links are not followed\n");
    EXPECT_EQ(ReadFileBytes(victim / "secret.txt"), "the victim's own\n");

    const Ended ours = Run({"encode", "-k", "Leet", "elite tea", "-o", "shared/mine/out.txt"});
    EXPECT_EQ(ours.Status, 0) << ours.Err;
    EXPECT_EQ(ReadFileBytes(victim / "out.txt"), "l33t 73a\n");
    EXPECT_EQ(HiddenNames(victim), std::vector<std::string>{});
}

// A folder that anyone can write without the sticky bit, or that another user owns, is neither
// a key folder however it is named nor a folder for the output: as root, compiling into a 0777
// folder of uid 65534 overwrote a root-owned file through a link planted there.
TEST_F(HostileFiles, FoldersThatOthersCouldChangeAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user takes root to make";
    AddKey("Leet.dek", "Leet");
    WriteFileBytes(dir_ / "Leet.eky", "[keyname=Leet]\r\ne,3\r\n");
    const fs::path anyone = root_ / "open";
    fs::create_directory(anyone);
    ASSERT_EQ(::chmod(anyone.c_str(), 0777), 0);
    const fs::path theirs = root_ / "theirs";
    fs::create_directory(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), glyphix::testing::kUnprivilegedId,
                      glyphix::testing::kUnprivilegedId),
              0);
    const std::string cli = GLYPHIX_CLI_PATH;
    const struct {
        const char* Label;
        std::vector<std::string> Argv;
        std::vector<EnvironmentChange> Environment;
        std::string Err;
    } cases[] = {
        {"--dir, anyone may write it",
         {cli, "--dir", "open", "compile", "keys/Leet.eky"},
         {},
         "can't use the key folder open: " + anyone.string() +
             " can be written by anyone, who could change its keys"},
        {"--dir, another user's",
         {cli, "--dir", "theirs", "compile", "keys/Leet.eky"},
         {},
         "can't use the key folder theirs: " + theirs.string() +
             " belongs to another user, who could change its keys"},
        {"GLYPHIX_KEY_DIR",
         {cli, "list"},
         {{"GLYPHIX_KEY_DIR", anyone.string()}},
         "can't use the key folder " + anyone.string() + ": " + anyone.string() +
             " can be written by anyone, who could change its keys"},
        {"the output's folder",
         {cli, "--dir", "keys", "encode", "-k", "Leet", "tee", "-o", "open/out.txt"},
         {},
         "can't open open/out.txt: " + anyone.string() +
             " can be written by anyone, who could change what is written there"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::optional<int> status = RunProcess(c.Argv, root_ / "stdin", root_ / "stdout",
                                                     root_ / "stderr", c.Environment, root_);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 1);
        EXPECT_EQ(ReadFileBytes(root_ / "stderr"), "glyphix-cli: " + c.Err + "\n");
        EXPECT_TRUE(fs::is_empty(anyone));
        EXPECT_TRUE(fs::is_empty(theirs));
    }

    // The portable layout's key folder is the program's own folder.
    const fs::path portable = root_ / "portable";
    fs::create_directory(portable);
    fs::copy_file(GLYPHIX_CLI_PATH, portable / "glyphix-cli");
    ASSERT_EQ(::chmod(portable.c_str(), 0777), 0);
    const std::optional<int> status =
        RunProcess({(portable / "glyphix-cli").string(), "list"}, root_ / "stdin", root_ / "stdout",
                   root_ / "stderr", {{"GLYPHIX_KEY_DIR", std::nullopt}}, root_);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(ReadFileBytes(root_ / "stderr"),
              "glyphix-cli: can't use the key folder " + portable.string() + ": " +
                  portable.string() + " can be written by anyone, who could change its keys\n");
}

// A pipe given as the key blocked the read until a writer came; it is refused as check and
// compile refuse it, at once.
TEST_F(HostileFiles, APipeGivenAsTheKeyIsRefused) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe.dek").c_str(), 0600), 0);
    const Ended ended = Run({"encode", "--file", "pipe.dek", "tee"});
    EXPECT_EQ(ended.Status, 1);
    EXPECT_EQ(ended.Err, "glyphix-cli: pipe.dek is not a file\n");
}

// Past the file size limit (ulimit -f, here 512 bytes) the write fails and is reported, where
// SIGXFSZ would have ended the program and left its temporary behind.
TEST_F(HostileFiles, AFileSizeLimitGivesAClearErrorAndLeavesNoTemporary) {
    AddKey("Leet.dek", "Leet");
    WriteFileBytes(root_ / "in.txt", std::string(4096, 'e'));
    WriteFileBytes(root_ / "out.txt", "the old result");
    const Ended ended =
        Wait(Start({"ulimit -f 1 && exec '" + std::string(GLYPHIX_CLI_PATH) + "' --dir '" +
                    dir_.string() + "' encode -k Leet -i in.txt -o out.txt"},
                   true));
    EXPECT_EQ(ended.Signal, 0);
    EXPECT_EQ(ended.Status, 1);
    EXPECT_EQ(ended.Err, "glyphix-cli: can't write out.txt: File too large\n");
    EXPECT_EQ(ReadFileBytes(root_ / "out.txt"), "the old result");
    EXPECT_EQ(HiddenNames(root_), std::vector<std::string>{});
}

// A kill while the result is being written takes the temporary with it. The kill must land
// while the temporary exists, so the test watches for it and retries with more text when the
// program was quicker.
TEST_F(HostileFiles, KillsWhileWritingLeaveNoTemporary) {
    AddKey("Leet.dek", "Leet");
    WriteFileBytes(root_ / "out.txt", "the old result");
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        bool killedMidWrite = false;
        for (std::size_t megabytes = 16; megabytes <= 256 && !killedMidWrite; megabytes *= 2) {
            WriteFileBytes(root_ / "in.txt", std::string(megabytes << 20, 'e'));
            const pid_t pid = Start({"encode", "-k", "Leet", "-i", "in.txt", "-o", "out.txt"});
            ASSERT_GT(pid, 0);
            for (;;) {
                if (!HiddenNames(root_).empty()) {
                    ::kill(pid, signalNumber);
                    killedMidWrite = true;
                    break;
                }
                if (::waitpid(pid, nullptr, WNOHANG | WNOWAIT) == pid) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            const Ended ended = Wait(pid);
            // The temporary may have been renamed into place just before the kill landed.
            if (killedMidWrite && ended.Signal == 0) killedMidWrite = false;
            if (killedMidWrite) {
                EXPECT_EQ(ended.Signal, signalNumber);
            }
            EXPECT_EQ(HiddenNames(root_), std::vector<std::string>{});
            WriteFileBytes(root_ / "out.txt", "the old result");
        }
        EXPECT_TRUE(killedMidWrite) << "the program always finished before the kill";
    }
}

// Every signal that ends the program and can be caught takes the temporary with it; before, all
// but SIGINT, SIGTERM and SIGHUP left it beside the old file. The input is a pipe that stays
// open and empty, so the program waits with its temporary made for as long as the test likes.
TEST_F(HostileFiles, EverySignalThatEndsTheProgramLeavesNoTemporary) {
    AddKey("Leet.dek", "Leet");
    WriteFileBytes(root_ / "out.txt", "the old result");
    const fs::path input = root_ / "in.fifo";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    // Held open both ways, so that the program's open doesn't wait and its read finds no end.
    const int held = ::open(input.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // SIGQUIT and SIGXCPU would write a core dump.
    const struct rlimit noCore { 0, 0 };
    struct rlimit before {};
    ::getrlimit(RLIMIT_CORE, &before);
    ::setrlimit(RLIMIT_CORE, &noCore);
    for (const int signalNumber :
         {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGTERM, SIGINT,
          SIGHUP, SIGPOLL, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(signalNumber));
        const pid_t pid = Start({"encode", "-k", "Leet", "-i", "in.fifo", "-o", "out.txt"});
        ASSERT_GT(pid, 0);
        bool made = false;
        for (int tries = 0; tries < 5000 && !made; ++tries) {
            made = !HiddenNames(root_).empty();
            if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(made) << "no temporary appeared";
        ::kill(pid, signalNumber);
        const Ended ended = Wait(pid);
        EXPECT_EQ(ended.Signal, signalNumber);
        EXPECT_EQ(HiddenNames(root_), std::vector<std::string>{});
        EXPECT_EQ(ReadFileBytes(root_ / "out.txt"), "the old result");
    }
    ::setrlimit(RLIMIT_CORE, &before);
    ::close(held);
}

// A first write to standard output that only partly succeeds (the size limit cuts it) says that
// what was written is incomplete, as a later failing write does.
TEST_F(HostileFiles, APartlyWrittenFirstWriteIsToldIncomplete) {
    AddKey("Leet.dek", "Leet");
    WriteFileBytes(root_ / "in.txt", std::string(4096, 'e'));
    const Ended ended =
        Wait(Start({"ulimit -f 1 && exec '" + std::string(GLYPHIX_CLI_PATH) + "' --dir '" +
                    dir_.string() + "' encode -k Leet -i in.txt > result.txt"},
                   true));
    EXPECT_EQ(ended.Status, 1);
    EXPECT_EQ(ended.Err,
              "glyphix-cli: can't write standard output: File too large (the result written "
              "before it is incomplete)\n");
    EXPECT_EQ(ReadFileBytes(root_ / "result.txt"), std::string(512, '3'));
}

// A compiled key whose record runs to 4 GiB (sparse, so it takes no disk) beside the key in use:
// listing and choosing another key read its header alone, and it is listed by its name.
TEST_F(HostileFiles, AHugeKeyFileCostsTheOthersOnlyItsHeader) {
    AddKey("Good.dek", "Good");
    ASSERT_TRUE(
        glyphix::testing::WriteHugeKeyFile(dir_ / "Huge.dek", "Huge", std::uintmax_t{4} << 30));

    const Ended listed = Run({"list"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), "Good\tGood.dek\nHuge\tHuge.dek\n");
    EXPECT_LT(listed.PeakKilobytes, 50 * 1024);

    const Ended encoded = Run({"encode", "-k", "Good", "elite tea"});
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), "l33t 73a\n");
    EXPECT_LT(encoded.PeakKilobytes, 50 * 1024);
}

// Compiled keys whose header claims a billion characters, in sparse files that back them: each is
// refused as damaged on its count, so the sound keys beside them are listed and used in little
// memory.
TEST_F(HostileFiles, KeysClaimingABillionCharacterHeaderCostOnlyTheirCounts) {
    AddKey("Good.dek", "Good");
    AddKey("Other.dek", "Other");
    const std::string head("\x01\x00\x00\xCA\x9A\x3B\x00\x00\x00\x00", 10);  // 10^9 codes
    WriteFileBytes(dir_ / "LongName.dek", head);
    fs::resize_file(dir_ / "LongName.dek", std::uintmax_t{5} << 30);
    // A name of one code ('A' under its factor), then the version's head.
    WriteFileBytes(
        dir_ / "LongVersion.dek",
        std::string("\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x4D\x03\x00\x00", 14) + head);
    fs::resize_file(dir_ / "LongVersion.dek", std::uintmax_t{5} << 30);

    const Ended listed = Run({"list"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), "Good\tGood.dek\nOther\tOther.dek\n");
    EXPECT_LT(listed.PeakKilobytes, 50 * 1024);
    // Each is named as left out, so that it isn't taken for missing.
    const std::string claim = " is damaged: it claims 1,000,000,000 codes for ";
    EXPECT_EQ(listed.Err, "glyphix-cli: " + (dir_ / "LongName.dek").string() + claim +
                              "the key name, more than the 65,536 it can hold; it is left out of "
                              "the list\nglyphix-cli: " +
                              (dir_ / "LongVersion.dek").string() + claim +
                              "the version, more than the 65,536 it can hold; it is left out of "
                              "the list\n");

    const Ended encoded = Run({"encode", "-k", "Other", "elite"});
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), "l33t\n");
    EXPECT_LT(encoded.PeakKilobytes, 50 * 1024);
}

// Source keys of 1 GB beside a small one, each read to its end a piece at a time: one with its
// header first, for the encoding its later bytes decide, and one of nothing but zeros, for a
// header it hasn't.
TEST_F(HostileFiles, AHugeSourceKeyCostsTheOthersOnlyItsHeader) {
    WriteFileBytes(dir_ / "Big.eky", "[keyname=Big]\r\n[version=1]\r\n");
    fs::resize_file(dir_ / "Big.eky", std::uintmax_t{1} << 30);
    WriteFileBytes(dir_ / "Zero.eky", "");
    fs::resize_file(dir_ / "Zero.eky", std::uintmax_t{1} << 30);
    WriteFileBytes(dir_ / "Small.eky", "[keyname=Small]\n[version=2]\na,b\n");

    const Ended listed = Run({"sources"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), "Big  v1\tBig.eky\nSmall  v2\tSmall.eky\n");
    EXPECT_LT(listed.PeakKilobytes, 50 * 1024);
}

// A source key of 3 GB (sparse) with its header first: compile and check read it a piece at a
// time and keep no more than its lines give, here none, so both refuse it in little memory.
TEST_F(HostileFiles, AHugeSourceKeyIsCompiledAndCheckedInLittleMemory) {
    WriteFileBytes(dir_ / "Big.eky", "[keyname=Big]\r\n[version=1]\r\n");
    fs::resize_file(dir_ / "Big.eky", std::uintmax_t{3} << 30);

    const Ended compiled = Run({"compile", "Big.eky"});
    EXPECT_EQ(compiled.Status, 1);
    EXPECT_EQ(compiled.Err, "glyphix-cli: Big.eky was not compiled: No data found in .eky file\n");
    EXPECT_LT(compiled.PeakKilobytes, 100 * 1024);
    EXPECT_FALSE(fs::exists(dir_ / "Big.dek"));

    const Ended checked = Run({"check", "Big.eky"});
    EXPECT_EQ(checked.Status, 1) << checked.Err;
    EXPECT_NE(ReadFileBytes(root_ / "stdout").find("error: the key holds no pairs"),
              std::string::npos);
    EXPECT_LT(checked.PeakKilobytes, 100 * 1024);
}

// A header of valid UTF-8 before a pair in Windows-1252: the list, the compile and the key it
// makes all take the file as Windows-1252, so the pair applies as it was written.
TEST_F(HostileFiles, AKeyFileIsReadInOneEncodingThroughout) {
    WriteFileBytes(dir_ / "Cafe.eky", "[keyname=Caf\xC3\xA9]\n[version=1]\n\xE9,e\n");
    const std::string name = "Caf\xC3\x83\xC2\xA9";

    EXPECT_EQ(Run({"sources"}).Status, 0);
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), name + "  v1\tCafe.eky\n");
    const Ended compiled = Run({"compile", "Cafe.eky"});
    EXPECT_EQ(compiled.Status, 0) << compiled.Err;
    const Ended encoded = Run({"encode", "-k", name, "caf\xC3\xA9"});
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    EXPECT_EQ(ReadFileBytes(root_ / "stdout"), "cafe\n");
}

}  // namespace

namespace {

// A file name may hold an escape sequence or a line end: in an error it is escaped as list
// escapes it, a relative path keeps its letters, and a list of same-named keys is cut short.
TEST_F(HostileFiles, ErrorsEscapeFileNamesKeepPathsAndCutLongLists) {
    const std::string evil = "evil\x1B]0;pwned\x07\n.dek";
    WriteFileBytes(dir_ / evil, "not a key");
    const Ended escaped = Run({"encode", "--file", evil, "x"});
    EXPECT_EQ(escaped.Status, 1);
    EXPECT_EQ(escaped.Err, "glyphix-cli: " + dir_.string() +
                               "/evil\\x1B]0;pwned\\x07\\n.dek is damaged: it ends inside the "
                               "key name.\n");

    WriteFileBytes(dir_ / "dims0.dek", std::string("\x00\x00", 2) + std::string(8, '\0'));
    const Ended relative = Run({"encode", "--file", "keys/dims0.dek", "x"});
    EXPECT_EQ(relative.Status, 1);
    EXPECT_EQ(relative.Err,
              "glyphix-cli: keys/dims0.dek is damaged: the array of the key name has 0 "
              "dimensions instead of 1.\n");

    for (const char* name : {"A.dek", "B.dek", "C.dek", "D.dek", "E.dek", "F.dek", "G.dek"})
        AddKey(name, "Same");
    const Ended duplicates = Run({"encode", "-k", "Same", "x"});
    EXPECT_EQ(duplicates.Status, 1);
    EXPECT_EQ(duplicates.Err,
              "glyphix-cli: the compiled keys A.dek, B.dek, C.dek, D.dek, E.dek "
              "and 2 more in " +
                  dir_.string() + " are all named 'Same'; choose one with --file\n");
}

}  // namespace
