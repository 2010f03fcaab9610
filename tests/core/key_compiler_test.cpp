/*
 * Exercises the path from a source key on disk to its compiled file. LoadRawList scans a temporary
 * folder, fills the compiler's table and shows one list entry for each key found. CompileKey takes
 * the table index stored with a list entry, reads the pairs, writes the .dek file and shows the
 * result as a message. The tests therefore write sources first, then list, then select and
 * compile, and finally decode the file or compare the messages. Refused keys are checked by
 * status, by exact message text and mostly by the absence of a compiled file.
 */
#include "core/key_compiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key_catalogue.h"
#include "core/key_tables.h"
#include "fixtures.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/number_text.h"

namespace glyphix {
namespace {

using testing::CountingWaitPointer;
using testing::FakeListControl;
using testing::FakeMessageBox;
using testing::InMemorySettingsStore;
using testing::NumberedPairs;
using testing::RowOfSource;
using testing::TempProgramDirectory;
namespace fs = std::filesystem;

// Fixture with a folder, list and message box of its own for each test. Members are initialised in
// the order they are declared, so compiler_ has to stay last: its initialiser uses the three above
// it.
class KeyCompilerTest : public testing::KeyTablesTest {
protected:
    // The entry of lstKeyList with this file name, selected as the window selects it.
    std::int32_t Select(const std::string& fileName) {
        // The row is looked up by file name because entry texts can repeat: a.1.eky and a.2.eky
        // may both be listed as "A".
        const int row = RowOfSource(compiler_, lstKeyList_, fileName);
        if (row < 0) {
            ADD_FAILURE() << fileName << " is not listed";
            return -1;
        }
        lstKeyList_.SetListIndex(row);
        // SetListIndex records its own call in Selections. Clearing it here means that whatever a
        // test finds there later was done by CompileKey.
        lstKeyList_.Selections.clear();
        // The item data, not the row, is what CompileKey expects: it is the entry's index in
        // RawKeyList. An unlisted name gives -1, which CompileKey answers with NoEntry.
        return lstKeyList_.ItemData(row);
    }

    // The key that a compiled file holds, decoded.
    struct Decoded {
        KeyHeader Header;
        std::vector<CodePair> Pairs;
    };
    // Reads the file and then decodes header and pairs separately. Because it returns a value it
    // can't use the ASSERT macros, so a failure is recorded with ADD_FAILURE and an empty Decoded
    // goes back to the caller.
    Decoded ReadBack(const std::string& fileName) {
        const Result<CompiledKey> key = ReadCompiledKey(dir_ / fileName);
        if (!key) {
            ADD_FAILURE() << key.error().Message;
            return {};
        }
        Result<KeyHeader> header = DecodeKeyHeader(*key);
        Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
        if (!header || !pairs) {
            ADD_FAILURE() << fileName << " doesn't decode";
            return {};
        }
        return {*header, *pairs};
    }

