/*
 * Checks how the text of a source key becomes a name, a version and pairs, first from bytes in
 * memory and then from files on disk. Tables of bytes with their expected readings pin the parsers
 * to literal values. The file tests write bytes to a temporary directory and mostly compare the
 * file readers with those parsers, so a row added to either shared table is tried on the parsers
 * and the file readers alike. Several tests also hold the header reader and the pair reader to one
 * header, since both must settle encoding and line ends in the same way.
 */
#include "keys/source_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "keys/compiled_key.h"
#include "temp_dir.h"
#include "tests/support/byte_pairs.h"

namespace glyphix {
namespace {

// Stands above the table because the rows copy it while statics are initialized, which within one
// source file runs in order of definition.
const testing::BytePairs kNoPairs;

// The line rules, in files that hold a CR.
struct SourceCase {
    const char* Label;
    // Built from a plain literal, which ends at its first zero byte, so a row with a zero inside
    // would be cut short there.
    std::string Text;
    KeyHeader Header;
    // Spelled in Windows-1252 bytes and widened by PairsOfBytes before the comparison, so a row
    // here can't expect characters outside that set; such rows belong in kFormCases.
    testing::BytePairs Pairs;
};

// A value starts after the tag's equals sign, loses its outer spaces, then loses one closing
// bracket. "[keyname = My Key ]" gives "My Key ]" and then "My Key ", whose last space stays
// because trimming is already over. A tag is found anywhere in a line, so "[keyname=A][version=B]"
// sets the version to "B" and the name to "A][version=B".
const SourceCase kSourceCases[] = {
    {"empty file", "", {"", ""}, kNoPairs},
    {"usual header", "[keyname=My Key]\r\n[version=1.0]\r\n", {"My Key", "1.0"}, kNoPairs},
    {"version first", "[version=1.0]\r\n[keyname=My Key]", {"My Key", "1.0"}, kNoPairs},
    {"tags in any case", "[KeyName=Leet]\r\n[VERSION=2]", {"Leet", "2"}, kNoPairs},
    {"spaces trimmed before the bracket goes", "[keyname = My Key ]", {"My Key ", ""}, kNoPairs},
    {"only one bracket removed", "[keyname=A]]", {"A]", ""}, kNoPairs},
    {"no closing bracket", "[keyname=My Key", {"My Key", ""}, kNoPairs},
    {"empty name", "[keyname=]", {"", ""}, kNoPairs},
    {"tag without equals sets nothing", "[keyname=A]\r\n[keyname]", {"A", ""}, kNoPairs},
    {"tag as a plain substring", "[keynames=x]", {"x", ""}, kNoPairs},
    {"later name replaces earlier",
     "[keyname=A]\r\n[keyname=B]\r\n[version=1]",
     {"B", "1"},
     kNoPairs},
    {"reading stops once both are known",
     "[keyname=A]\r\n[version=1]\r\n[keyname=B]",
     {"A", "1"},
     kNoPairs},
    {"empty name replaces earlier",
     "[keyname=A]\r\n[keyname=]\r\n[version=1]",
     {"", "1"},
     kNoPairs},
    {"both tags on one line", "[keyname=A][version=B]", {"A][version=B", "B"}, kNoPairs},
    {"pair line is also a name line", "x,[keyname=Y", {"Y", ""}, {{"x", "[keyname=Y"}}},
    {"pairs trimmed, later commas coded",
     "a,%8f&\r\na , b\r\na,b,c\r\nabc,",
     {"", ""},
     {{"a", "%8f&"}, {"a", "b"}, {"a", "b,c"}, {"abc", ""}}},
    {"no plain side, no comma, empty line", ",x\r\n ,x\r\nno comma\r\n\r\n", {"", ""}, kNoPairs},
    {"bracket first is a header line, a space before it is not",
     "[,x\r\n [,x\r\n [comment=a,b]",
     {"", ""},
     {{"[", "x"}, {"[comment=a", "b]"}}},
    {"tab not trimmed", "a\t,b", {"", ""}, {{"a\t", "b"}}},
    // A CR anywhere makes CR lines of the whole file, for both readers: this is one line.
    {"lone LF stays in the line of a file with a CR, after the header lines",
     "[keyname=A]\n[version=1]\na,b\r\n",
     {"A]\n[version=1]\na,b", "1]\na,b"},
     kNoPairs},
    {"lone LF in a pair line", "a,b\nc,d\r\n", {"", ""}, {{"a", "b\nc,d"}}},
    {"lone CR ends a line", "[keyname=A]\r[version=1]\ra,b\r", {"A", "1"}, {{"a", "b"}}},
    {"byte-order mark", "\xEF\xBB\xBF[keyname=A]\r\n[version=1]\r\n", {"A", "1"}, kNoPairs},
    {"same plain side twice", "a,1\r\na,2", {"", ""}, {{"a", "1"}, {"a", "2"}}},
    {"complete key",
     "[keyname=My Key]\r\n[version=1.0]\r\na,%8f&\r\nb,J^u!\r\nc,JK(3\r\n",
     {"My Key", "1.0"},
     {{"a", "%8f&"}, {"b", "J^u!"}, {"c", "JK(3"}}},
};

TEST(SourceKey, ReadersFollowTheLineRules) {
    for (const SourceCase& c : kSourceCases) {
        // Names the row in a failure. The checks below are EXPECT, so a failing row doesn't keep
        // the later ones from running.
        SCOPED_TRACE(c.Label);
        // Compares the name and version alone, as these rows have no place for an unstorable
        // character.
        EXPECT_EQ(ParseSourceKeyHeader(c.Text).Header, c.Header);
        EXPECT_EQ(ParseSourceKeyPairs(c.Text).Pairs, testing::PairsOfBytes(c.Pairs));
    }
}

// How files from today's editors read: line ends, encodings, characters a key can't hold.
struct FormCase {
    const char* Label;
    std::string Bytes;
    // The name and version are expected in UTF-8 whatever the encoding of Bytes: a lone E9 byte in
    // a Windows-1252 file comes out as C3 A9.
    SourceKeyHeader Header;
    // In order: the pairs, the first unstorable character, the form (encoding and counts of line
    // ends) and the skipped lines. A skipped line is its number from 1 and whether its plain side
    // was empty; blank lines and header lines are not among them.
    SourceKeyPairs Pairs;
};

// The parts of a reading that the form cases give.
SourceKeyPairs FormPart(SourceKeyPairs read) {
    // The comparison covers the whole struct, and the form rows leave these five fields unset, so
    // what was read into them must go first. PairReaderTellsLinesAndCountsWhatItDoesntKeep checks
    // them instead. The reading is a copy, so the caller's stays whole.
    read.SkippedCount = 0;
    read.PairLines.clear();
    read.PairCount = 0;
    read.FirstPairNotKeptLine = 0;
    read.Header = {};
    return read;
}

// With invalid set, character is the raw byte that broke the UTF-8, as in (1, 0xE9, true);
// otherwise it is a code point that was read properly but that a key can't hold. The reading shows
// "?" in its place.
UnstorableCharacter Unstorable(std::size_t line, char32_t character, bool invalid = false) {
    return {line, character, invalid};
}

const FormCase kFormCases[] = {
    {"LF only",
     "[keyname=K]\n[version=1]\na,b\nc,d",
     {{"K", "1"}, {}},
     {{{U"a", U"b"}, {U"c", U"d"}}, {}, {.LfEnds = 3}, {}}},
    {"CR LF", "[keyname=K]\r\na,b\r\n", {{"K", ""}, {}}, {{{U"a", U"b"}}, {}, {.CrLfEnds = 2}, {}}},
    {"lone CR", "[keyname=K]\ra,b", {{"K", ""}, {}}, {{{U"a", U"b"}}, {}, {.CrEnds = 1}, {}}},
    {"CR LF with an LF inside a line",
     "[keyname=K]\r\na,b\nc\r\n",
     {{"K", ""}, {}},
     {{{U"a", U"b\nc"}}, {}, {.CrLfEnds = 2, .LfInLines = 1}, {}}},
    {"UTF-8 without the mark",
     "[keyname=Caf\xC3\xA9]\r\n\xC3\xA9,e\r\n\xE2\x82\xAC,euro\r\n",
     {{"Caf\xC3\xA9", ""}, {}},
     {{{U"\xE9", U"e"}, {U"\u20AC", U"euro"}},
      {},
      {.Encoding = SourceEncoding::Utf8, .CrLfEnds = 3},
      {}}},
    {"UTF-8 with the mark, LF",
     "\xEF\xBB\xBF[keyname=Caf\xC3\xA9]\n\xC3\xA9,e\n",
     {{"Caf\xC3\xA9", ""}, {}},
     {{{U"\xE9", U"e"}}, {}, {.Encoding = SourceEncoding::Utf8WithMark, .LfEnds = 2}, {}}},
    {"Windows-1252 bytes that aren't UTF-8",
     "[keyname=Caf\xE9]\r\n\xE9,e\r\n",
     {{"Caf\xC3\xA9", ""}, {}},
     {{{U"\xE9", U"e"}}, {}, {.CrLfEnds = 2}, {}}},
    {"UTF-8 sequences in a file that isn't UTF-8 stay bytes",
     "\xC3\xA9,x\r\n\xE9,e",
     {},
     {{{U"\xC3\xA9", U"x"}, {U"\xE9", U"e"}}, {}, {.CrLfEnds = 1}, {}}},
    {"pairs in any script",
     "[keyname=K]\r\na,b\r\n\xD0\xB6,zh\r\n\xD0\xB8,\xE1\x9A\xA0\xF0\x9F\x98\x80\r\n",
     {{"K", ""}, {}},
     {{{U"a", U"b"}, {U"\u0436", U"zh"}, {U"\u0438", U"\u16A0\U0001F600"}},
      {},
      {.Encoding = SourceEncoding::Utf8, .CrLfEnds = 4},
      {}}},
    {"a name and version in any script",
     "a,b\n[keyname=\xD0\x96uk]\n[version=\xF0\x9F\x99\x82]\n",
     {{"\xD0\x96uk", "\xF0\x9F\x99\x82"}, {}},
     {{{U"a", U"b"}}, {}, {.Encoding = SourceEncoding::Utf8, .LfEnds = 3}, {}}},
    {"a C1 control whose code Windows-1252 gives to another character",
     "[keyname=A\xC2\x80]\n[keyname=K]\n[version=\xC2\x9F]\na,b",
     {{"K", "?"}, Unstorable(3, 0x9F)},
     {{{U"a", U"b"}}, Unstorable(3, 0x9F), {.Encoding = SourceEncoding::Utf8, .LfEnds = 3}, {}}},
    {"skipped lines may hold any character",
     "[comment=\xD0\x96]\na,b\n\xD0\x96\n",
     {},
     {{{U"a", U"b"}}, {}, {.Encoding = SourceEncoding::Utf8, .LfEnds = 3}, {{3, false}}}},
    {"bytes that aren't UTF-8 in a file with the mark",
     "\xEF\xBB\xBF"
     "a,\xE9\r\n",
     {},
     {{{U"a", U"?"}},
      Unstorable(1, 0xE9, true),
      {.Encoding = SourceEncoding::Utf8WithMark, .CrLfEnds = 1},
      {}}},
    {"lines that are neither header nor pair",
     "no comma\r\n ,x\r\n  \r\n[h]\r\na,b",
     {},
     {{{U"a", U"b"}}, {}, {.CrLfEnds = 4}, {{1, false}, {2, true}}}},
    {"empty file", "", {}, {}},
    {"only a mark", "\xEF\xBB\xBF", {}, {{}, {}, {.Encoding = SourceEncoding::Utf8WithMark}, {}}},
};

TEST(SourceKey, ReadersTakeFilesAsTheirEditorsMeantThem) {
    for (const FormCase& c : kFormCases) {
        SCOPED_TRACE(c.Label);
        // Compares the whole reading, so an unstorable character reported by mistake fails here
        // too.
        EXPECT_EQ(ParseSourceKeyHeader(c.Bytes), c.Header);
        EXPECT_EQ(FormPart(ParseSourceKeyPairs(c.Bytes)), c.Pairs);
    }
}

// Where each pair stood, the header, and the counts past what a reading keeps.
TEST(SourceKey, PairReaderTellsLinesAndCountsWhatItDoesntKeep) {
    const SourceKeyPairs read =
        ParseSourceKeyPairs("[keyname=K]\n\na,b\nno comma\n[version=2]\n ,x\nc,d\n");
    EXPECT_EQ(read.PairLines, (std::vector<std::size_t>{3, 7}));
    EXPECT_EQ(read.PairCount, 2u);
    // Lines count from 1, so 0 is free to mean that no pair was left out.
    EXPECT_EQ(read.FirstPairNotKeptLine, 0u);
    EXPECT_EQ(read.Header, (KeyHeader{"K", "2"}));
    EXPECT_EQ(read.SkippedCount, 2u);

    // One pair past the limit, and many lines of both skipped kinds.
    std::string bytes;
    // The <= is deliberate: it writes kMaxPairsPerKey + 1 pairs, one more than a reading keeps.
    for (std::size_t i = 0; i <= kMaxPairsPerKey; ++i)
        bytes += "a,b\n";
    // Each round adds a line without a comma and a line with an empty plain side, so 3 *
    // kMaxSkippedLinesKept rounds make the 6 * kMaxSkippedLinesKept skipped lines expected below.
    for (std::size_t i = 0; i < 3 * kMaxSkippedLinesKept; ++i)
        bytes += "x\n,y\n";
    const SourceKeyPairs full = ParseSourceKeyPairs(bytes);
    EXPECT_EQ(full.Pairs.size(), kMaxPairsPerKey);
    EXPECT_EQ(full.PairLines.size(), kMaxPairsPerKey);
    EXPECT_EQ(full.PairCount, kMaxPairsPerKey + 1);
    EXPECT_EQ(full.FirstPairNotKeptLine, kMaxPairsPerKey + 1);
    EXPECT_EQ(full.SkippedCount, 6 * kMaxSkippedLinesKept);
    ASSERT_EQ(full.Skipped.size(), 2 * kMaxSkippedLinesKept);
    // The kept lines divide evenly between the two kinds, so this count fixes the other half as
    // well.
    EXPECT_EQ(std::count_if(full.Skipped.begin(), full.Skipped.end(),
                            [](const SkippedLine& line) { return line.EmptyPlainSide; }),
              static_cast<std::ptrdiff_t>(kMaxSkippedLinesKept));
}

// The header reads as the pair reader reads the file: its encoding and its line ends are
// decided on all of its bytes, not on those up to the header lines.
TEST(SourceKey, AHeaderReadsAsTheWholeFileDecides) {
    // One CR anywhere stops LF from ending lines. In the second row the first line is therefore
    // "[keyname=A]\n[version=1]\nx", and it keeps its inner brackets since it doesn't end in one.
    // One byte that isn't UTF-8 likewise turns the name's C3 A9 into two Windows-1252 characters,
    // written in UTF-8 as C3 83 C2 A9.
    const struct {
        const char* Label;
        std::string Bytes;
        KeyHeader Header;
    } cases[] = {
        {"lines ended by CR LF", "[keyname=A]\r\n[version=1]\r\n[keyname=B]\r\n", {"A", "1"}},
        {"lines ended by LF, a CR only after them",
         "[keyname=A]\n[version=1]\nx\r\n",
         {"A]\n[version=1]\nx", "1]\nx"}},
        {"a CR before the header ends makes CR lines",
         "[keyname=A]\n[version=1]\r\nx\r\n",
         {"A]\n[version=1", "1"}},
        {"UTF-8 up to the header, a byte that isn't UTF-8 after it",
         "[keyname=\xC3\xA9]\r\n[version=1]\r\n\xE9,e\r\n",
         {"\xC3\x83\xC2\xA9", "1"}},
        {"a byte that isn't UTF-8 inside the header",
         "[keyname=\xC3\xA9\xE9]\n[version=1]\n",
         {"\xC3\x83\xC2\xA9\xC3\xA9", "1"}},
        {"no version: the whole file is read", "[keyname=A]\nx\r\n[version=1]", {"A]\nx", "1"}},
        {"both on one line", "[keyname=A [version=1]\n", {"A [version=1", "1"}},
        {"a tag among many bytes without a line end",
         std::string(100000, 'x') + "[KeyName=A]\n[version=1]\n",
         {"A", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(ParseSourceKeyHeader(c.Bytes).Header, c.Header);
        EXPECT_EQ(ParseSourceKeyPairs(c.Bytes).Header, c.Header);
    }
}

// A value longer than any key holds is read no further than a compile needs to refuse it, so a
// line of a gigabyte costs a header reading no more than a long name.
TEST(SourceKey, AValueIsReadNoFurtherThanAKeyCanHold) {
    // One character past the limit is enough for a compile to see that the value is too long.
    const std::size_t kept = kMaxHeaderCharacters + 1;
    std::string utf8Name;
    for (std::size_t i = 0; i < 200000; ++i)
        utf8Name += "\xC3\xA9";
    const struct {
        const char* Label;
        std::string Bytes;
        // Bytes, not characters, because the name is UTF-8: the cut falls after kept characters,
        // which is 2 * kept bytes when each takes two.
        std::size_t NameBytes;
    } cases[] = {
        {"ASCII", "[keyname=" + std::string(1000000, 'n') + "   ]\n[version=1]\n", kept},
        {"two bytes a character", "[keyname=" + utf8Name + "]\n[version=1]\n", 2 * kept},
        {"the longest whole",
         "[keyname=" + std::string(kMaxHeaderCharacters, 'n') + "]\n[version=1]",
         kMaxHeaderCharacters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const SourceKeyHeader header = ParseSourceKeyHeader(c.Bytes);
        EXPECT_EQ(header.Header.KeyName.size(), c.NameBytes);
        // The cut ends the value but not the reading, so the version on the next line must still
        // be found.
        EXPECT_EQ(header.Header.Version, "1");
        EXPECT_EQ(ParseSourceKeyPairs(c.Bytes).Header, header.Header);
    }
}

using SourceKeyFile = glyphix::testing::TempDirTest;

TEST_F(SourceKeyFile, FileReadersAgreeWithTheTextReaders) {
    int n = 0;
    // An ASSERT that fails returns from this lambda alone, so the cases after it still run. The
    // counter gives each case a file of its own, whatever its label holds.
    const auto check = [&](const char* label, const std::string& bytes) {
        SCOPED_TRACE(label);
        const std::filesystem::path path = WriteFile("key" + std::to_string(n++) + ".eky", bytes);
        const Result<SourceKeyHeader> header = ReadSourceKeyHeader(path);
        ASSERT_TRUE(header) << header.error().Message;
        EXPECT_EQ(*header, ParseSourceKeyHeader(bytes));
        const Result<SourceKeyPairs> pairs = ReadSourceKeyPairs(path);
        ASSERT_TRUE(pairs) << pairs.error().Message;
        EXPECT_EQ(*pairs, ParseSourceKeyPairs(bytes));
    };
    for (const SourceCase& c : kSourceCases)
        check(c.Label, c.Text);
    for (const FormCase& c : kFormCases)
        check(c.Label, c.Bytes);
    // Larger than one read of the header reader, with what settles the header in the next one.
    std::string large = "[keyname=A]\n" + std::string(300000, 'x') + "\n[version=1]\r\n";
    // The only CR is in the last two bytes, and it makes the LF after the name part of the line. A
    // reader that settled the name on the early bytes would get "A".
    check("an LF header split by a long line", large);
    large = "[keyname=" + std::string(300000, 'x') + "\r\n[version=1]\r\n";
    check("a long name", large);
    large = "[keyname=\xC3\xA9]\r\n" + std::string(262143, 'x') + "\xC3\xA9\r\n[version=1]\r\n";
    check("a UTF-8 sequence across two reads", large);
    // The C3 is followed by a CR and so isn't UTF-8, which makes the name at the top read as two
    // Windows-1252 characters.
    large = "[keyname=\xC3\xA9]\r\n" + std::string(262143, 'x') + "\xC3\r\n[version=1]\r\n";
    check("a cut-off sequence at the end of a read", large);
    // With 262143 bytes ahead of it, the CR is the last of the first 262144 bytes and the LF is
    // the first byte after them.
    large = std::string(262143, 'x') + "\r\n[keyname=A]\r\n[version=1]\r\n";
    check("a CR LF across two reads", large);
}

// A header of valid UTF-8 and a pair that isn't, as the source key fuzzer found them: every
// reader takes the whole file as Windows-1252, so the name and the pair read alike and the pair
// applies as the file's editor meant it.
TEST_F(SourceKeyFile, EveryReaderTakesAFileInOneEncoding) {
    const std::string lfHeader = "[keyname=Caf\xC3\xA9]\n[version=1]\n";
    // Grows to at least 49152 bytes, so that the byte that decides the encoding lies far behind a
    // header that is valid UTF-8 by itself.
    const std::string comments = [] {
        std::string lines;
        while (lines.size() < std::size_t{3} * 16384)
            lines += "a comment line without a comma\n";
        return lines;
    }();
    const struct {
        const char* Label;
        std::string Bytes;
    } cases[] = {
        {"LF lines", lfHeader + "\xE9,e\n"},
        {"CR LF lines", "[keyname=Caf\xC3\xA9]\r\n[version=1]\r\n\xE9,e\r\n"},
        {"pair reads after the header", lfHeader + comments + "\xE9,e\n"},
        {"the byte last in the file", lfHeader + "x,y\n\xE9,e"},
    };
    const KeyHeader header{"Caf\xC3\x83\xC2\xA9", "1"};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::filesystem::path path = WriteFile("k" + std::to_string(n++) + ".eky", c.Bytes);
        const Result<SourceKeyHeader> fileHeader = ReadSourceKeyHeader(path);
        const Result<SourceKeyPairs> filePairs = ReadSourceKeyPairs(path);
        // Both results are dereferenced below, so the test has to stop here if either failed.
        ASSERT_TRUE(fileHeader && filePairs);
        const SourceKeyPairs textPairs = ParseSourceKeyPairs(c.Bytes);
        for (const KeyHeader& read : {ParseSourceKeyHeader(c.Bytes).Header, fileHeader->Header,
                                      textPairs.Header, filePairs->Header}) {
            EXPECT_EQ(read, header);
        }
        for (const SourceKeyPairs* read : {&textPairs, &*filePairs}) {
            EXPECT_EQ(read->Form.Encoding, SourceEncoding::Windows1252);
            ASSERT_FALSE(read->Pairs.empty());
            // Every row ends with this pair, and the last row has another before it, hence back().
            EXPECT_EQ(read->Pairs.back(), (CodePair{U"\xE9", U"e"}));
        }
    }
}

#if !defined(_WIN32)
// A pipe would keep the reader waiting for its writer; it is refused without a read.
TEST_F(SourceKeyFile, HeaderReaderRefusesAPipeAtOnce) {
    ASSERT_EQ(::mkfifo(Path("pipe.eky").c_str(), 0600), 0);
    // Nothing opens the other end, so a reader that opened the pipe in the usual blocking way
    // would hang this test, not fail it.
    const Result<SourceKeyHeader> header = ReadSourceKeyHeader(Path("pipe.eky"));
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().Message, Path("pipe.eky").string() + " is not a file");
}
#endif

TEST_F(SourceKeyFile, UnreadableFilesNameThePathAndTheReason) {
    const std::filesystem::path missing = Path("gone.eky");
    const Result<SourceKeyHeader> header = ReadSourceKeyHeader(missing);
    ASSERT_FALSE(header);
    // The part after the path is the system's own text for the error, so these expectations depend
    // on the platform's wording.
    EXPECT_EQ(header.error().Message,
              "can't open " + missing.string() + ": No such file or directory");
    const Result<SourceKeyPairs> pairs = ReadSourceKeyPairs(missing);
    ASSERT_FALSE(pairs);
    EXPECT_EQ(pairs.error().Message, header.error().Message);

    // A directory opens for reading, but reading it fails.
    const std::filesystem::path dir = Path("folder.eky");
    std::filesystem::create_directory(dir);
    const Result<SourceKeyPairs> fromDir = ReadSourceKeyPairs(dir);
    ASSERT_FALSE(fromDir);
    EXPECT_EQ(fromDir.error().Message, "can't read " + dir.string() + ": Is a directory");
}

}  // namespace
}  // namespace glyphix
