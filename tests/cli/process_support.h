#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

// What a finished process left: its exit status (-1 when it didn't exit normally) and what it
// wrote to its standard output and error.
struct Outcome {
    int Status = -1;
    std::string Out;
    std::string Err;
    // Its peak resident memory, in KiB.
    long PeakResidentKb = 0;
};

using glyphix::testing::ReadFileBytes;
using glyphix::testing::WriteFileBytes;

// A change to the environment of a process: the variable set to the value, or removed when there
// is none.
struct EnvironmentChange {
    std::string Name;
    std::optional<std::string> Value;
};

// Runs argv (its first word looked up on PATH when it holds no '/') with standard input read from
// inPath and standard output and error written to outPath and errPath, in this process's
// environment with the changes made and in workingDirectory when one is given, and waits for it.
// The exit status, -1 when it didn't exit normally; nothing when it couldn't start.
// With peakResidentKb, the process's peak resident memory in KiB is stored there (wait4).
std::optional<int> RunProcess(std::vector<std::string> argv, const std::filesystem::path& inPath,
                              const std::filesystem::path& outPath,
                              const std::filesystem::path& errPath,
                              const std::vector<EnvironmentChange>& changes = {},
                              const std::filesystem::path& workingDirectory = {},
                              long* peakResidentKb = nullptr);

// A fresh directory of its own for each test, root_, with an empty key directory dir_ in it;
// removed with everything in it when the test ends.
class TempKeyDirectoryTest : public ::testing::Test {
protected:
    // prefix names the directory under the system's temporary directory:
    // "glyphix-<prefix>-XXXXXX".
    explicit TempKeyDirectoryTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override;
    void TearDown() override;

    std::filesystem::path root_;
    std::filesystem::path dir_;

private:
    std::string prefix_;
    std::optional<glyphix::testing::TempDirectory> temp_;
};