    TempProgramDirectory dir_;
    FakeListControl lstKeyList_;
    FakeMessageBox messages_;
    KeyCompiler compiler_{dir_.Path(), lstKeyList_, messages_};
};

TEST(CompilerEntryText, VersionFollowsAfterTwoSpacesAndV) {
    // An empty version drops the separator too: the text ends at "My Key" with no trailing spaces
    // and no "v".
    EXPECT_EQ(CompilerEntryText({"My Key", "1.0", "My Key.eky"}), "My Key  v1.0");
    EXPECT_EQ(CompilerEntryText({"My Key", "", "My Key.eky"}), "My Key");
}

TEST(CompiledFileName, TakesTheNameUpToItsFirstDot) {
    // The cut is at the first dot, not at the extension: "my.key.eky" keeps "my" and becomes
    // "my.dek". A name without a dot is kept whole, and ".eky" has nothing before its dot, so only
    // ".dek" is left.
    const struct {
        const char* Source;
        const char* Compiled;
    } cases[] = {{"Leet.eky", "Leet.dek"}, {"my.key.eky", "my.dek"}, {"geeky", "geeky.dek"},
                 {".eky", ".dek"},         {"a.1.eky", "a.dek"},     {"My Key.EKY", "My Key.dek"}};
    for (const auto& c : cases)
        EXPECT_EQ(CompiledFileName(c.Source), c.Compiled) << c.Source;
}

TEST_F(KeyCompilerTest, ListsSourceKeysWithAKeyName) {
    // Three of the seven entries qualify. The ending is compared without regard to case and needs
    // no dot before it, so "geeky" counts, and Leet.EKY is listed although it has no pairs. Left
    // out are the file without a key name, the one ending in .txt, the one whose name starts with
    // a dot, and the folder.
    dir_.WriteSourceKey("My Key.eky", "My Key", "1.0", NumberedPairs(2));
    dir_.WriteSourceKey("geeky", "Geek", "", NumberedPairs(2));
    dir_.WriteSourceKey("Leet.EKY", "Leet", "", {});
    dir_.WriteFile("Nameless.eky", "[version=1]\r\na,b\r\n");
    dir_.WriteSourceKey("Leet.eky.txt", "Text", "", NumberedPairs(2));
    dir_.WriteSourceKey(".hidden.eky", "Hidden", "", NumberedPairs(2));
    fs::create_directory(dir_ / "Folder.eky");
    // An entry from before the scan must be gone afterwards, or rows and table indexes would no
    // longer match.
    lstKeyList_.AddItem("stale");

    EXPECT_EQ(compiler_.LoadRawList(), 3u);

    const std::vector<KeyEntry> expected = {
        {"Geek", "", "geeky"}, {"Leet", "", "Leet.EKY"}, {"My Key", "1.0", "My Key.eky"}};
    EXPECT_EQ(compiler_.RawKeyList(), expected);
    EXPECT_EQ(lstKeyList_.Texts(), (std::vector<std::string>{"Geek", "Leet", "My Key  v1.0"}));
    // Each row's item data is the entry's index in RawKeyList, the link that CompileKey depends
    // on.
    EXPECT_EQ(lstKeyList_.Data(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(messages_.Texts.empty());
}

TEST_F(KeyCompilerTest, NoSourceKeysLeaveAnEmptyList) {
    dir_.WriteFile("Nameless.eky", "a,b\r\n");
    lstKeyList_.AddItem("stale");
    // Finding nothing is not an error: the old entry is still removed and no message is shown.
    EXPECT_EQ(compiler_.LoadRawList(), 0u);
    EXPECT_TRUE(IsEmptyTable(compiler_.RawKeyList()));
    EXPECT_EQ(lstKeyList_.Count(), 0);
    EXPECT_TRUE(messages_.Texts.empty());
}

TEST_F(KeyCompilerTest, CompileWritesTheKeyAndNamesTheBareFile) {
    // The third pair has an empty right side. It has to survive as a pair of its own, so the count
    // is 3 and the decoded pairs equal the input.
    const std::vector<CodePair> pairs = {{U"a", U"%8f&"}, {U"b", U"J^u!"}, {U"c", U""}};
    dir_.WriteSourceKey("Leet.eky", "Leet", "2", pairs);
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    const std::int32_t id = Select("Leet.eky");

    const CompileOutcome first = compiler_.CompileKey(id);
    // Compiling again overwrites the existing Leet.dek without asking and reports it the same way
    // as the first time.
    const CompileOutcome second = compiler_.CompileKey(id);

    for (const CompileOutcome& outcome : {first, second}) {
        EXPECT_EQ(outcome.Status, CompileStatus::Created);
        EXPECT_EQ(outcome.CompiledFileName, "Leet.dek");
        EXPECT_EQ(outcome.Message, "Key Created: Leet.dek");
        EXPECT_EQ(outcome.PairCount, 3u);
    }
    EXPECT_EQ(messages_.Texts,
              (std::vector<std::string>{"Key Created: Leet.dek", "Key Created: Leet.dek"}));
    const Decoded key = ReadBack("Leet.dek");
    EXPECT_EQ(key.Header, (KeyHeader{"Leet", "2"}));
    EXPECT_EQ(key.Pairs, pairs);
    // Success leaves the selection alone: Select emptied this record, and neither compile added to
    // it.
    EXPECT_TRUE(lstKeyList_.Selections.empty());
    // A compile changes neither the table nor the list.
    EXPECT_EQ(lstKeyList_.Texts(), std::vector<std::string>{"Leet  v2"});
}

// The same key as a Windows editor, a Linux editor and others save it.
TEST_F(KeyCompilerTest, AKeySavedInAnyFormCompilesToTheSameBytes) {
    // These are Windows-1252 bytes: E9 is é, BD is ½ and 80 is the euro sign. A hex escape takes
    // in as many hex digits as follow it, so each one here is followed by a character that isn't
    // one, such as "]" or a comma.
    const std::vector<std::string> lines = {"[keyname=Caf\xE9]", "[version=\xBD]", "\xE9,e",
                                            "\x80,EUR", "caf\xE9,coffee"};
    // Joins the lines with the given line end and, for the UTF-8 forms, converts each line first,
    // so the forms differ in encoding and line ends but not in content.
    const auto saved = [&](bool utf8, const std::string& lineEnd) {
        std::string text;
        for (const std::string& line : lines)
            text += (utf8 ? Cp1252ToUtf8(line) : line) + lineEnd;
        return text;
    };
    // Both encodings with both line ends, plus UTF-8 with a byte order mark. That mark must not
    // become part of the first line, or "[keyname=" would not be recognised.
    const struct {
        const char* File;
        std::string Bytes;
    } forms[] = {
        {"a.eky", saved(false, "\r\n")},
        {"b.eky", saved(false, "\n")},
        {"c.eky", saved(true, "\r\n")},
        {"d.eky", saved(true, "\n")},
        {"e.eky", "\xEF\xBB\xBF" + saved(true, "\n")},
    };
    for (const auto& form : forms)
        dir_.WriteFile(form.File, form.Bytes);
    ASSERT_EQ(compiler_.LoadRawList(), 5u);
    // The list shows UTF-8 whichever encoding the file had: the single byte E9 appears as C3 A9.
    EXPECT_EQ(lstKeyList_.Texts(), std::vector<std::string>(5, "Caf\xC3\xA9  v\xC2\xBD"));

    // The expected key is built from values in memory, not from one of the files, so an error
    // shared by all five forms would still show.
    const Result<CompiledKey> expected = BuildCompiledKey(
        "Caf\xC3\xA9", "\xC2\xBD", {{U"\xE9", U"e"}, {U"\u20AC", U"EUR"}, {U"caf\xE9", U"coffee"}});
    ASSERT_TRUE(expected);
    for (const auto& form : forms) {
        SCOPED_TRACE(form.File);
        ASSERT_TRUE(compiler_.CompileKey(Select(form.File)).Created()) << messages_.Texts.back();
        EXPECT_EQ(dir_.ReadFile(CompiledFileName(form.File)), SerializeCompiledKey(*expected));
    }
}

TEST_F(KeyCompilerTest, KeysInAnyScriptCompileAndReadBack) {
    // Cyrillic, an emoji above U+FFFF and a rune, on either side of a pair: none of them exists in
    // Windows-1252, so only the UTF-8 reading can give these pairs.
    dir_.WriteFile("Russian.eky",
                   "[keyname=\xD0\xA0\xD1\x83\xD1\x81]\na,\xD0\xB0\n\xD0\xB6,zh\n"
                   "\xF0\x9F\x98\x80,\xE1\x9A\xA0\n");
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    ASSERT_TRUE(compiler_.CompileKey(Select("Russian.eky")).Created()) << messages_.Texts.back();
    const Decoded key = ReadBack("Russian.dek");
    EXPECT_EQ(key.Header, (KeyHeader{"\xD0\xA0\xD1\x83\xD1\x81", ""}));
    EXPECT_EQ(key.Pairs, (std::vector<CodePair>{
                             {U"a", U"\u0430"}, {U"\u0436", U"zh"}, {U"\U0001F600", U"\u16A0"}}));
}

// The range rule: in a key of N pairs the largest character it holds is accepted wherever it
// stands, and the next one is refused with its line.
TEST_F(KeyCompilerTest, TheLargestCharacterAKeyHoldsCompilesAndTheNextIsRefused) {
    // The limits agree with character times (pairs minus one) staying within 2,147,483,647. For
    // 32,768 pairs, 65,538 x 32,767 = 2,147,483,646 fits and 65,539 doesn't. At 1,929 pairs the
    // limit first drops below U+10FFFF: 1,114,111 x 1,927 still fits, while 1,114,111 x 1,928 does
    // not.
    const struct {
        std::size_t Pairs;
        char32_t Largest;
        const char* Limit;
    } cases[] = {
        {1929, 0x10FEF0, "U+10FEF0"},
        {30000, 0x117A1, "U+117A1"},
        {32768, 0x10002, "U+10002"},
    };
    for (const auto& c : cases) {
        for (const char32_t character : {c.Largest, static_cast<char32_t>(c.Largest + 1)}) {
            SCOPED_TRACE(CodePointName(character));
            std::string text = "[keyname=Range]\n";
            for (std::size_t i = 0; i < c.Pairs; ++i) {
                text += "p" + std::to_string(i) + "," +
                        (i == 3 ? Utf8Of(character) : "c" + std::to_string(i)) + "\n";
            }
            dir_.WriteFile("Range.eky", text);
            ASSERT_EQ(compiler_.LoadRawList(), 1u);
            // Messages pile up over the rounds of the loop. Without this the exact comparison
            // below would also see those of earlier rounds.
            messages_.Texts.clear();
            const CompileOutcome outcome = compiler_.CompileKey(Select("Range.eky"));
            if (character == c.Largest) {
                EXPECT_TRUE(outcome.Created()) << outcome.Message;
                EXPECT_EQ(ReadBack("Range.dek").Pairs[3].ToText, std::u32string(1, character));
            } else {
                EXPECT_EQ(outcome.Status, CompileStatus::Unstorable);
                EXPECT_EQ(messages_.Texts,
                          std::vector<std::string>{
                              dir_.Text("Range.eky") + " line 5: '" + Utf8Of(character) + "' (" +
                              CodePointName(character) + ") can't be stored in a key of " +
                              GroupedNumber(c.Pairs) +
                              " pairs; such a key holds characters up to " + c.Limit + "."});
            }
        }
    }
}

TEST_F(KeyCompilerTest, AControlWithoutAKeyCodeRefusesTheKeyNamingItsLine) {
    // The bytes C2 80 are U+0080 in UTF-8. In Windows-1252 the code 0x80 belongs to the euro sign,
    // so this control has no code of its own and the whole key is refused, although the other two
    // pairs could be stored.
    dir_.WriteFile("Control.eky", "[keyname=Control]\na,b\n\xC2\x80,x\n\xD0\xB6,zh\n");
    ASSERT_EQ(compiler_.LoadRawList(), 1u);

    const CompileOutcome outcome = compiler_.CompileKey(Select("Control.eky"));

    EXPECT_EQ(outcome.Status, CompileStatus::Unstorable);
    EXPECT_EQ(messages_.Texts, std::vector<std::string>{
                                   dir_.Text("Control.eky") +
                                   " line 3: the control character U+0080 can't be stored in "
                                   "a key: Windows-1252 gives its code, 0x80, to '\xE2\x82\xAC'."});
    EXPECT_FALSE(fs::exists(dir_ / "Control.dek"));
}

TEST_F(KeyCompilerTest, CompiledKeyIsListedAndLoadedByTheCatalogue) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(10));
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    ASSERT_TRUE(compiler_.CompileKey(Select("Leet.eky")).Created());

    FakeListControl cboTranslation;
    InMemorySettingsStore settings;
    CountingWaitPointer pointer;
    KeyCatalogue catalogue(dir_.Path(), cboTranslation, messages_, settings, pointer);
    // Wires the list's click to KeyChoice. Selecting a row then loads its key, which is how
    // SetListIndex(0) comes to fill gCodePairs.
    cboTranslation.OnClick = [&] { catalogue.KeyChoice(); };
    ASSERT_EQ(catalogue.LoadList(), 1u);
    ASSERT_EQ(cboTranslation.Texts(), std::vector<std::string>{"Leet"});
    cboTranslation.SetListIndex(0);
    EXPECT_EQ(gCodePairs, NumberedPairs(10));

    // Pairs removed from the source: the recompiled file is shorter than the one it overwrites,
    // and the next scan loads the new, smaller key.
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(3));
    ASSERT_TRUE(compiler_.CompileKey(Select("Leet.eky")).Created());
    ASSERT_EQ(catalogue.LoadList(), 1u);

