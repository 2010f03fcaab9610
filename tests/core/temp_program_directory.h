#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "tests/support/temp_directory.h"

namespace glyphix::testing {

// A fresh, empty directory that stands in for the program directory, removed with everything in
// it when the object dies, with writers for the key files the tests need.
class TempProgramDirectory : public TempDirectory {
public:
    TempProgramDirectory() : TempDirectory("core-test") {}

    std::string Text(std::string_view name) const { return (*this / name).string(); }

    // A source key of a header and one "from,to" line a pair, in UTF-8.
    void WriteSourceKey(const std::string& name, std::string_view keyName, std::string_view version,
                        const std::vector<CodePair>& pairs) const {
        std::string text = "[keyname=" + std::string(keyName) + "]\r\n";
        if (!version.empty()) text += "[version=" + std::string(version) + "]\r\n";
        for (const CodePair& pair : pairs)
            text += Utf32ToUtf8(pair.FromText) + "," + Utf32ToUtf8(pair.ToText) + "\r\n";
        WriteFile(name, text);
    }

    void WriteCompiled(const std::string& name, std::string_view keyName, std::string_view version,
                       const std::vector<CodePair>& pairs) const {
        const Result<CompiledKey> key = BuildCompiledKey(keyName, version, pairs);
        ASSERT_TRUE(key.has_value()) << key.error().Message;
        const Result<void> written = WriteCompiledKey(*this / name, *key);
        ASSERT_TRUE(written.has_value()) << written.error().Message;
    }
};

// n pairs "p0" -> "c0", "p1" -> "c1", ...
inline std::vector<CodePair> NumberedPairs(std::size_t n, std::string_view tag = "") {
    std::vector<CodePair> pairs;
    for (std::size_t i = 0; i < n; ++i) {
        pairs.push_back({Cp1252ToUtf32("p" + std::string(tag) + std::to_string(i)),
                         Cp1252ToUtf32("c" + std::string(tag) + std::to_string(i))});
    }
    return pairs;
}

}  // namespace glyphix::testing
