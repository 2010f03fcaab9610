#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a finished process left: its exit status (-1 when it didn't exit normally) and what it
// wrote to its standard output and error.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The whole file, or nothing when it can't be read.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Runs argv (its first word looked up on PATH when it holds no '/') with standard input read from
// inPath and standard output and error written to outPath and errPath, and waits for it. The
// exit status, -1 when it didn't exit normally; nothing when it couldn't start.
std::optional<int> RunProcess(std::vector<std::string> argv, const std::filesystem::path& inPath,
                              const std::filesystem::path& outPath,
                              const std::filesystem::path& errPath);

// A fresh directory of its own for each test, root_, with an empty key directory dir_ in it;
// removed with everything in it when the test ends.
class TempKeyDirectoryTest : public ::testing::Test {
protected:
    // prefix names the directory under the system's temporary directory.
    explicit TempKeyDirectoryTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override;
    void TearDown() override;

    std::filesystem::path root_;
    std::filesystem::path dir_;

private:
    std::string prefix_;
};