    // The test selects nothing after the second LoadList, so the three pairs were brought in by
    // the scan itself. None of the ten old pairs may be left behind in the shared table.
    EXPECT_EQ(gCodePairs, NumberedPairs(3));
    // The catalogue shares this message box, so the exact list also shows that it had nothing to
    // report.
    EXPECT_EQ(messages_.Texts,
              (std::vector<std::string>{"Key Created: Leet.dek", "Key Created: Leet.dek"}));
}

TEST_F(KeyCompilerTest, CompileUsesTheHeaderReadAtListingAndThePairsReadNow) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "1", NumberedPairs(2));
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    // The file is replaced without listing again. Name and version still come from the table,
    // "Leet" and "1", while the four new pairs come from disk; a changed header takes effect only
    // after another LoadRawList.
    dir_.WriteSourceKey("Leet.eky", "Renamed", "9", NumberedPairs(4, "new"));

    ASSERT_TRUE(compiler_.CompileKey(Select("Leet.eky")).Created());

    const Decoded key = ReadBack("Leet.dek");
    EXPECT_EQ(key.Header, (KeyHeader{"Leet", "1"}));
    EXPECT_EQ(key.Pairs, NumberedPairs(4, "new"));
}

TEST_F(KeyCompilerTest, SourcesSharingAStemAndANameWriteOneFileInTurn) {
    dir_.WriteSourceKey("a.1.eky", "A", "", NumberedPairs(2, "one"));
    dir_.WriteSourceKey("a.2.eky", "A", "", NumberedPairs(2, "two"));
    ASSERT_EQ(compiler_.LoadRawList(), 2u);
    ASSERT_EQ(lstKeyList_.Texts(), (std::vector<std::string>{"A", "A"}));

    // Both names are cut at the first dot and give a.dek, so the second compile replaces the
    // result of the first without a warning.
    EXPECT_TRUE(compiler_.CompileKey(Select("a.1.eky")).Created());
    EXPECT_EQ(ReadBack("a.dek").Pairs, NumberedPairs(2, "one"));
    EXPECT_TRUE(compiler_.CompileKey(Select("a.2.eky")).Created());
    EXPECT_EQ(ReadBack("a.dek").Pairs, NumberedPairs(2, "two"));
    EXPECT_EQ(messages_.Texts,
              (std::vector<std::string>{"Key Created: a.dek", "Key Created: a.dek"}));
}

