/*
 * Checks the building, serializing, parsing and decoding of compiled keys, and the way their files
 * are read and replaced. One hand-written record, kDemoBytes, is the reference: many tests cut it
 * or splice other bytes in at fixed offsets, so changing the demo key means recomputing those
 * offsets and the expected messages. The in-memory tests take texts through codes and bytes and
 * back. The fixture tests send such records through a temporary folder, often comparing the result
 * with that of the in-memory parser. On POSIX systems, two tests also fork writer processes to see
 * what a reader finds when writes are killed or race.
 */
#include "keys/compiled_key.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <random>

#include "keys/charset.h"
#include "keys/key_code.h"
#include "temp_dir.h"

namespace glyphix {
namespace {

// Joins hex digits two at a time, high one first: 4D gives 4 * 16 + 13 = 77. Other characters are
// skipped, and that includes lower-case a to f, so byte tables must be in upper case. A last digit
// without a partner is dropped.
std::string FromHex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        int nibble = -1;
        if (c >= '0' && c <= '9') nibble = c - '0';
        if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        if (nibble < 0) continue;
        // high is -1 while no first digit is waiting, so 0 stays usable as a digit.
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<char>(high * 16 + nibble));
            high = -1;
        }
    }
    return bytes;
}

// The pairs cover a one-character text, sides of different lengths and an empty coded side. Three
// pairs mean a pair factor of 2, on which code values written into later tests depend.
const std::vector<CodePair> kDemoPairs = {{U"a", U"1"}, {U"hi", U"xyz"}, {U"c", U""}};

// The key 'Demo', version "1.0", under NameFactor 13 and VersionFactor 11.
const std::string kDemoBytes = FromHex(
    "01 00 04 00 00 00 00 00 00 00 4D 03 00 00 07 05 00 00 7C 05 00 00 A3 05 00 00"  // 13 x 65..
    "01 00 03 00 00 00 00 00 00 00 05 02 00 00 EF 01 00 00 10 02 00 00"  // 11 x 47, 45, 48
    "01 00 03 00 00 00 00 00 00 00"
    "01 00 01 00 00 00 00 00 00 00 C2 00 00 00"
    "01 00 01 00 00 00 00 00 00 00 62 00 00 00"
    "01 00 02 00 00 00 00 00 00 00 CE 00 00 00 D2 00 00 00"
    "01 00 03 00 00 00 00 00 00 00 EC 00 00 00 F0 00 00 00 F4 00 00 00"
    "01 00 01 00 00 00 00 00 00 00 C6 00 00 00"
    "01 00 01 00 00 00 FF FF FF FF 00 00 00 00");

// A failed build is recorded with EXPECT, since the ASSERT macros return void and can't stand in a
// function with a result. The test then goes on with an empty key, so a mismatch further down may
// only follow from the first failure.
CompiledKey Built(std::string_view name, std::string_view version,
                  const std::vector<CodePair>& pairs) {
    Result<CompiledKey> key = BuildCompiledKey(name, version, pairs);
    EXPECT_TRUE(key) << key.error().Message;
    return key ? *key : CompiledKey{};
}

// After a failure the callers get an empty list, which can't equal the non-empty pairs they
// compare it with.
std::vector<CodePair> DecodedPairs(const CompiledKey& key) {
    Result<std::vector<CodePair>> pairs = DecodeKeyPairs(key);
    EXPECT_TRUE(pairs) << pairs.error().Message;
    return pairs ? *pairs : std::vector<CodePair>{};
}

// Both length bounds are included, so a minimum of 0 can give an empty text. The bytes are
// Windows-1252 and must be converted to UTF-8 before they serve as a key's name or version.
std::string RandomText(std::mt19937& rng, int minLength, int maxLength) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(static_cast<std::size_t>(length(rng)), '\0');
    for (char& c : text)
        c = static_cast<char>(byte(rng));
    return text;
}

// Characters of any script a key of that many pairs holds: Windows-1252 ones, and scalar values
// up to largest, the largest most often, surrogates left out.
std::u32string RandomWideText(std::mt19937& rng, int minLength, int maxLength, char32_t largest) {
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> byte(0, 255);
    // largest must be at least 0x100, because the distribution needs a lower bound no higher than
    // its upper one.
    std::uniform_int_distribution<std::uint32_t> wide(0x100, largest);
    std::u32string text(static_cast<std::size_t>(length(rng)), U'\0');
    for (char32_t& c : text) {
        // On average a quarter of the characters come from Windows-1252, a quarter are the limit
        // itself and half are spread over the range above 255.
        switch (kind(rng)) {
            case 0:
                c = Cp1252ToUnicode(static_cast<unsigned char>(byte(rng)));
                break;
            case 1:
                c = largest;
                break;
            default:
                c = wide(rng);
                // Decoding refuses surrogates as no Unicode characters, so a draw among them is
                // replaced with U+FFFD.
                if (c >= 0xD800 && c <= 0xDFFF) c = U'\uFFFD';
                break;
        }
    }
    return text;
}

