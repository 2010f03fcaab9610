#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "keys/code_pair.h"
#include "keys/compiled_key.h"

namespace glyphix::testing {

// A fresh, empty directory under the system's temporary directory that stands in for the
// program directory, removed with everything in it when the object dies.
class TempProgramDirectory {
public:
    TempProgramDirectory() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base /
                    ("glyphix-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
            std::error_code error;
            if (std::filesystem::create_directory(path_, error)) break;
            if (error) throw std::filesystem::filesystem_error("temp dir", path_, error);
        }
    }
    ~TempProgramDirectory() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TempProgramDirectory(const TempProgramDirectory&) = delete;
    TempProgramDirectory& operator=(const TempProgramDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::string Text(const std::string& name) const { return (path_ / name).string(); }

    // Writes bytes as they stand; source keys use CR LF line ends.
    void WriteFile(const std::string& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << "could not write " << name;
    }

    // A source key of a header and one "from,to" line a pair.
    void WriteSourceKey(const std::string& name, std::string_view keyName, std::string_view version,
                        const std::vector<CodePair>& pairs) const {
        std::string text = "[keyname=" + std::string(keyName) + "]\r\n";
        if (!version.empty()) text += "[version=" + std::string(version) + "]\r\n";
        for (const CodePair& pair : pairs)
            text += pair.FromText + "," + pair.ToText + "\r\n";
        WriteFile(name, text);
    }

    void WriteCompiled(const std::string& name, std::string_view keyName, std::string_view version,
                       const std::vector<CodePair>& pairs) const {
        const Result<CompiledKey> key = BuildCompiledKey(keyName, version, pairs);
        ASSERT_TRUE(key.has_value()) << key.error().Message;
        const Result<void> written = WriteCompiledKey(path_ / name, *key);
        ASSERT_TRUE(written.has_value()) << written.error().Message;
    }

    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

// n pairs "p0" -> "c0", "p1" -> "c1", ...
inline std::vector<CodePair> NumberedPairs(std::size_t n, std::string_view tag = "") {
    std::vector<CodePair> pairs;
    for (std::size_t i = 0; i < n; ++i) {
        pairs.push_back({"p" + std::string(tag) + std::to_string(i),
                         "c" + std::string(tag) + std::to_string(i)});
    }
    return pairs;
}

}  // namespace glyphix::testing