TEST_F(KeyCompilerTest, HeaderOnlySourceWritesNothing) {
    dir_.WriteSourceKey("Empty.eky", "Empty", "1", {});
    ASSERT_EQ(compiler_.LoadRawList(), 1u);

    // Listing needs only a key name, so a source without pairs gets as far as CompileKey and is
    // turned down there.
    EXPECT_EQ(compiler_.CompileKey(Select("Empty.eky")).Status, CompileStatus::NoPairs);

    EXPECT_EQ(messages_.Texts, std::vector<std::string>{"No data found in .eky file"});
    EXPECT_FALSE(fs::exists(dir_ / "Empty.dek"));
    // The selection stays.
    EXPECT_TRUE(lstKeyList_.Selections.empty());
    // Row 0 is still selected, unlike after a missing source, where the selection is cleared.
    EXPECT_EQ(lstKeyList_.ListIndex(), 0);
}

TEST_F(KeyCompilerTest, SourceRemovedAfterListingShowsBothMessagesAndClearsSelection) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    const std::int32_t id = Select("Leet.eky");
    // Removed after the entry was selected, so the table still holds it and the loss shows only
    // when CompileKey opens the file.
    fs::remove(dir_ / "Leet.eky");

    EXPECT_EQ(compiler_.CompileKey(id).Status, CompileStatus::SourceMissing);

    EXPECT_EQ(messages_.Texts,
              (std::vector<std::string>{dir_.Text("Leet.eky") + " could not be found.",
                                        "No data found in .eky file"}));
    // The only selection made is -1, which clears it. The entry itself stays in the list until the
    // next LoadRawList.
    EXPECT_EQ(lstKeyList_.Selections, std::vector<int>{-1});
    EXPECT_EQ(lstKeyList_.Count(), 1);
    EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));
}

