// Keys of 1 to 32,768 pairs whose characters reach up to the largest one a key of that size can
// hold, written as UTF-8 source keys, compiled by glyphix-cli and translated both by the engine
// on the compiled key's pairs and by glyphix-cli.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "keys/key_code.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// The coded alphabet of the generated keys: Latin Extended-A and -B, two characters a code, so
// that 256 x 256 codes are at hand, none of them a character of the other side.
constexpr char32_t kCodeAlphabetStart = 0x100;
constexpr std::size_t kCodeAlphabetSize = 256;

// count distinct characters from top downwards that a key of pairCount pairs stores, above the
// coded alphabet: no surrogate, no byte-order mark (which some readers drop at a file's start).
std::u32string CharactersDownFrom(char32_t top, std::size_t count, std::size_t pairCount) {
    std::u32string characters;
    for (char32_t c = top; characters.size() < count; --c) {
        if (c < kCodeAlphabetStart + kCodeAlphabetSize) break;
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF) continue;
        if (glyphix::CanStoreCharacter(c, pairCount)) characters += c;
    }
    return characters;
}

std::u32string CodeOf(std::size_t pair) {
    return {static_cast<char32_t>(kCodeAlphabetStart + pair / kCodeAlphabetSize),
            static_cast<char32_t>(kCodeAlphabetStart + pair % kCodeAlphabetSize)};
}

class WideKeys : public TempKeyDirectoryTest {
protected:
    WideKeys() : TempKeyDirectoryTest("wide-keys-test") {}

    Outcome RunInDir(const std::vector<std::string>& args) {
        std::vector<std::string> argv{GLYPHIX_CLI_PATH, "--dir", dir_.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome outcome;
        const std::optional<int> status =
            RunProcess(argv, "/dev/null", root_ / "stdout", root_ / "stderr");
        if (!status) {
            ADD_FAILURE() << "can't start " << GLYPHIX_CLI_PATH;
            return outcome;
        }
        outcome.Status = *status;
        outcome.Out = ReadFileBytes(root_ / "stdout");
        outcome.Err = ReadFileBytes(root_ / "stderr");
        return outcome;
    }
};

// Each key pairs a single character, the first one the largest the key can hold, with a code of
// two characters, on the plain or on the coded side. Its text is the pairs' search texts between
// spaces, line ends and characters that no pair holds, so that what each translation must give
// is known without the engine: every search text replaced by its other side.
TEST_F(WideKeys, KeysUpToTheirLargestCharacterRoundTripAtEveryPairCount) {
    const struct {
        std::size_t Pairs;
        bool WideOnThePlainSide;
    } cases[] = {{1, true},      {2, false},      {1'928, true},
                 {1'929, false}, {30'000, false}, {32'768, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Pairs) + " pairs");
        const char32_t top = glyphix::LargestStorableCharacter(c.Pairs);
        const std::u32string wide = CharactersDownFrom(top, c.Pairs, c.Pairs);
        ASSERT_EQ(wide.size(), c.Pairs);
        ASSERT_EQ(wide[0], top);

        std::vector<glyphix::CodePair> pairs;
        std::string source = "[keyname=Wide]\r\n[version=" + std::to_string(c.Pairs) + "]\r\n";
        for (std::size_t i = 0; i < c.Pairs; ++i) {
            std::u32string single(1, wide[i]);
            pairs.push_back(c.WideOnThePlainSide ? glyphix::CodePair{single, CodeOf(i)}
                                                 : glyphix::CodePair{CodeOf(i), single});
            source += glyphix::Utf32ToUtf8(pairs.back().FromText) + "," +
                      glyphix::Utf32ToUtf8(pairs.back().ToText) + "\r\n";
        }
        std::u32string plain;
        std::u32string coded;
        // Pair 0, which holds the largest character, comes first; the others by a stride.
        for (std::size_t unit = 0; unit < 1'500; ++unit) {
            const std::size_t pair = unit * 7'919 % c.Pairs;
            plain += pairs[pair].FromText;
            coded += pairs[pair].ToText;
            const std::u32string apart = unit % 50 == 49 ? U"\n" : unit % 17 == 16 ? U" ж😀 " : U" ";
            plain += apart;
            coded += apart;
        }

        WriteFileBytes(dir_ / "Wide.eky", source);
        const Outcome compiled = RunInDir({"compile", "Wide.eky"});
        ASSERT_EQ(compiled.Status, 0) << compiled.Err;
        const glyphix::Result<glyphix::CompiledKey> key =
            glyphix::ReadCompiledKey(dir_ / "Wide.dek");
        ASSERT_TRUE(key.has_value()) << key.error().Message;
        const glyphix::Result<std::vector<glyphix::CodePair>> stored =
            glyphix::DecodeKeyPairs(*key);
        ASSERT_TRUE(stored.has_value()) << stored.error().Message;
        EXPECT_TRUE(*stored == pairs);

        EXPECT_TRUE(glyphix::TranslateWith(*stored, plain, true) == coded);
        EXPECT_TRUE(glyphix::TranslateWith(*stored, coded, false) == plain);

        WriteFileBytes(root_ / "plain.txt", glyphix::Utf32ToUtf8(plain));
        const Outcome encoded =
            RunInDir({"encode", "--file", (dir_ / "Wide.dek").string(), "-i",
                      (root_ / "plain.txt").string(), "-o", (root_ / "coded.txt").string()});
        ASSERT_EQ(encoded.Status, 0) << encoded.Err;
        EXPECT_TRUE(ReadFileBytes(root_ / "coded.txt") == glyphix::Utf32ToUtf8(coded));
        const Outcome decoded =
            RunInDir({"decode", "--file", (dir_ / "Wide.dek").string(), "-i",
                      (root_ / "coded.txt").string(), "-o", (root_ / "decoded.txt").string()});
        ASSERT_EQ(decoded.Status, 0) << decoded.Err;
        EXPECT_TRUE(ReadFileBytes(root_ / "decoded.txt") == glyphix::Utf32ToUtf8(plain));
    }
}

}  // namespace
