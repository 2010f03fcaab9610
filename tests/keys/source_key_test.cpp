#include "keys/source_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "keys/key_table.h"
#include "temp_dir.h"

namespace glyphix {
namespace {

const std::vector<CodePair> kNoPairs = EmptyTable<CodePair>();

struct SourceCase {
    const char* Label;
    std::string Text;
    KeyHeader Header;
    std::vector<CodePair> Pairs;
};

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
    {"lone LF stays in the line",
     "[keyname=A]\n[version=1]\na,b",
     {"A]\n[version=1]\na,b", "1]\na,b"},
     kNoPairs},
    {"lone LF in a pair line", "a,b\nc,d", {"", ""}, {{"a", "b\nc,d"}}},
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
        EXPECT_EQ(ParseSourceKeyHeader(c.Text), c.Header) << c.Label;
        EXPECT_EQ(ParseSourceKeyPairs(c.Text), c.Pairs) << c.Label;
    }
}

using SourceKeyFile = glyphix::testing::TempDirTest;

TEST_F(SourceKeyFile, FileReadersAgreeWithTheTextReaders) {
    int n = 0;
    for (const SourceCase& c : kSourceCases) {
        const std::filesystem::path path = WriteFile("key" + std::to_string(n++) + ".eky", c.Text);
        const Result<KeyHeader> header = ReadSourceKeyHeader(path);
        ASSERT_TRUE(header) << header.error().Message;
        EXPECT_EQ(*header, c.Header) << c.Label;
        const Result<std::vector<CodePair>> pairs = ReadSourceKeyPairs(path);
        ASSERT_TRUE(pairs) << pairs.error().Message;
        EXPECT_EQ(*pairs, c.Pairs) << c.Label;
    }
}

TEST_F(SourceKeyFile, HeaderReaderStopsReadingOnceBothValuesAreKnown) {
    // A pipe whose writer holds it open: a reader that went on past the header would wait for
    // more, and then get a later key-name line.
    const std::filesystem::path fifo = Path("pipe.eky");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::promise<void> readerDone;
    std::future<void> done = readerDone.get_future();
    std::thread writer([&] {
        std::FILE* out = std::fopen(fifo.c_str(), "wb");
        if (out == nullptr) return;
        std::fputs("[keyname=A]\r\n[version=1]\r\n", out);
        std::fflush(out);
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            std::fputs("[keyname=B]\r\n", out);
        }
        std::fclose(out);
    });
    const Result<KeyHeader> header = ReadSourceKeyHeader(fifo);
    readerDone.set_value();
    writer.join();
    ASSERT_TRUE(header) << header.error().Message;
    EXPECT_EQ(*header, (KeyHeader{"A", "1"}));
}

TEST_F(SourceKeyFile, UnreadableFilesNameThePathAndTheReason) {
    const std::filesystem::path missing = Path("gone.eky");
    const Result<KeyHeader> header = ReadSourceKeyHeader(missing);
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error().Message,
              "can't open " + missing.string() + ": No such file or directory");
    const Result<std::vector<CodePair>> pairs = ReadSourceKeyPairs(missing);
    ASSERT_FALSE(pairs);
    EXPECT_EQ(pairs.error().Message, header.error().Message);

    // A directory opens for reading, but reading it fails.
    const std::filesystem::path dir = Path("folder.eky");
    std::filesystem::create_directory(dir);
    const Result<std::vector<CodePair>> fromDir = ReadSourceKeyPairs(dir);
    ASSERT_FALSE(fromDir);
    EXPECT_NE(fromDir.error().Message.find(dir.string()), std::string::npos);
    EXPECT_NE(fromDir.error().Message.find("Is a directory"), std::string::npos)
        << fromDir.error().Message;
}

}  // namespace
}  // namespace glyphix