TEST(CompiledKey, DemoKeyMatchesTheFileLayoutByteForByte) {
    // Each array is a 10-byte head (2 bytes of dimensions, 4 of count, 4 of lower bound, lowest
    // byte first) and 4 bytes a code. The name takes 10 + 4 * 4 = 26 bytes and the version 10 + 3
    // * 4 = 22, which ends at 48. The pair table is a head alone, up to 58. The pairs take 28, 40
    // and 28 bytes, so they start at 58, 86 and 126 and the record ends at 154.
    ASSERT_EQ(kDemoBytes.size(), 154u);
    const CompiledKey key = Built("Demo", "1.0", kDemoPairs);
    // A code is the factor times the character less its distance from the last index. The D of
    // Demo, 68, stands 3 places before the end: 13 * (68 - 3) = 845, stored as 4D 03 00 00. The
    // last letter, o, has distance 0: 13 * 111 = 1443, stored as A3 05 00 00.
    EXPECT_EQ(SerializeCompiledKey(key), kDemoBytes);

    const Result<CompiledKey> parsed = ParseCompiledKey(kDemoBytes);
    ASSERT_TRUE(parsed) << parsed.error().Message;
    EXPECT_EQ(*parsed, key);
    // An empty text is stored as a single 0 at index -1. Only indices from 0 up are decoded, so it
    // reads back as empty.
    EXPECT_EQ(parsed->Pairs[2].ToCodes, (CodeArray{-1, {0}}));
    const Result<KeyHeader> header = DecodeKeyHeader(*parsed);
    ASSERT_TRUE(header) << header.error().Message;
    EXPECT_EQ(*header, (KeyHeader{"Demo", "1.0"}));
    EXPECT_EQ(DecodedPairs(*parsed), kDemoPairs);
}

// The factor is the pair count less one, but a single pair gets 1: a factor of 0 would turn each
// code into 0 and lose the texts. The largest count, 32,768, gives 32,767, the highest value an
// int16_t holds.
TEST(CompiledKey, PairFactorIsTheHighestIndexExceptForOnePair) {
    const struct {
        std::size_t Pairs;
        std::int16_t Factor;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {1000, 999}, {32768, 32767}};
    for (const auto& c : cases)
        EXPECT_EQ(PairFactor(c.Pairs), c.Factor) << c.Pairs;

    // Two pairs: factor 1, so the codes are the plain differences.
    EXPECT_EQ(Built("K", "", {{U"ab", U"c"}, {U"d", U"e"}}).Pairs[0].FromCodes,
              (CodeArray{0, {96, 98}}));
    // A one-character side has distance 0, so the b of the last pair, 98, becomes 32767 * 98 =
    // 3,211,166.
    std::vector<CodePair> most(32768, CodePair{U"a", U"b"});
    EXPECT_EQ(Built("K", "", most).Pairs.back().ToCodes, (CodeArray{0, {32767 * 98}}));
}

TEST(CompiledKey, OnePairKeyKeepsItsTexts) {
    const std::vector<CodePair> pairs = {{U"abc", U"x"}};
    const CompiledKey key = Built("One", "1", pairs);
    // Under factor 1 these are 97 - 2, 98 - 1 and 99 - 0.
    EXPECT_EQ(key.Pairs[0].FromCodes, (CodeArray{0, {95, 97, 99}}));
    const Result<CompiledKey> parsed = ParseCompiledKey(SerializeCompiledKey(key));
    ASSERT_TRUE(parsed) << parsed.error().Message;
    EXPECT_EQ(DecodedPairs(*parsed), pairs);
}

TEST(CompiledKey, BuildingRefusesWhatAFileCannotHold) {
    const Result<CompiledKey> none = BuildCompiledKey("K", "1", {});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().Message, "a key needs at least one pair");

    const Result<CompiledKey> tooMany =
        BuildCompiledKey("K", "1", std::vector<CodePair>(32769, CodePair{U"a", U"b"}));
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error().Message, "a key holds at most 32,768 pairs; this one has 32,769");

    // The reader refuses a longer name or version as damaged, so the writer never makes one.
    const std::string longest(kMaxHeaderCharacters, 'n');
    // The limit is inclusive, for the name and the version alike; the next cases go over it by one
    // character.
    EXPECT_TRUE(BuildCompiledKey(longest, longest, {{U"a", U"b"}}));
    const Result<CompiledKey> longName = BuildCompiledKey(longest + "n", "1", {{U"a", U"b"}});
    ASSERT_FALSE(longName);
    EXPECT_EQ(longName.error().Message,
              "the key name can't be coded: it is longer than the 65,536 characters a key name "
              "or version can hold");
    const Result<CompiledKey> longVersion = BuildCompiledKey("K", longest + "1", {{U"a", U"b"}});
    ASSERT_FALSE(longVersion);
    // rfind with position 0 finds the text only at the very start, so this compares a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(longVersion.error().Message.rfind("the version can't be coded: it is longer", 0), 0u);

    // Under the largest pair factor a side of 65,540 characters overflows its first code.
    std::vector<CodePair> pairs(32768, CodePair{U"a", U"b"});
    // The text is all NULs, so its first code would be 32767 * (0 - 65539) = -2,147,516,413, below
    // the int32_t minimum of -2,147,483,648. One character fewer gives -2,147,483,646, which still
    // fits. Messages count pairs from 1, so index 4 is reported as pair 5.
    pairs[4].ToText = std::u32string(65540, U'\0');
    const Result<CompiledKey> tooLong = BuildCompiledKey("K", "1", pairs);
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error().Message.rfind("the coded side of pair 5 can't be coded: a text of "
                                            "65,540 characters",
                                            0),
              0u)
        << tooLong.error().Message;
}

