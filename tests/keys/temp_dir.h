#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/temp_directory.h"

namespace glyphix::testing {

// A fresh directory for each test, removed with everything in it afterwards.
class TempDirTest : public ::testing::Test {
protected:
    std::filesystem::path Path(std::string_view name) const { return dir_ / name; }
    std::filesystem::path WriteFile(std::string_view name, std::string_view bytes) const {
        return dir_.WriteFile(name, bytes);
    }
    static std::string ReadFile(const std::filesystem::path& path) { return ReadFileBytes(path); }

private:
    TempDirectory dir_{"keys-test"};
};

}  // namespace glyphix::testing
