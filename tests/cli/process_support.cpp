/*
 * Starts a program with its standard streams tied to files, waits for it and reports how it ended,
 * and gives each test a temporary directory to work in. RunProcess queues the opens and the change
 * of directory as spawn actions, takes the environment from ChangedEnvironment, then spawns and
 * blocks until the child ends. With files instead of pipes, the child never waits for a reader of
 * its output.
 */
#include "process_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// This process's environment with the changes made, as "NAME=value" entries.
std::vector<std::string> ChangedEnvironment(const std::vector<EnvironmentChange>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool changed = false;
        for (const EnvironmentChange& change : changes)
            changed = changed || change.Name == name;
        if (!changed) entries.push_back(text);
    }
    // Left out above and added here, a variable changed once has a single entry: HOME=/a with a
    // change to /b becomes HOME=/b.
    for (const EnvironmentChange& change : changes) {
        if (change.Value) entries.push_back(change.Name + "=" + *change.Value);
    }
    return entries;
}

}  // namespace

std::optional<int> RunProcess(std::vector<std::string> argv, const fs::path& inPath,
                              const fs::path& outPath, const fs::path& errPath,
                              const std::vector<EnvironmentChange>& changes,
                              const fs::path& workingDirectory, long* peakResidentKb) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // After the opens, so that relative stream paths are taken from where the test stands.
    if (!workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }
    // Both pointer arrays refer to characters inside argv and environment, so neither vector may
    // change before the spawn.
    std::vector<char*> pointers;
    pointers.reserve(argv.size());
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    std::vector<std::string> environment = ChangedEnvironment(changes);
    std::vector<char*> environmentPointers;
    environmentPointers.reserve(environment.size());
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    int waitStatus = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, where getrusage would cover all children waited
    // for.
    wait4(pid, &waitStatus, 0, &usage);
    if (peakResidentKb != nullptr) *peakResidentKb = usage.ru_maxrss;
    // A child ended by a signal has no exit status, hence the -1.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

void TempKeyDirectoryTest::SetUp() {
    // The directory must exist before its path is read into root_, and root_ before dir_ is made
    // in it.
    temp_.emplace(prefix_);
    root_ = temp_->Path();
    dir_ = root_ / "keys";
    fs::create_directory(dir_);
}

void TempKeyDirectoryTest::TearDown() {
    temp_.reset();
}