TEST(CompiledKey, DecodingRefusesKeysNoWriterMakes) {
    CompiledKey key = Built("Demo", "1.0", kDemoPairs);
    // Pair 2 is "hi" under factor 2: its first code decodes to code / 2 + 1.
    const struct {
        const char* Label;
        std::int32_t Code;
        std::string Reason;
    } hostile[] = {
        {"a surrogate", 2 * (0xD800 - 1), "decodes to 55296, which is no Unicode character"},
        {"a low surrogate", 2 * (0xDFFF - 1), "decodes to 57343, which is no Unicode character"},
        {"above U+10FFFF", 2 * 0x10FFFF, "decodes to 1114112, which is no Unicode character"},
        {"negative", -10, "decodes to -4, which is no character code"},
        {"between two scalar values", 2 * (0x436 - 1) + 1,
         "decodes to about 1078, between two character codes above 255 (2155 isn't a multiple "
         "of 2)"},
    };
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.Label);
        // Each case overwrites the code of the one before, so only one code is bad at a time. For
        // example, -10 / 2 + 1 = -4 is negative, 2 * 0x10FFFF gives 0x110000, one past the last
        // character, and 2155 / 2 + 1 = 1078.5 lies between two characters.
        key.Pairs[1].FromCodes.Codes[0] = c.Code;
        const Result<std::vector<CodePair>> badPair = DecodeKeyPairs(key);
        ASSERT_FALSE(badPair);
        EXPECT_EQ(badPair.error().Message, "the plain side of pair 2 doesn't decode: the code " +
                                               std::to_string(c.Code) + " at index 0 " + c.Reason);
    }
    // The same place holds any scalar value from 256 up, stored exactly.
    key.Pairs[1].FromCodes.Codes[0] = 2 * (0x436 - 1);
    const Result<std::vector<CodePair>> wide = DecodeKeyPairs(key);
    ASSERT_TRUE(wide) << wide.error().Message;
    EXPECT_EQ((*wide)[1].FromText, U"\u0436i");

    key.Pairs.clear();
    const Result<std::vector<CodePair>> noPairs = DecodeKeyPairs(key);
    ASSERT_FALSE(noPairs);
    EXPECT_EQ(noPairs.error().Message, "it holds no pairs");

    // The name codes are still the good ones from Demo, so the error has to come from the version,
    // whose array starts at index 1 and has nothing at index 0.
    key.VersionCodes = CodeArray{1, {0}};
    const Result<KeyHeader> badHeader = DecodeKeyHeader(key);
    ASSERT_FALSE(badHeader);
    EXPECT_EQ(badHeader.error().Message.rfind("the version doesn't decode: ", 0), 0u)
        << badHeader.error().Message;
}

TEST(CompiledKey, ParsingRefusesEveryTruncation) {
    // A cut inside a head ends the record there; a cut inside the codes leaves a count that the
    // remaining bytes can't back.
    for (std::size_t length = 0; length < kDemoBytes.size(); ++length) {
        const Result<CompiledKey> parsed = ParseCompiledKey(kDemoBytes.substr(0, length));
        ASSERT_FALSE(parsed) << "cut at " << length;
        const std::string& message = parsed.error().Message;
        EXPECT_TRUE(message.rfind("it ends inside ", 0) == 0 ||
                    message.find(" bytes follow") != std::string::npos)
            << "cut at " << length << ": " << message;
    }
    // The numbers follow from the layout. At 100, 100 - 58 = 42 bytes remain after the table's
    // head, while three pairs need at least 3 * 20 = 60. At 124, the codes of pair 2's coded side
    // began at 114, so 10 of their 12 bytes are left.
    const struct {
        std::size_t Length;
        std::string Message;
    } cases[] = {
        {30, "it ends inside the version"},                   // in the version's head
        {100, "it claims 3 pairs but only 42 bytes follow"},  // a pair takes at least 20
        {124, "it claims 3 codes for the coded side of pair 2 but only 10 bytes follow"},
        {130, "it ends inside pair 3"},  // in the head of the third pair's plain side
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCompiledKey(kDemoBytes.substr(0, c.Length)).error().Message, c.Message);
    }
}