TEST_F(KeyCompilerTest, KeyOfMoreThanTheMostPairsIsRefused) {
    // One pair over the limit and exactly at it. Big is compiled first, which also shows that a
    // refusal doesn't hinder the next compile.
    dir_.WriteSourceKey("Big.eky", "Big", "", NumberedPairs(32769));
    dir_.WriteSourceKey("Most.eky", "Most", "", NumberedPairs(32768));
    ASSERT_EQ(compiler_.LoadRawList(), 2u);

    EXPECT_EQ(compiler_.CompileKey(Select("Big.eky")).Status, CompileStatus::TooManyPairs);
    EXPECT_TRUE(compiler_.CompileKey(Select("Most.eky")).Created());

    EXPECT_EQ(messages_.Texts,
              (std::vector<std::string>{dir_.Text("Big.eky") +
                                            " has 32,769 pairs, too many to compile: a key holds "
                                            "at most 32,768 pairs.",
                                        "Key Created: Most.dek"}));
    EXPECT_FALSE(fs::exists(dir_ / "Big.dek"));
    EXPECT_EQ(ReadBack("Most.dek").Pairs.size(), 32768u);
}

TEST_F(KeyCompilerTest, TextWhoseCodesDontFitIsRefused) {
    // Under the pair factor 32,767 a code leaves the signed 32-bit range once more than about
    // 65,500 characters follow it.
    std::vector<CodePair> pairs = NumberedPairs(32768);
    // With 32,768 pairs the factor is 32,767, and 70,000 x 32,767 = 2,293,690,000 exceeds
    // 2,147,483,647. The letter x alone is far below the character limit, so it is the length that
    // causes the refusal. Index 5 is reported as pair 6 because the message counts from one.
    pairs[5].FromText = std::u32string(70000, U'x');
    dir_.WriteSourceKey("Long.eky", "Long", "", pairs);
    ASSERT_EQ(compiler_.LoadRawList(), 1u);

    EXPECT_EQ(compiler_.CompileKey(Select("Long.eky")).Status, CompileStatus::NotCoded);

    EXPECT_EQ(messages_.Texts,
              std::vector<std::string>{dir_.Text("Long.eky") +
                                       " could not be compiled: the plain side of pair 6 can't be "
                                       "coded: a text of 70,000 characters is too long to code "
                                       "under factor 32,767: its codes would leave the signed "
                                       "32-bit range."});
    EXPECT_FALSE(fs::exists(dir_ / "Long.dek"));
}