TEST(CompiledKey, ParsingRefusesForeignHeadsBeforeReservingMemory) {
    // The splices keep the good bytes before a head, so parsing gets as far as the changed one.
    // The version's head is at 26, the table's at 48 with its lower bound at 54, and the head of
    // pair 1's plain side at 58 with its code at 68. There, 64 codes would need 256 bytes, but 154
    // - 68 = 86 follow.
    const struct {
        const char* Label;
        std::string Bytes;
        std::string Message;
    } cases[] = {
        {"name claims 4 billion codes",
         FromHex("01 00 FF FF FF FF 00 00 00 00") + std::string(12, 'x'),
         "it claims 4,294,967,295 codes for the key name, more than the 65,536 it can hold"},
        // The bytes are there, but no writer makes a header this long.
        {"version claims one code past the longest",
         kDemoBytes.substr(0, 26) + FromHex("01 00 01 00 01 00 00 00 00 00") +
             std::string(4 * 65537 + 100, 'x'),
         "it claims 65,537 codes for the version, more than the 65,536 it can hold"},
        {"name claims codes the bytes can't back",
         FromHex("01 00 00 01 00 00 00 00 00 00") + std::string(12, 'x'),
         "it claims 256 codes for the key name but only 12 bytes follow"},
        {"pairs claim 4 billion",
         kDemoBytes.substr(0, 48) + FromHex("01 00 FF FF FF FF 00 00 00 00") + std::string(40, 'x'),
         "it claims 4294967295 pairs but only 40 bytes follow"},
        {"pair side claims 64 codes",
         kDemoBytes.substr(0, 58) + FromHex("01 00 40 00 00 00 00 00 00 00") +
             kDemoBytes.substr(68),
         "it claims 64 codes for the plain side of pair 1 but only 86 bytes follow"},
        {"name with two dimensions", FromHex("02 00") + kDemoBytes.substr(2),
         "the array of the key name has 2 dimensions instead of 1"},
        {"pairs with no dimensions",
         kDemoBytes.substr(0, 48) + FromHex("00 00") + kDemoBytes.substr(50),
         "its pair table has 0 dimensions instead of 1"},
        {"pairs not from index 0",
         kDemoBytes.substr(0, 54) + FromHex("01 00 00 00") + kDemoBytes.substr(58),
         "its pair table starts at index 1 instead of 0"},
    };
    for (const auto& c : cases) {
        const Result<CompiledKey> parsed = ParseCompiledKey(c.Bytes);
        ASSERT_FALSE(parsed) << c.Label;
        // The exact text also fixes the order of the checks: a name of 4,294,967,295 codes breaks
        // both the limit and the byte count, and the limit must be what is reported.
        EXPECT_EQ(parsed.error().Message, c.Message) << c.Label;
    }
}

TEST(CompiledKey, BytesAfterTheRecordAreIgnored) {
    // The added bytes look like the start of another array with a huge count, so a parser that
    // went on past the last pair would fail on them.
    const Result<CompiledKey> parsed = ParseCompiledKey(kDemoBytes + FromHex("01 00 FF FF FF FF"));
    ASSERT_TRUE(parsed) << parsed.error().Message;
    EXPECT_EQ(*parsed, *ParseCompiledKey(kDemoBytes));
}

TEST(CompiledKey, StoredLowerBoundsAreKeptAsRead) {
    // A foreign writer's name array at indices -1..1: only indices 0 and 1 are decoded.
    const std::string bytes = FromHex(
                                  "01 00 03 00 00 00 FF FF FF FF 00 00 00 00 4D 03 00 00"
                                  "3B 05 00 00") +
                              kDemoBytes.substr(26);
    const Result<CompiledKey> parsed = ParseCompiledKey(bytes);
    ASSERT_TRUE(parsed) << parsed.error().Message;
    EXPECT_EQ(parsed->NameCodes, (CodeArray{-1, {0, 845, 1339}}));
    // The element at index -1 has to survive parsing even though it decodes to nothing, or the
    // bytes written back would differ.
    EXPECT_EQ(SerializeCompiledKey(*parsed), bytes);
    // The last index is 1, so index 0 gives 845 / 13 + 1 = 66, a B, and index 1 gives 1339 / 13 =
    // 103, a g.
    EXPECT_EQ(DecodeKeyHeader(*parsed)->KeyName, "Bg");
}

using CompiledKeyFile = glyphix::testing::TempDirTest;

TEST_F(CompiledKeyFile, RandomKeysRoundTripThroughAFile) {
    // The fixed seed repeats the same keys on each run with one standard library; another
    // library's distributions may draw different values from it.
    std::mt19937 rng(20240611);
    // One and two pairs both have factor 1, and three is the first count with a larger one.
    for (std::size_t pairCount : {1u, 2u, 3u, 17u, 250u, 4000u}) {
        // Names are UTF-8, one code a character.
        const std::string nameBytes = RandomText(rng, 1, 30);
        const std::string versionBytes = RandomText(rng, 0, 8);
        const std::string name = Cp1252ToUtf8(nameBytes);
        const std::string version = Cp1252ToUtf8(versionBytes);
        std::vector<CodePair> pairs(pairCount);
        // 30 bytes are the heads of the name, the version and the pair table. Sizes come from the
        // Windows-1252 bytes because they equal the number of characters, while the UTF-8 strings
        // can be longer. An empty version still stores one code, hence the minimum of 1.
        std::size_t expectedSize = 30 + 4 * (std::max<std::size_t>(nameBytes.size(), 1) +
                                             std::max<std::size_t>(versionBytes.size(), 1));
        for (CodePair& pair : pairs) {
            pair.FromText = RandomWideText(rng, 1, 12, LargestStorableCharacter(pairCount));
            pair.ToText = RandomWideText(rng, 0, 12, LargestStorableCharacter(pairCount));
            // 20 bytes are the heads of the two sides, and an empty coded side counts as one code.
            // For the demo key the same sums give 30 + 4 * 7 = 58 and 28 + 40 + 28 = 96, together
            // 154.
            expectedSize +=
                20 + 4 * (pair.FromText.size() + std::max<std::size_t>(pair.ToText.size(), 1));
        }

        const std::filesystem::path path = Path("key.dek");
        // With the previous round's file gone, the read below can't succeed on an old record.
        std::filesystem::remove(path);
        const Result<void> written = WriteCompiledKey(path, Built(name, version, pairs));
        ASSERT_TRUE(written) << written.error().Message;
        EXPECT_EQ(std::filesystem::file_size(path), expectedSize) << pairCount << " pairs";

        const Result<CompiledKey> read = ReadCompiledKey(path);
        ASSERT_TRUE(read) << read.error().Message;
        const Result<KeyHeader> header = DecodeKeyHeader(*read);
        ASSERT_TRUE(header) << header.error().Message;
        EXPECT_EQ(*header, (KeyHeader{name, version}));
        EXPECT_EQ(DecodedPairs(*read), pairs) << pairCount << " pairs";
    }
}

TEST_F(CompiledKeyFile, RecompilingAShorterKeyLeavesExactlyItsRecord) {
    const std::filesystem::path path = Path("Leet.dek");
    std::vector<CodePair> longPairs(3000, CodePair{U"long plain", U"long coded side"});
    ASSERT_TRUE(WriteCompiledKey(path, Built("A much longer key name", "2.0", longPairs)));

    ASSERT_TRUE(WriteCompiledKey(path, Built("Demo", "1.0", kDemoPairs)));
    // The raw bytes are compared because parsing ignores what follows a record. The first key took
    // over 360,000 bytes and this one takes 154, so a leftover tail would pass a parse unnoticed.
    EXPECT_EQ(ReadFile(path), kDemoBytes);
}

// Writers killed and racing are POSIX processes made with fork.
#if !defined(_WIN32)
// Keys large enough that writing one takes a while, so that kills land inside writes.
std::vector<CodePair> NumberedPairs(std::size_t count, const std::string& prefix) {
    std::vector<CodePair> pairs;
    pairs.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        pairs.push_back({Cp1252ToUtf32(prefix + std::to_string(i)),
                         Cp1252ToUtf32("coded " + std::to_string(i))});
    return pairs;
}

// A file counts as a writer's temporary when its name starts with a dot, so the tests using this
// must put no other such file in the folder. Subfolders aren't searched.
std::size_t TemporariesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().front() == '.' ? 1u : 0u;
    return count;
}

TEST_F(CompiledKeyFile, AWriterKilledAtAnyMomentLeavesTheOldKeyOrTheNew) {
    const std::filesystem::path path = Path("Leet.dek");
    // The keys differ in name, version, texts and number of pairs, so a file mixed from both
    // equals neither.
    const CompiledKey keys[2] = {Built("Old", "1", NumberedPairs(4000, "old ")),
                                 Built("New", "2", NumberedPairs(2500, "new "))};
    ASSERT_TRUE(WriteCompiledKey(path, keys[0]));
    std::mt19937 rng(15);
    std::uniform_int_distribution<useconds_t> delay(0, 20000);
    int killsInsideAWrite = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // i starts at 1, so the first write puts the new key over the old one, and the two
            // then alternate until the kill. The child's only way out is _exit, which keeps it
            // from running the rest of the test or its teardown in the copied process.
            for (unsigned i = 1;; ++i) {
                if (!WriteCompiledKey(path, keys[i % 2])) ::_exit(1);
            }
        }
        ::usleep(delay(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped nothing writes to the folder any more, so the checks below see
        // a settled state. A child that left through _exit(1) wasn't ended by a signal, which
        // tells a failed write from a kill.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed before it was killed";

        const Result<CompiledKey> read = ReadCompiledKey(path);
        ASSERT_TRUE(read) << "round " << round << ": " << read.error().Message;
        EXPECT_TRUE(*read == keys[0] || *read == keys[1]) << "round " << round;
        // A temporary still in the folder shows that a write was cut short; the round counts once,
        // however many there are.
        killsInsideAWrite += TemporariesIn(Path("")) > 0 ? 1 : 0;
    }
    // Otherwise the rounds tried nothing.
    EXPECT_GT(killsInsideAWrite, 0);
    // What the killed writers left is cleared by the next write of the key.
    ASSERT_TRUE(WriteCompiledKey(path, keys[1]));
    EXPECT_EQ(TemporariesIn(Path("")), 0u);
}