TEST_F(KeyCompilerTest, FailedWriteNamesTheFileAndNeverReportsCreated) {
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    // A directory where the compiled file should go; permission bits can't provoke this, since
    // the tests may run as root.
    fs::create_directory(dir_ / "Leet.dek");

    // The pairs were read and coded; only opening the target fails. The system's reason must reach
    // the message, and no "Key Created" may follow.
    EXPECT_EQ(compiler_.CompileKey(Select("Leet.eky")).Status, CompileStatus::NotWritten);

    EXPECT_EQ(messages_.Texts, std::vector<std::string>{"Can't open " + dir_.Text("Leet.dek") +
                                                        ": Is a directory."});
    EXPECT_TRUE(fs::is_directory(dir_ / "Leet.dek"));
}

TEST_F(KeyCompilerTest, UnreadableSourceNamesTheFileAndWritesNothing) {
#if defined(_WIN32)
    // GTEST_SKIP returns from the test, so on Windows nothing below it runs.
    GTEST_SKIP() << "/proc/self/mem and links are the POSIX side's";
#endif
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    // A regular file whose reading fails even for root: this process's memory file, read from
    // offset 0, where nothing is mapped.
    fs::remove(dir_ / "Leet.eky");
    // Swapped in after listing, since LoadRawList has to read the header from a readable file
    // first.
    fs::create_symlink("/proc/self/mem", dir_ / "Leet.eky");

    EXPECT_EQ(compiler_.CompileKey(Select("Leet.eky")).Status, CompileStatus::Unreadable);

    // A failed read gives one message only. It isn't followed by "No data found in .eky file", as
    // a missing source is.
    EXPECT_EQ(messages_.Texts, std::vector<std::string>{"Can't read " + dir_.Text("Leet.eky") +
                                                        ": Input/output error."});
    EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));
}

TEST_F(KeyCompilerTest, IndexOutsideTheTableDoesNothing) {
    // Nothing has been listed yet, so even index 0 is outside the table.
    EXPECT_EQ(compiler_.CompileKey(0).Status, CompileStatus::NoEntry);
    dir_.WriteSourceKey("Leet.eky", "Leet", "", NumberedPairs(2));
    ASSERT_EQ(compiler_.LoadRawList(), 1u);
    // With one entry, 0 is the only valid index: -1 is what Select gives for an unlisted name, 1
    // is the first past the end, and 40000 lies beyond the signed 16-bit range.
    for (const std::int32_t id : {-1, 1, 40000})
        EXPECT_EQ(compiler_.CompileKey(id).Status, CompileStatus::NoEntry) << id;
    EXPECT_TRUE(messages_.Texts.empty());
    EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));
}

TEST_F(KeyCompilerTest, EntriesPastTheSixteenBitRangeCompileTheirOwnFile) {
    // 32,769 source keys: the last one's index doesn't fit a signed 16-bit number. Hard links
    // to one file keep the set-up quick; the file names tell the entries apart.
    dir_.WriteSourceKey("k00000.eky", "K", "", NumberedPairs(2));
    for (int i = 1; i < 32769; ++i) {
        char name[16];
        // Five digits with leading zeros make the order of the names the order of the numbers, so
        // table index 32768 is k32768.eky. The name takes ten characters and the terminator, which
        // fits in 16.
        std::snprintf(name, sizeof name, "k%05d.eky", i);
        fs::create_hard_link(dir_ / "k00000.eky", dir_ / name);
    }
    ASSERT_EQ(compiler_.LoadRawList(), 32769u);
    ASSERT_EQ(lstKeyList_.Count(), 32769);

    // A signed 16-bit number would turn 32768 into -32768. As all entries share one content, only
    // the compiled file's name shows which of them was used.
    const CompileOutcome outcome = compiler_.CompileKey(lstKeyList_.ItemData(32768));

    EXPECT_EQ(outcome.CompiledFileName, "k32768.dek");
    EXPECT_EQ(messages_.Texts, std::vector<std::string>{"Key Created: k32768.dek"});
    EXPECT_EQ(ReadBack("k32768.dek").Pairs, NumberedPairs(2));
    EXPECT_FALSE(fs::exists(dir_ / "k00000.dek"));
}

}  // namespace
}  // namespace glyphix