TEST_F(CompiledKeyFile, WritersRacingForOneKeyLeaveOneWholeKey) {
    const std::filesystem::path path = Path("Leet.dek");
    std::vector<std::string> records;
    records.reserve(4);
    for (std::size_t writer = 0; writer < 4; ++writer) {
        // The writers differ in name and in size, with 500, 800, 1,100 and 1,400 pairs, so the
        // four records are distinct. They are made before the forks, so each child has its own
        // copy.
        records.push_back(SerializeCompiledKey(
            Built("Writer " + std::to_string(writer), "", NumberedPairs(500 + 300 * writer, "p"))));
    }
    // The key exists before the race, so that a reader must find a whole key at every moment.
    const Result<CompiledKey> first = ParseCompiledKey(records[0]);
    ASSERT_TRUE(first && WriteCompiledKey(path, *first));
    // The writers wait on the pipe until the parent closes it, so they start together.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (auto& record : records) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char byte = 0;
            // Nothing is ever written to the pipe: read blocks while a write end is open and
            // returns 0 once all of them are closed. Each fork copies the write end, so a child
            // that kept its copy open would wait on itself forever.
            while (::read(start[0], &byte, 1) > 0) {
            }
            const Result<CompiledKey> key = ParseCompiledKey(record);
            // Four writers with 15 rounds each make 60 replacements for the parent to read
            // through.
            for (int round = 0; round < 15; ++round) {
                if (!key || !WriteCompiledKey(path, *key)) ::_exit(1);
            }
            ::_exit(0);
        }
        writers.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    // The parent reads the key while the writers race: a writer that truncates and rewrites in
    // place shows up here as an empty, short or mixed file.
    const auto isWholeKey = [&records](const std::string& bytes) {
        return std::find(records.begin(), records.end(), bytes) != records.end();
    };
    std::size_t reads = 0;
    std::size_t tornReads = 0;
    std::size_t running = writers.size();
    while (running > 0) {
        ++reads;
        // The bytes are compared whole instead of being parsed, since a parse would accept a good
        // record with another's remains behind it.
        if (!isWholeKey(ReadFile(path))) ++tornReads;
        for (pid_t& child : writers) {
            int status = 0;
            // With WNOHANG waitpid returns 0 while the child still runs, so the loop goes back to
            // reading instead of blocking. A reaped child is set to 0 and skipped from then on,
            // because waitpid takes 0 to mean any child in the process group.
            if (child <= 0 || ::waitpid(child, &status, WNOHANG) != child) continue;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
            child = 0;
            --running;
        }
    }

    EXPECT_EQ(tornReads, 0u) << "of " << reads << " reads during the race";
    EXPECT_TRUE(isWholeKey(ReadFile(path)));
    EXPECT_EQ(TemporariesIn(Path("")), 0u);
}

#endif

// A file's record is read a block at a time: a cut anywhere, the edges of blocks among them,
// reads as the same bytes parsed in memory do.
TEST_F(CompiledKeyFile, ACutFileReadsAsItsBytesParse) {
    // Each pair takes 20 + 4 * (5 + 5) = 60 bytes and the parts before the pairs take 46, so the
    // record has 46 + 6000 * 60 = 360,046 bytes.
    std::vector<CodePair> pairs(6000, CodePair{U"plain", U"coded"});
    const std::string bytes = SerializeCompiledKey(Built("Big", "2", pairs));
    ASSERT_GT(bytes.size(), std::size_t{3} * 65536);
    std::vector<std::size_t> cuts;
    // Each inner edge gets 51 cuts and the end of the record 25, as the bound on k leaves out the
    // whole record. Near 65,536 about 65,490 bytes remain for 6,000 pairs that need at least
    // 120,000, so the pair count is refused; near 131,072 that count passes and the record breaks
    // off among the pairs.
    for (std::size_t edge : {std::size_t{65536}, std::size_t{131072}, bytes.size()}) {
        for (std::size_t k = edge - 25; k <= edge + 25 && k < bytes.size(); ++k)
            cuts.push_back(k);
    }
    for (std::size_t cut : cuts) {
        const std::filesystem::path path = WriteFile("cut.dek", bytes.substr(0, cut));
        const Result<CompiledKey> read = ReadCompiledKey(path);
        ASSERT_FALSE(read) << "cut at " << cut;
        // Messages that say how many bytes follow make this strict: the file reader has to count
        // up to the end of the file, not to the end of its current block.
        EXPECT_EQ(read.error().Message, path.string() + " is damaged: " +
                                            ParseCompiledKey(bytes.substr(0, cut)).error().Message)
            << "cut at " << cut;
    }
    const std::filesystem::path whole = WriteFile("whole.dek", bytes);
    const Result<CompiledKey> read = ReadCompiledKey(whole);
    ASSERT_TRUE(read) << read.error().Message;
    EXPECT_EQ(*read, *ParseCompiledKey(bytes));
}

// The pairs decoded as they are read give exactly what the record read whole and then decoded
// gives: the same pairs, the same read error, the same decode error, and a read error ahead of a
// decode error wherever the record holds both.
TEST_F(CompiledKeyFile, PairsDecodedAsReadAreThoseOfTheWholeRecord) {
    // The outer Result carries a read error and the inner one a decode error, the same nesting
    // ReadDecodedKeyPairs returns, so the two can be compared level by level.
    const auto twoSteps = [](const std::filesystem::path& path) {
        const Result<CompiledKey> key = ReadCompiledKey(path);
        return key ? Result<Result<std::vector<CodePair>>>(DecodeKeyPairs(*key))
                   : Result<Result<std::vector<CodePair>>>(key.error());
    };
    // Replaces one stored code, lowest byte first. The bytes are taken by value, so kDemoBytes
    // itself stays unchanged, and at must leave room for four bytes.
    const auto withCode = [](std::string bytes, std::size_t at, std::uint32_t code) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(code >> (8 * i));
        return bytes;
    };
    std::mt19937 rng(20270103);
    std::vector<CodePair> wide;
    wide.reserve(300);
    for (int i = 0; i < 300; ++i)
        wide.push_back(
            {RandomWideText(rng, 1, 6, 0x10FFFF / 299), RandomWideText(rng, 0, 6, 0x10FFFF / 299)});
    // Pair 2's plain side ("hi" under factor 2) has its codes at bytes 96 and 100.
    const struct {
        const char* Label;
        std::string Bytes;
    } cases[] = {
        {"the demo key", kDemoBytes},
        {"a key of any script", SerializeCompiledKey(Built("Wide", "", wide))},
        {"a code that rounds, as foreign writers' may", withCode(kDemoBytes, 96, 207)},
        {"a code that is no character", withCode(kDemoBytes, 100, static_cast<std::uint32_t>(-10))},
        {"a code between two wide characters", withCode(kDemoBytes, 96, 2 * (0x436 - 1) + 1)},
        {"a code that is no character, then a cut",
         withCode(kDemoBytes, 96, static_cast<std::uint32_t>(-10)).substr(0, 140)},
        {"no pairs", kDemoBytes.substr(0, 48) + FromHex("01 00 00 00 00 00 00 00 00 00")},
    };
    // The labelled cases and the cuts at 0 to 153 bytes go into one list, so they all pass through
    // the same comparison.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& c : cases)
        files.emplace_back(c.Label, c.Bytes);
    for (std::size_t length = 0; length < kDemoBytes.size(); ++length)
        files.emplace_back("cut at " + std::to_string(length), kDemoBytes.substr(0, length));
    for (const auto& [label, bytes] : files) {
        SCOPED_TRACE(label);
        const std::filesystem::path path = WriteFile("key.dek", bytes);
        // The case with a bad code and a cut is the one that fixes the order: reading meets the
        // bad code at byte 96 first, but must go on to the end at 140 and report the read error
        // instead.
        const Result<Result<std::vector<CodePair>>> read = ReadDecodedKeyPairs(path);
        const Result<Result<std::vector<CodePair>>> expected = twoSteps(path);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (!read) {
            EXPECT_EQ(read.error().Message, expected.error().Message);
            continue;
        }
        ASSERT_EQ(read->has_value(), expected->has_value());
        if (*read) {
            EXPECT_EQ(**read, **expected);
        } else {
            EXPECT_EQ(read->error().Message, expected->error().Message);
        }
    }
}

TEST_F(CompiledKeyFile, DamagedFilesAreRefusedNamingTheFile) {
    const struct {
        const char* Name;
        std::string Bytes;
        std::string Reason;
    } cases[] = {
        {"empty.dek", "", "it ends inside the key name"},
        {"cut.dek", kDemoBytes.substr(0, 140), "it ends inside pair 3"},
        // Ten bytes that claim 4,294,967,295 codes, about 16 GiB.
        {"huge.dek", FromHex("01 00 FF FF FF FF 00 00 00 00") + "xy",
         "it claims 4,294,967,295 codes for the key name, more than the 65,536 it can hold"},
    };
    // Pair 3's plain side fills bytes 126 to 139, so a cut at 140 falls just before the head of
    // its coded side and still counts as inside the pair.
    for (const auto& c : cases) {
        const std::filesystem::path path = WriteFile(c.Name, c.Bytes);
        const Result<CompiledKey> read = ReadCompiledKey(path);
        ASSERT_FALSE(read) << c.Name;
        EXPECT_EQ(read.error().Message, path.string() + " is damaged: " + c.Reason);
    }

#if !defined(_WIN32)
    // Wine makes no sparse files.
    // A version of 2^30 codes that a sparse file of 4 GiB backs: the header's reader refuses it
    // on its count, before reading or reserving them.
    const std::filesystem::path sparse = WriteFile(
        "sparse.dek", kDemoBytes.substr(0, 26) + FromHex("01 00 00 00 00 40 00 00 00 00"));
    // The count bytes 00 00 00 40 are 0x40000000, or 1,073,741,824. Growing the file this way
    // fills it with zeros without the test having to write them.
    std::filesystem::resize_file(sparse, std::uintmax_t{4} << 30);
    const Result<CompiledKey> header = ReadCompiledKeyHeader(sparse);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().Message,
              sparse.string() +
                  " is damaged: it claims 1,073,741,824 codes for the version, more than the "
                  "65,536 it can hold");
#endif
}

// A listing tells a damaged key by the heads of its arrays: every cut of a record, and every
// head ReadCompiledKey refuses, leaves it short of a whole one, while bytes after it don't.
TEST_F(CompiledKeyFile, AWholeRecordIsToldByItsHeads) {
    EXPECT_TRUE(HoldsWholeRecord(WriteFile("whole.dek", kDemoBytes)));
    EXPECT_TRUE(HoldsWholeRecord(WriteFile("longer.dek", kDemoBytes + "more")));
    for (std::size_t length = 0; length < kDemoBytes.size(); ++length) {
        EXPECT_FALSE(HoldsWholeRecord(WriteFile("cut.dek", kDemoBytes.substr(0, length))))
            << "cut at " << length;
    }
    // Two dimensions in the coded side of pair 1, and a pair table past what a key holds.
    std::string twoDimensions = kDemoBytes;
    // Byte 72 begins the head of pair 1's coded side: 58 for the start of the pair, 10 for the
    // plain side's head and 4 for its code.
    twoDimensions[72] = 2;
    EXPECT_FALSE(HoldsWholeRecord(WriteFile("dims.dek", twoDimensions)));
    std::string tooMany = kDemoBytes;
    // Bytes 50 to 53 are the table's count, and 01 80 00 00 is 32,769, one more than a key holds.
    // That many pairs need at least 655,380 bytes, so the 700,000 zeros keep the file from being
    // too short for its claim.
    tooMany[50] = 0x01;
    tooMany[51] = static_cast<char>(0x80);
    EXPECT_FALSE(HoldsWholeRecord(WriteFile("many.dek", tooMany + std::string(700000, '\0'))));
    // A file that can't be opened gives a plain false, with no error to handle.
    EXPECT_FALSE(HoldsWholeRecord(Path("missing.dek")));
}

TEST_F(CompiledKeyFile, FileErrorsCarryTheSystemsReason) {
    const std::filesystem::path missing = Path("missing.dek");
    const Result<CompiledKey> read = ReadCompiledKey(missing);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().Message,
              "can't open " + missing.string() + ": No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(missing)) << "reading must not create the file";

    const CompiledKey demo = Built("Demo", "1.0", kDemoPairs);
    const std::filesystem::path noDir = Path("no such dir") / "k.dek";
    const Result<void> unopened = WriteCompiledKey(noDir, demo);
    ASSERT_FALSE(unopened);
    // The message names the path the caller asked for, so the caller can recognize it.
    EXPECT_EQ(unopened.error().Message,
              "can't open " + noDir.string() + ": No such file or directory");

    const Result<CompiledKey> directory = ReadCompiledKey(Path(""));
    ASSERT_FALSE(directory);
    // On Linux a directory can be opened for reading and fails only when it is read, so only the
    // system's reason is checked and not whether opening or reading is blamed.
    EXPECT_NE(directory.error().Message.find("Is a directory"), std::string::npos)
        << directory.error().Message;

    // GTEST_SKIP returns from the test, so a check that must run on systems without /dev/full has
    // to stand above this line.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
    // Every write to /dev/full fails with ENOSPC once the buffer is flushed.
    const Result<void> full = WriteCompiledKey("/dev/full", demo);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().Message, "can't write /dev/full: No space left on device");
}

}  // namespace
}  // namespace glyphix
