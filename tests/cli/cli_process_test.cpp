// Runs the built glyphix-cli as a process on temporary directories and checks what it writes to
// its standard streams, its exit status and the files it leaves.

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "glyphix/program_info.h"
#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// A source key of the given lines, each ended by CR LF as source keys are.
std::string SourceKey(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

const std::string kLeetSource = SourceKey({"[keyname=Leet]", "elite,l33t", "e,3", "t,7"});

class CliProcess : public TempKeyDirectoryTest {
protected:
    CliProcess() : TempKeyDirectoryTest("cli-test") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TempKeyDirectoryTest::SetUp());
        here_ = root_ / "here";
        fs::create_directory(here_);
    }

    // Runs glyphix-cli in the working directory here_ with args and the given standard input;
    // standard output goes to stdoutPath when one is given.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
                const fs::path& stdoutPath = {}) {
        const fs::path inPath = root_ / "stdin";
        const fs::path outPath = stdoutPath.empty() ? root_ / "stdout" : stdoutPath;
        const fs::path errPath = root_ / "stderr";
        WriteFileBytes(inPath, input);

        std::vector<std::string> argv{GLYPHIX_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome outcome;
        const std::optional<int> status =
            RunProcess(argv, inPath, outPath, errPath, {}, here_, &outcome.PeakResidentKb);
        if (!status) {
            ADD_FAILURE() << "can't start " << GLYPHIX_CLI_PATH;
            return outcome;
        }
        outcome.Status = *status;
        if (stdoutPath.empty()) outcome.Out = ReadFileBytes(outPath);
        outcome.Err = ReadFileBytes(errPath);
        return outcome;
    }

    // Runs glyphix-cli on the temporary key directory.
    Outcome RunInDir(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"--dir", dir_.string()});
        return Run(args, input);
    }

    void AddSource(const std::string& name, const std::string& text) {
        WriteFileBytes(dir_ / name, text);
    }

    // Writes a source key and compiles it with glyphix-cli.
    void AddCompiled(const std::string& name, const std::string& text) {
        AddSource(name, text);
        const Outcome compiled = RunInDir({"compile", name});
        ASSERT_EQ(compiled.Status, 0) << compiled.Err;
    }

    // Where the program runs: a directory of its own, apart from the key directory.
    fs::path here_;
};

void ExpectError(const Outcome& outcome, int status, const std::string& errorLine) {
    EXPECT_EQ(outcome.Status, status);
    EXPECT_EQ(outcome.Err, "glyphix-cli: " + errorLine + "\n");
    EXPECT_EQ(outcome.Out, "");
}

TEST_F(CliProcess, ListShowsTheMainWindowsEntriesInItsOrder) {
    AddCompiled("My Key.eky", SourceKey({"[keyname=My Key]", "[version=1.0]", "a,1"}));
    AddCompiled("leet.eky", kLeetSource);
    // "Café" in the 8-bit set: é is the byte 0xE9.
    AddCompiled("cafe.eky", SourceKey({"[keyname=Caf\xE9]", "a,1"}));
    // Left out as the main window leaves them out: damaged (with a note that says so), and not
    // a compiled key's name.
    WriteFileBytes(dir_ / "Broken.dek", "\x01\x00");
    WriteFileBytes(dir_ / "Leet.dek.bak", ReadFileBytes(dir_ / "leet.dek"));

    const Outcome listed = RunInDir({"list"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(listed.Out, "Caf\xC3\xA9\tcafe.dek\nLeet\tleet.dek\nMy Key v1.0\tMy Key.dek\n");
    EXPECT_EQ(listed.Err, "glyphix-cli: " + (dir_ / "Broken.dek").string() +
                              " is damaged: it ends inside the key name; it is left out of the "
                              "list\n");

    const Outcome raw = RunInDir({"list", "--raw"});
    EXPECT_EQ(raw.Out, "Caf\xE9\tcafe.dek\nLeet\tleet.dek\nMy Key v1.0\tMy Key.dek\n");
}

TEST_F(CliProcess, SourcesShowsTheCompileWindowsEntries) {
    AddSource("My Key.eky", SourceKey({"[keyname=My Key]", "[version=1.0]", "a,1"}));
    AddSource("geeky", kLeetSource);
    AddSource("Nameless.eky", SourceKey({"a,1"}));
    AddSource(".Hidden.eky", kLeetSource);

    const Outcome listed = RunInDir({"sources"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    EXPECT_EQ(listed.Out, "Leet\tgeeky\nMy Key  v1.0\tMy Key.eky\n");

    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const Outcome empty = RunInDir({"sources"});
    EXPECT_EQ(empty.Status, 0);
    EXPECT_EQ(empty.Out, "");
}

TEST_F(CliProcess, CompileWritesTheKeyIntoTheKeyFolderAndPrintsTheWindowsMessage) {
    AddSource("Leet.v2.eky", kLeetSource);
    const Outcome byName = RunInDir({"compile", "Leet.v2.eky"});
    EXPECT_EQ(byName.Status, 0) << byName.Err;
    EXPECT_EQ(byName.Out, "Key Created: Leet.dek\n");
    EXPECT_EQ(byName.Err, "");
    EXPECT_TRUE(fs::exists(dir_ / "Leet.dek"));

    // A source elsewhere compiles into the key folder, where list and --key find it.
    fs::create_directory(root_ / "other");
    WriteFileBytes(root_ / "other" / "Shift.eky", SourceKey({"[keyname=Shift]", "a,b"}));
    const Outcome byPath = RunInDir({"compile", (root_ / "other" / "Shift.eky").string()});
    EXPECT_EQ(byPath.Status, 0) << byPath.Err;
    EXPECT_EQ(byPath.Out, "Key Created: Shift.dek\n");
    EXPECT_TRUE(fs::exists(dir_ / "Shift.dek"));
    EXPECT_FALSE(fs::exists(root_ / "other" / "Shift.dek"));
    EXPECT_EQ(RunInDir({"encode", "-k", "Shift", "a"}).Out, "b\n");
}

TEST_F(CliProcess, FilesAreFoundWhereTheUserStandsThenInTheKeyFolder) {
    // Mine.eky stands in the working directory only, Both.eky in both, Kept.eky in the key
    // folder only.
    WriteFileBytes(here_ / "Mine.eky", SourceKey({"[keyname=Mine]", "a,m"}));
    WriteFileBytes(here_ / "Both.eky", SourceKey({"[keyname=Here]", "a,h"}));
    AddSource("Both.eky", SourceKey({"[keyname=There]", "a,t"}));
    AddSource("Kept.eky", SourceKey({"[keyname=Kept]", "a,k"}));
    fs::create_directory(here_ / "sub");
    WriteFileBytes(here_ / "sub" / "Deep.eky", SourceKey({"[keyname=Deep]", "a,d"}));

    const Outcome compiled =
        RunInDir({"compile", "Mine.eky", "Both.eky", "Kept.eky", "sub/Deep.eky"});
    EXPECT_EQ(compiled.Status, 0) << compiled.Err;
    EXPECT_EQ(compiled.Out,
              "Key Created: Mine.dek\nKey Created: Both.dek\nKey Created: Kept.dek\n"
              "Key Created: Deep.dek\n");
    EXPECT_EQ(RunInDir({"list", "--names"}).Out, "Here\nDeep\nKept\nMine\n");
    EXPECT_EQ(RunInDir({"check", "Kept.eky"}).Status, 0);
    // --file finds a compiled key the same way.
    EXPECT_EQ(RunInDir({"encode", "--file", "Mine.dek", "a"}).Out, "m\n");

    const std::string bothPlaces =
        " could not be found in " + here_.string() + " or in the key folder " + dir_.string();
    ExpectError(RunInDir({"compile", "Kept.eky", "Gone.eky"}), 1, "Gone.eky" + bothPlaces);
    ExpectError(RunInDir({"check", "Gone.eky"}), 2, "Gone.eky" + bothPlaces);
    // A path is looked for where it points only.
    ExpectError(RunInDir({"check", "sub/Gone.eky"}), 2, "sub/Gone.eky could not be found");
    // Standing in the key folder, there is one place to name.
    const fs::path keyFolder = dir_;
    here_ = keyFolder;
    ExpectError(RunInDir({"check", "Gone.eky"}), 2,
                "Gone.eky could not be found in " + keyFolder.string());
}

TEST_F(CliProcess, CompileAllCompilesEverySourceInListOrder) {
    AddSource("b.eky", SourceKey({"[keyname=B]", "b,2"}));
    AddSource("A.eky", SourceKey({"[keyname=A]", "a,1"}));
    AddSource("none.eky", SourceKey({"a,1"}));

    const Outcome compiled = RunInDir({"compile", "--all"});
    EXPECT_EQ(compiled.Status, 0) << compiled.Err;
    EXPECT_EQ(compiled.Out, "Key Created: A.dek\nKey Created: b.dek\n");
    EXPECT_EQ(RunInDir({"list"}).Out, "A\tA.dek\nB\tb.dek\n");
    EXPECT_FALSE(fs::exists(dir_ / "none.dek"));
}

TEST_F(CliProcess, CompileRefusesFilesItCantListBeforeCompilingAny) {
    AddSource("Leet.eky", kLeetSource);
    AddSource("Nameless.eky", SourceKey({"a,1"}));
    AddSource("notes.txt", kLeetSource);
    fs::create_directory(dir_ / "folder.eky");
    struct Case {
        std::string File;
        std::string Error;
    };
    const Case cases[] = {
        {"missing.eky", "missing.eky could not be found in " + here_.string() +
                            " or in the key folder " + dir_.string()},
        {"Nameless.eky", "Nameless.eky has no key name: add a line such as [keyname=My Key]"},
        {"notes.txt", "notes.txt is not a source key: its name doesn't end in .eky"},
        {"folder.eky", "folder.eky is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        // Leet.eky comes first and is fine, but nothing is compiled while a later FILE is wrong.
        ExpectError(RunInDir({"compile", "Leet.eky", c.File}), 1, c.Error);
        EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));
    }
}

TEST_F(CliProcess, AKeyThatWasntWrittenIsReportedOnStandardErrorWithItsReason) {
    AddSource("Empty.eky", SourceKey({"[keyname=Empty]", "[version=1]"}));
    AddSource("Leet.eky", kLeetSource);
    AddSource("Shift.eky", SourceKey({"[keyname=Shift]", "a,b"}));
    // Tests run as root, whom file modes don't stop, so a directory stands where the compiled
    // key would be written.
    fs::create_directory(dir_ / "Leet.dek");

    // The others are compiled all the same; only what was created is a result.
    const Outcome compiled = RunInDir({"compile", "Empty.eky", "Leet.eky", "Shift.eky"});
    EXPECT_EQ(compiled.Status, 1);
    EXPECT_EQ(compiled.Out, "Key Created: Shift.dek\n");
    EXPECT_EQ(compiled.Err,
              "glyphix-cli: Empty.eky was not compiled: No data found in .eky file\n"
              "glyphix-cli: Leet.eky was not compiled: Can't open " +
                  (dir_ / "Leet.dek").string() + ": Is a directory.\n");
    EXPECT_FALSE(fs::exists(dir_ / "Empty.dek"));
}

TEST_F(CliProcess, EncodesAndDecodesTextArguments) {
    AddCompiled("Leet.eky", kLeetSource);
    const std::string keyFile = (dir_ / "Leet.dek").string();
    struct Case {
        std::vector<std::string> Args;
        std::string Out;
    };
    const Case cases[] = {
        {{"encode", "--key", "Leet", "elite tea"}, "l33t 73a\n"},
        {{"decode", "--key", "Leet", "l33t 73a"}, "elite tea\n"},
        {{"encode", "--file", keyFile, "eliteelite"}, "l33t3li73\n"},
        {{"decode", "l33t 73a", "--key=Leet"}, "elite tea\n"},
        {{"encode", "--key", "Leet", ""}, "\n"},
        {{"encode", "--key", "Leet", "--", "-elite-"}, "-l33t-\n"},
        {{"encode", "-k", "Leet", "tea"}, "73a\n"},
        {{"encode", "-kLeet", "tea"}, "73a\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunInDir(c.Args);
        EXPECT_EQ(outcome.Status, 0) << outcome.Err;
        EXPECT_EQ(outcome.Out, c.Out) << c.Args.back();
    }
}

TEST_F(CliProcess, TranslatesStandardInputExactly) {
    AddCompiled("Leet.eky", kLeetSource);
    // No line end is added, and a lone LF, CR LF and a NUL byte stay as they are.
    const std::string input = std::string("elite\nte\r\na\0t", 13);
    const Outcome encoded = RunInDir({"encode", "--key", "Leet"}, input);
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    EXPECT_EQ(encoded.Out, std::string("l33t\n73\r\na\0"
                                       "7",
                                       12));
    const Outcome decoded = RunInDir({"decode", "--key", "Leet"}, encoded.Out);
    EXPECT_EQ(decoded.Out, input);

    const Outcome empty = RunInDir({"encode", "--key", "Leet"}, "");
    EXPECT_EQ(empty.Status, 0);
    EXPECT_EQ(empty.Out, "");
}

TEST_F(CliProcess, CharactersOutsideTheKeysSetPassThrough) {
    AddCompiled("Leet.eky", kLeetSource);
    // An emoji (four bytes of UTF-8, a surrogate pair in UTF-16) and a CJK character.
    const std::string text = "elite \xF0\x9F\x98\x80 tea \xE4\xB8\xAD";
    const std::string coded = "l33t \xF0\x9F\x98\x80 73a \xE4\xB8\xAD";
    EXPECT_EQ(RunInDir({"encode", "--key", "Leet", text}).Out, coded + "\n");
    EXPECT_EQ(RunInDir({"encode", "--key", "Leet"}, text).Out, coded);
    EXPECT_EQ(RunInDir({"decode", "--key", "Leet"}, coded).Out, text);
}

TEST_F(CliProcess, AnEmojiCountsAsOneCharacterWhereTheSearchGoesOn) {
    // The search goes on three characters behind each 'aaa', so the 'aaa' behind é, or behind
    // the emoji, which is one character too, is passed over.
    AddCompiled("Three.eky", SourceKey({"[keyname=Three]", "aaa,X"}));
    EXPECT_EQ(RunInDir({"encode", "--key", "Three"},
                       "aaa\xC3\xA9"
                       "aaa")
                  .Out,
              "X\xC3\xA9"
              "aaa");
    EXPECT_EQ(RunInDir({"encode", "--key", "Three"},
                       "aaa\xF0\x9F\x98\x80"
                       "aaa")
                  .Out,
              "X\xF0\x9F\x98\x80"
              "aaa");
}

TEST_F(CliProcess, RawReadsAndWritesEightBitBytes) {
    // é is 0xE9 in the 8-bit set and C3 A9 in UTF-8; the key maps it to '#'.
    AddCompiled("Accent.eky", SourceKey({"[keyname=Accent]", "\xE9,#", "\x80,E"}));
    EXPECT_EQ(RunInDir({"encode", "--key", "Accent", "--raw"}, "caf\xE9 \x80").Out, "caf# E");
    EXPECT_EQ(RunInDir({"decode", "--key", "Accent", "--raw"}, "caf# E").Out, "caf\xE9 \x80");
    // Without --raw the same key works on UTF-8: é, and the euro sign that 0x80 stands for.
    EXPECT_EQ(RunInDir({"encode", "--key", "Accent"}, "caf\xC3\xA9 \xE2\x82\xAC").Out, "caf# E");
    EXPECT_EQ(RunInDir({"decode", "--key", "Accent"}, "caf# E").Out, "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(CliProcess, InvalidUtf8IsRefusedWithItsByteOffset) {
    AddCompiled("Leet.eky", kLeetSource);
    ExpectError(RunInDir({"encode", "--key", "Leet"}, "elite\xFFtea"), 1,
                "standard input: invalid UTF-8 at byte 5");
#if !defined(_WIN32)
    // Windows hands a program its arguments as UTF-16, which holds no invalid UTF-8.
    ExpectError(RunInDir({"decode", "--key", "Leet", "ab\xC3"}), 1,
                "TEXT: invalid UTF-8 at byte 2");
#endif
    // The same bytes are fine as 8-bit text.
    EXPECT_EQ(RunInDir({"encode", "--raw", "--key", "Leet"}, "elite\xFFtea").Out,
              "l33t\xFF"
              "73a");
}

TEST_F(CliProcess, KeyChoiceErrors) {
    AddCompiled("Leet.eky", kLeetSource);
    AddCompiled("Other.eky", SourceKey({"[keyname=Twin]", "a,1"}));
    AddCompiled("Twin.eky", SourceKey({"[keyname=Twin]", "a,2"}));
    const std::string dirText = dir_.string();

    ExpectError(RunInDir({"encode", "--key", "leet", "x"}), 1,
                "no compiled key in " + dirText + " is named 'leet' (see 'glyphix-cli list')");
    ExpectError(RunInDir({"encode", "--key", "Twin", "a"}), 1,
                "the compiled keys Other.dek and Twin.dek in " + dirText +
                    " are both named 'Twin'; choose one with --file");
    EXPECT_EQ(RunInDir({"encode", "--file", (dir_ / "Twin.dek").string(), "a"}).Out, "2\n");
    AddCompiled("Third.eky", SourceKey({"[keyname=Twin]", "a,3"}));
    ExpectError(RunInDir({"encode", "--key", "Twin", "a"}), 1,
                "the compiled keys Other.dek, Third.dek and Twin.dek in " + dirText +
                    " are all named 'Twin'; choose one with --file");

    // A key file cut short inside its pairs, chosen by path.
    const std::string whole = ReadFileBytes(dir_ / "Leet.dek");
    WriteFileBytes(dir_ / "Cut.dek", whole.substr(0, whole.size() - 3));
    const Outcome cut = RunInDir({"encode", "--file", (dir_ / "Cut.dek").string(), "x"});
    EXPECT_EQ(cut.Status, 1);
    EXPECT_EQ(cut.Out, "");
    EXPECT_TRUE(
        cut.Err.starts_with("glyphix-cli: " + (dir_ / "Cut.dek").string() + " is damaged: "))
        << cut.Err;
    EXPECT_EQ(std::count(cut.Err.begin(), cut.Err.end(), '\n'), 1) << cut.Err;

    const Outcome missing = RunInDir({"encode", "--file", (dir_ / "Gone.dek").string(), "x"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("Gone.dek"), std::string::npos) << missing.Err;
    EXPECT_EQ(missing.Out, "");
}

TEST_F(CliProcess, SheetWritesTheKeyAsAPageOfItsPairs) {
    AddCompiled("My Key.eky", SourceKey({"[keyname=My Key]", "[version=2]", "a ,<b>", "e,"}));
    const Outcome byName = RunInDir({"sheet", "-k", "My Key"});
    EXPECT_EQ(byName.Status, 0) << byName.Err;
    EXPECT_NE(byName.Out.find("<h1>My Key</h1>"), std::string::npos) << byName.Out;
    EXPECT_NE(byName.Out.find("Version 2 \u00B7 2 pairs"), std::string::npos);
    // Sides as the key holds them: the trimmed space gone, the markup escaped.
    EXPECT_NE(byName.Out.find("<td class=\"side\">a</td><td class=\"side\">&lt;b&gt;</td>"),
              std::string::npos)
        << byName.Out;
    EXPECT_NE(byName.Out.find("<td class=\"side\">e</td><td class=\"side\"><span class=\"empty\">"),
              std::string::npos);

    const Outcome toFile =
        RunInDir({"sheet", "--file", (dir_ / "My Key.dek").string(), "-o", "sheet.html"});
    EXPECT_EQ(toFile.Status, 0) << toFile.Err;
    EXPECT_EQ(toFile.Out, "");
    EXPECT_EQ(ReadFileBytes(here_ / "sheet.html"), byName.Out);

    ExpectError(
        RunInDir({"sheet", "-k", "Nobody"}), 1,
        "no compiled key in " + dir_.string() + " is named 'Nobody' (see 'glyphix-cli list')");
}

// /dev/full is the POSIX side's.
#if !defined(_WIN32)
TEST_F(CliProcess, AWriteErrorIsReported) {
    AddCompiled("Leet.eky", kLeetSource);
    // /dev/full takes the bytes into the stream's buffer and fails them on flush.
    const Outcome full =
        Run({"--dir", dir_.string(), "encode", "--key", "Leet", "elite"}, "", "/dev/full");
    EXPECT_EQ(full.Status, 1);
    EXPECT_EQ(full.Err, "glyphix-cli: can't write standard output: No space left on device\n");
}
#endif

TEST_F(CliProcess, UsageErrorsExitWithTwoAndPointToHelp) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"encode", "x"}, {"list", "--bogus"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.Status, 2);
        EXPECT_TRUE(outcome.Err.starts_with("glyphix-cli: ")) << outcome.Err;
        EXPECT_TRUE(outcome.Err.ends_with(" (see 'glyphix-cli --help')\n")) << outcome.Err;
        EXPECT_EQ(outcome.Out, "");
    }
    ExpectError(Run({"--dir", (root_ / "nowhere").string(), "list"}), 1,
                (root_ / "nowhere").string() + " could not be found");
}

TEST_F(CliProcess, HelpIsAManualPageAndVersionIsOneLine) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(Run({"-h"}).Out, help.Out);
    EXPECT_EQ(Run({"list", "-h"}).Out, help.Out);
    std::size_t position = 0;
    for (const char* section : {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "COMMANDS\n", "OPTIONS\n",
                                "EXIT STATUS\n", "EXAMPLES\n", "FILES\n"}) {
        const std::size_t found = help.Out.find(section, position);
        ASSERT_NE(found, std::string::npos) << section << " missing or out of order";
        position = found;
    }
    for (const char* option : {"--version", "-V"}) {
        const Outcome version = Run({option});
        EXPECT_EQ(version.Status, 0);
        EXPECT_EQ(version.Out, "glyphix-cli " + std::string(glyphix::kProgramVersion) + "\n");
    }
}

TEST_F(CliProcess, CheckReportsProblemsOneLineEach) {
    // Only warnings: the key compiles and keeps every pair, but "3" and "7" in a text decode to
    // "e" and "t".
    AddSource("Leet.eky", kLeetSource);
    const Outcome warned = RunInDir({"check", "Leet.eky"});
    EXPECT_EQ(warned.Status, 0) << warned.Err;
    EXPECT_EQ(warned.Out,
              "read as Windows-1252 with CR LF line ends\n"
              "warning: texts holding '3' or '7' don't decode back: they become 'e' and 't' (no "
              "pair codes their characters, so encoding leaves them as they are)\n");

    AddSource("Clean.eky", SourceKey({"[keyname=Clean]", "a,b", "b,a"}));
    const Outcome clean = RunInDir({"check", "Clean.eky"});
    EXPECT_EQ(clean.Status, 0) << clean.Err;
    EXPECT_EQ(clean.Out, "read as Windows-1252 with CR LF line ends\n");

    AddSource("Bad.eky", SourceKey({"[keyname=Bad]", "e,l", "elite,l33t", "x,", "\xE9,l", "l,x"}));
    const Outcome bad = RunInDir({"check", (dir_ / "Bad.eky").string()});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Out,
              "read as Windows-1252 with CR LF line ends\n"
              "line 3: error: pair 2 'elite,l33t' does nothing: pair 1 'e,l' comes first and "
              "takes the plain text 'e', and the coded text 'l'\n"
              "line 4: warning: pair 3 'x,' has an empty coded side: encoding deletes 'x' and "
              "decoding can't restore it\n"
              "line 5: warning: pair 4 '\xC3\xA9,l' has the same coded side as pair 1 'e,l': "
              "decoding 'l' always gives 'e'\n");

    AddSource("Header.eky", SourceKey({"[keyname=Header]"}));
    const Outcome header = RunInDir({"check", "Header.eky"});
    EXPECT_EQ(header.Status, 1);
    EXPECT_EQ(header.Out,
              "read as Windows-1252 with CR LF line ends\n"
              "error: the key holds no pairs: add lines such as a,%8f& (the plain text, a comma, "
              "the coded text)\n");
}

// 0: no error found, though warnings may be; 1: an error found; 2: nothing could be checked.
TEST_F(CliProcess, CheckTellsProblemsFromFilesItCantCheck) {
    AddSource("Leet.eky", kLeetSource);
    AddSource("Clean.eky", SourceKey({"[keyname=Clean]", "a,b", "b,a"}));
    AddSource("Nameless.eky", SourceKey({"x,y", "y,x"}));
    fs::create_directory(dir_ / "Folder.eky");
    struct Case {
        std::vector<std::string> Args;
        int Status;
        bool Reports;
    };
    const Case cases[] = {
        {{"check", "Clean.eky"}, 0, false},
        {{"check", "Leet.eky"}, 0, true},
        {{"check", "Nameless.eky"}, 1, true},
        {{"check", "Gone.eky"}, 2, false},
        {{"check", "Folder.eky"}, 2, false},
        {{"check"}, 2, false},
        {{"check", "Leet.eky", "Clean.eky"}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.back());
        const Outcome outcome = RunInDir(c.Args);
        EXPECT_EQ(outcome.Status, c.Status) << outcome.Err;
        // How the file was read (one line) and the problems are the result; anything else is
        // a reason.
        EXPECT_EQ(outcome.Out.empty(), c.Status == 2) << outcome.Out;
        EXPECT_EQ(outcome.Out.find('\n') + 1 < outcome.Out.size(), c.Reports) << outcome.Out;
        EXPECT_EQ(outcome.Err.empty(), c.Status != 2) << outcome.Err;
    }
    const Outcome noDir = Run({"--dir", (root_ / "nowhere").string(), "check", "Leet.eky"});
    EXPECT_EQ(noDir.Status, 2);
}

TEST_F(CliProcess, InputAndOutputFilesAndDashForTheStandardStreams) {
    AddCompiled("Leet.eky", kLeetSource);
    WriteFileBytes(here_ / "plain.txt", "elite tea\n");
    struct Case {
        std::vector<std::string> Args;
        std::string Input;
        // What out.txt holds before the run ("" when it doesn't exist) and after it.
        std::string Before;
        std::string Out;
        std::string After;
    };
    const Case cases[] = {
        {{"encode", "-k", "Leet", "-i", "plain.txt"}, "", "", "l33t 73a\n", ""},
        {{"encode", "-k", "Leet", "--input=plain.txt", "-o", "out.txt"}, "", "", "", "l33t 73a\n"},
        {{"encode", "-k", "Leet", "-i", "-", "-o", "-"}, "tea", "", "73a", ""},
        {{"encode", "-k", "Leet", "--output", "out.txt"}, "tea", "", "", "73a"},
        // A TEXT is written as a line, to a file too.
        {{"decode", "-k", "Leet", "-o", "out.txt", "73a"}, "", "", "", "tea\n"},
    // The input file may be the output file: the result goes to a temporary until the end.
#if !defined(_WIN32)
        // Wine refuses to replace a file that is open, even one opened to share its deletion.
        {{"encode", "-k", "Leet", "-i", "out.txt", "-o", "out.txt"}, "", "tea", "", "73a"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[4]);
        fs::remove(here_ / "out.txt");
        if (!c.Before.empty()) WriteFileBytes(here_ / "out.txt", c.Before);
        const Outcome outcome = RunInDir(c.Args, c.Input);
        EXPECT_EQ(outcome.Status, 0) << outcome.Err;
        EXPECT_EQ(outcome.Out, c.Out);
        EXPECT_EQ(ReadFileBytes(here_ / "out.txt"), c.After);
    }
    ExpectError(RunInDir({"encode", "-k", "Leet", "-i", "gone.txt"}), 1,
                "gone.txt could not be found");

#if !defined(_WIN32)
    // A new file gets the mode that any new file gets, not the temporary file's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(RunInDir({"encode", "-k", "Leet", "-o", "new.txt", "tea"}).Status, 0);
    EXPECT_EQ(fs::status(here_ / "new.txt").permissions(), fs::perms(0666 & ~mask));
#endif
}

TEST_F(CliProcess, AFailedRunLeavesTheOutputFileAsItWas) {
    AddCompiled("Leet.eky", kLeetSource);
    WriteFileBytes(here_ / "out.txt", "earlier result");
#if !defined(_WIN32)
    fs::permissions(here_ / "out.txt", fs::perms(0640));
#endif
    // Invalid UTF-8, a key that isn't there, an input that can't be read.
    for (const std::vector<std::string>& args : {
#if !defined(_WIN32)
             // An argument can't be invalid UTF-8 on Windows.
             std::vector<std::string>{"encode", "-k", "Leet", "-o", "out.txt", "ab\xFF"},
#endif
                 std::vector<std::string>{"encode", "-k", "Gone", "-o", "out.txt", "tea"}, {
                 "encode", "-k", "Leet", "-o", "out.txt", "-i", "gone.txt"
             }
         }) {
        SCOPED_TRACE(args.back());
        const Outcome outcome = RunInDir(args);
        EXPECT_EQ(outcome.Status, 1);
        EXPECT_EQ(outcome.Out, "");
        EXPECT_EQ(ReadFileBytes(here_ / "out.txt"), "earlier result");
    }
    // A success replaces it whole and keeps its mode, and no temporary file is left.
    ASSERT_EQ(RunInDir({"encode", "-k", "Leet", "-o", "out.txt", "tea"}).Status, 0);
    EXPECT_EQ(ReadFileBytes(here_ / "out.txt"), "73a\n");
#if !defined(_WIN32)
    EXPECT_EQ(fs::status(here_ / "out.txt").permissions(), fs::perms(0640));
#endif
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(here_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
}

// The text is translated and written as it is read, so invalid UTF-8 far into a long text is
// found after the front of the result went out: standard output then holds that front, and the
// message says so; a file given with --output is left as it was.
TEST_F(CliProcess, AFailureAfterTheResultBeganSaysItIsIncomplete) {
    AddCompiled("Leet.eky", kLeetSource);
    std::string text;
    while (text.size() < std::size_t{3} << 20)
        text += "elite tea\n";
    const std::string expected = [&] {
        std::string coded;
        for (std::size_t at = 0; at < text.size(); at += 10)
            coded += "l33t 73a\n";
        return coded;
    }();
    const std::string bad = text + "\xFF more";
    const Outcome streamed = RunInDir({"encode", "-k", "Leet"}, bad);
    EXPECT_EQ(streamed.Status, 1);
    EXPECT_EQ(streamed.Err, "glyphix-cli: standard input: invalid UTF-8 at byte " +
                                std::to_string(text.size()) +
                                " (the result written before it is incomplete)\n");
    EXPECT_FALSE(streamed.Out.empty());
    EXPECT_EQ(streamed.Out, expected.substr(0, streamed.Out.size()));

    WriteFileBytes(here_ / "out.txt", "earlier result");
    const Outcome toFile = RunInDir({"encode", "-k", "Leet", "-o", "out.txt"}, bad);
    ExpectError(toFile, 1, "standard input: invalid UTF-8 at byte " + std::to_string(text.size()));
    EXPECT_EQ(ReadFileBytes(here_ / "out.txt"), "earlier result");
    EXPECT_EQ(std::distance(fs::directory_iterator(here_), fs::directory_iterator()), 1);

    const Outcome whole = RunInDir({"encode", "-k", "Leet", "-o", "out.txt"}, text);
    EXPECT_EQ(whole.Status, 0) << whole.Err;
    EXPECT_EQ(ReadFileBytes(here_ / "out.txt"), expected);
}

// Links: the POSIX side's (Windows: replace_file_windows_test and scripts/windows/test_cli.sh).
#if !defined(_WIN32)
TEST_F(CliProcess, OutputThroughALinkReplacesItsTargetAndKeepsTheLink) {
    AddCompiled("Leet.eky", kLeetSource);
    fs::create_directory(root_ / "results");
    WriteFileBytes(root_ / "results" / "coded.txt", "old");
    fs::create_symlink(root_ / "results" / "coded.txt", here_ / "link.txt");
    ASSERT_EQ(RunInDir({"encode", "-k", "Leet", "-o", "link.txt", "tea"}).Status, 0);
    EXPECT_TRUE(fs::is_symlink(here_ / "link.txt"));
    EXPECT_EQ(ReadFileBytes(root_ / "results" / "coded.txt"), "73a\n");
}
#endif

// /dev/stdout, /dev/fd and /proc are the POSIX side's.
#if !defined(_WIN32)
// The shell's output file already holds a line: -o /dev/stdout adds to it, where replacing the
// file that the link leads to would lose the line.
TEST_F(CliProcess, OutputToTheProgramsOwnStandardOutputAddsToIt) {
    AddCompiled("Leet.eky", kLeetSource);
    const fs::path outPath = root_ / "shell-out";
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        const std::optional<int> status =
            RunProcess({"sh", "-c", R"(echo before; exec "$0" -d "$1" encode -k Leet -o "$2" tea)",
                        GLYPHIX_CLI_PATH, dir_.string(), name},
                       "/dev/null", outPath, root_ / "shell-err", {}, here_);
        EXPECT_EQ(status, 0) << ReadFileBytes(root_ / "shell-err");
        EXPECT_EQ(ReadFileBytes(outPath), "before\n73a\n");
        EXPECT_TRUE(fs::is_regular_file(outPath));
    }
}
#endif

// Windows takes no line break in a file name.
#if !defined(_WIN32)
TEST_F(CliProcess, NamesAreListedOneALineAndFeedBackToKey) {
    AddCompiled("Leet.eky", SourceKey({"[keyname=Leet]", "[version=2]", "e,3"}));
    // A tab and a line feed in a key name: a lone LF doesn't end a source key's line.
    AddCompiled("Tab.eky", SourceKey({"[keyname=Tab\tKey]", "e,T"}));
    AddCompiled("Line.eky", SourceKey({"[keyname=Two\nLines]", "e,L"}));
    AddSource("Src.eky", SourceKey({"[keyname=Caf\xE9]", "[version=1]", "e,C"}));

    const Outcome listed = RunInDir({"list"});
    EXPECT_EQ(listed.Out, "Leet v2\tLeet.dek\nTwo\\nLines\tLine.dek\nTab\\tKey\tTab.dek\n");
    const Outcome names = RunInDir({"list", "--names"});
    EXPECT_EQ(names.Status, 0) << names.Err;
    EXPECT_EQ(names.Out, "Leet\nTwo\\nLines\nTab\\tKey\n");
    EXPECT_EQ(RunInDir({"sources", "--names"}).Out, "Leet\nTwo\\nLines\nCaf\xC3\xA9\nTab\\tKey\n");

    // Every name as --names printed it picks its key; so does a name typed as it is.
    std::string coded;
    std::size_t start = 0;
    for (std::size_t end; (end = names.Out.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const Outcome encoded =
            RunInDir({"encode", "-k", names.Out.substr(start, end - start), "e"});
        EXPECT_EQ(encoded.Status, 0) << encoded.Err;
        coded += encoded.Out;
    }
    EXPECT_EQ(coded, "3\nL\nT\n");
    EXPECT_EQ(RunInDir({"encode", "-k", "Tab\tKey", "e"}).Out, "T\n");

    // A file name with a line feed doesn't break the listing either.
    AddCompiled("new\nline.eky", SourceKey({"[keyname=Odd]", "e,O"}));
    EXPECT_NE(RunInDir({"list"}).Out.find("Odd\tnew\\nline.dek\n"), std::string::npos);
}
#endif

// Peak memory is read with wait4.
#if !defined(_WIN32)
// Ten million pairs in 40 MB: the reader keeps no more pairs than a key can hold, so compile
// and check refuse the file for its count while holding little more than its bytes.
TEST_F(CliProcess, TenMillionPairsAreRefusedWithinAHundredMegabytes) {
    {
        std::string bytes = "[keyname=Huge]\n";
        bytes.reserve(40'000'100);
        for (std::size_t i = 0; i < 10'000'000; ++i)
            bytes += "a,b\n";
        AddSource("Huge.eky", bytes);
    }
    const Outcome compiled = RunInDir({"compile", "Huge.eky"});
    EXPECT_EQ(compiled.Status, 1);
    EXPECT_EQ(compiled.Err,
              "glyphix-cli: Huge.eky has 10,000,000 pairs, too many to compile: a key holds at "
              "most 32,768 pairs.\n");
    const Outcome checked = RunInDir({"check", "Huge.eky"});
    EXPECT_EQ(checked.Status, 1) << checked.Err;
    EXPECT_TRUE(checked.Out.starts_with(
        "read as Windows-1252 with LF line ends\n"
        "line 32770: error: the key has 10,000,000 pairs, too many to compile: a key holds at "
        "most 32,768 pairs\n"))
        << checked.Out.substr(0, 300);
#if defined(__SANITIZE_ADDRESS__)
    std::cout << "peak resident memory not compared: AddressSanitizer keeps its own\n";
#else
    EXPECT_LT(compiled.PeakResidentKb, 100 * 1024);
    EXPECT_LT(checked.PeakResidentKb, 100 * 1024);
#endif
    std::cout << "peak resident memory: compile " << compiled.PeakResidentKb / 1024
              << " MiB, check " << checked.PeakResidentKb / 1024 << " MiB\n";
}
#endif

// Names as 8-bit bytes on the command line: Windows' arguments are UTF-16.
#if !defined(_WIN32)
// Names in any script are listed, and picked by --key, as written; with --raw a character that
// Windows-1252 lacks is written as an escape, which --key takes back.
TEST_F(CliProcess, NamesInAnyScriptAreListedAndPickedAsWritten) {
    const struct {
        const char* File;
        std::string Name;
        std::string Raw;
    } keys[] = {
        {"a.eky", "Caf\xC3\xA9", "Caf\xE9"},
        {"b.eky", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",
         R"(\u0420\u0443\u0441\u0441\u043A\u0438\u0439)"},
        {"c.eky", "\xCE\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xE1\x9A\xA0",
         R"(\u03A9 \u6F22\u5B57 \u16A0)"},
        {"d.eky", "Emoji \xF0\x9F\x98\x80 \xE2\x82\xAC", "Emoji \\U0001F600 \x80"},
    };
    std::string listed;
    std::string raw;
    for (const auto& key : keys) {
        // Saved as UTF-8 with LF line ends, as a Linux editor saves it.
        AddCompiled(key.File,
                    "[keyname=" + key.Name + "]\n[version=\xE2\x85\xA1]\ne," + key.File + "\n");
        listed += key.Name + " v\xE2\x85\xA1\t" + std::string(key.File, 1) + ".dek\n";
        raw += key.Raw + "\n";
    }
    EXPECT_EQ(RunInDir({"list"}).Out, listed);
    EXPECT_EQ(RunInDir({"--raw", "list", "--names"}).Out, raw);
    EXPECT_EQ(RunInDir({"--raw", "sources", "--names"}).Out, raw);
    for (const auto& key : keys) {
        SCOPED_TRACE(key.File);
        const std::string expected = std::string(key.File) + "\n";
        EXPECT_EQ(RunInDir({"encode", "-k", key.Name, "e"}).Out, expected);
        EXPECT_EQ(RunInDir({"--raw", "encode", "-k", key.Raw, "e"}).Out, expected);
    }
    EXPECT_EQ(RunInDir({"encode", "-k", "\xD0\xA0", "e"}).Status, 1);
}
#endif

// ulimit and a shell pipeline.
#if !defined(_WIN32)
// Endless input that can't be cut (every character of it in a search text) is held until it
// can, and under a cap on the address space runs out of memory while it is read.
TEST_F(CliProcess, RunningOutOfMemoryIsReportedAndLeavesTheOutputFileAlone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the cap leaves";
#else
    AddCompiled("Leet.eky", kLeetSource);
    WriteFileBytes(here_ / "out.txt", "earlier");
    const std::optional<int> status = RunProcess(
        {"sh", "-c",
         R"(ulimit -v 400000 && tr '\0' e < /dev/zero | "$0" -d "$1" encode -k Leet -o out.txt)",
         GLYPHIX_CLI_PATH, dir_.string()},
        "/dev/null", root_ / "oom-out", root_ / "oom-err", {}, here_);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadFileBytes(root_ / "oom-err"),
              "glyphix-cli: not enough memory to finish the command\n");
    EXPECT_EQ(ReadFileBytes(root_ / "oom-out"), "");
    EXPECT_EQ(ReadFileBytes(here_ / "out.txt"), "earlier");
    EXPECT_EQ(std::distance(fs::directory_iterator(here_), fs::directory_iterator()), 1);
#endif
}
#endif

// ulimit and a shell pipeline.
#if !defined(_WIN32)
// A text of 512 MB, made on the fly and piped through a key of 100 pairs under a cap of 128 MB
// on the address space, comes out as the whole text's translation would. The text is one line
// over and over, and the line's translation repeated gives the whole text's, as three lines
// show; so the checksums of the streamed result and of the line's result repeated must agree.
TEST_F(CliProcess, ATextFarLargerThanTheMemoryItMayUseStreamsThrough) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the cap leaves";
#else
    const std::string words =
        "the and of to in that is was he for it with as his on be at by had not are but from "
        "or have an they which one you were her all she there would their we him been has when "
        "who will more no if out so said what up its about into than them can only other new "
        "some could time these two may then do first any my now such like our over man me even "
        "most made after also did many before must through back years where much your way well "
        "down should because each";
    std::vector<std::string> lines = {"[keyname=Hundred]"};
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = words.find(' ', start);
        const std::string word = words.substr(start, end - start);
        lines.push_back(word + ",#" + std::to_string(lines.size()) +
                        std::string(word.rbegin(), word.rend()));
    }
    ASSERT_EQ(lines.size(), 101u);
    AddCompiled("Hundred.eky", SourceKey(lines));

    const std::string line =
        "The old man and the sea: it was the best of times, it was the worst of times; we had "
        "everything before us, and then some.";
    const Outcome coded = RunInDir({"encode", "-k", "Hundred", line});
    ASSERT_EQ(coded.Status, 0) << coded.Err;
    const std::string codedLine = coded.Out.substr(0, coded.Out.size() - 1);
    EXPECT_EQ(RunInDir({"encode", "-k", "Hundred"}, line + "\n" + line + "\n" + line + "\n").Out,
              coded.Out + coded.Out + coded.Out);

    const std::size_t count = (std::size_t{512} << 20) / (line.size() + 1);
    const std::string script =
        R"(ulimit -v 131072 && yes "$2" | head -n "$4" | "$0" -d "$1" encode -k Hundred | )"
        R"(sha256sum && yes "$3" | head -n "$4" | sha256sum)";
    const std::optional<int> status =
        RunProcess({"sh", "-c", script, GLYPHIX_CLI_PATH, dir_.string(), line, codedLine,
                    std::to_string(count)},
                   "/dev/null", root_ / "big-out", root_ / "big-err", {}, here_);
    EXPECT_EQ(status, 0) << ReadFileBytes(root_ / "big-err");
    const std::string sums = ReadFileBytes(root_ / "big-out");
    ASSERT_EQ(sums.size(), 2 * sums.find('\n') + 2) << sums;
    EXPECT_EQ(sums.substr(0, sums.size() / 2), sums.substr(sums.size() / 2));
#endif
}
#endif

// As a Linux editor saves a key: UTF-8, LF line ends.
TEST_F(CliProcess, KeysSavedAsUtf8WithLfLineEndsCheckAndCompile) {
    AddSource("Linux.eky",
              "[keyname=Caf\xC3\xA9]\n[version=1]\n\xC3\xA9lite,l33t\nno comma here\n ,x\n");
    const Outcome checked = RunInDir({"check", "Linux.eky"});
    EXPECT_EQ(checked.Status, 1) << checked.Err;
    EXPECT_EQ(checked.Out,
              "read as UTF-8 with LF line ends\n"
              "line 5: error: nothing stands before the comma, so the line is no pair\n"
              "line 4: warning: the line is neither a header line nor a pair: it has no comma\n");

    const Outcome compiled = RunInDir({"compile", "Linux.eky"});
    EXPECT_EQ(compiled.Status, 0) << compiled.Err;
    EXPECT_EQ(RunInDir({"list"}).Out, "Caf\xC3\xA9 v1\tLinux.dek\n");
    EXPECT_EQ(RunInDir({"encode", "--key", "Caf\xC3\xA9", "\xC3\xA9lite"}).Out, "l33t\n");

    // Russian: 'a' as U+0430, then 'zh' as U+0436, checked, compiled and used both ways; --raw
    // can't write its Cyrillic letters and says so.
    const std::string russian = (dir_ / "Russian.eky").string();
    AddSource("Russian.eky", "[keyname=Russian]\n\xD0\xB0,a\n\xD0\xB6,zh\n");
    const Outcome checkedRussian = RunInDir({"check", russian});
    // Only warnings: Latin letters stand for Cyrillic ones, which ordinary text may hold too.
    EXPECT_EQ(checkedRussian.Status, 0) << checkedRussian.Out;
    EXPECT_TRUE(checkedRussian.Out.starts_with("read as UTF-8 with LF line ends\n"));
    EXPECT_EQ(checkedRussian.Out.find("error"), std::string::npos) << checkedRussian.Out;
    const Outcome compiledRussian = RunInDir({"compile", "Russian.eky"});
    EXPECT_EQ(compiledRussian.Status, 0) << compiledRussian.Err;
    EXPECT_EQ(RunInDir({"encode", "-k", "Russian", "\xD0\xB6\xD0\xB0\xD0\xB1\xF0\x9F\x98\x80"}).Out,
              "zha\xD0\xB1\xF0\x9F\x98\x80\n");
    EXPECT_EQ(RunInDir({"decode", "-k", "Russian", "zha"}).Out, "\xD0\xB6\xD0\xB0\n");
    const Outcome raw = RunInDir({"--raw", "decode", "-k", "Russian", "zha"});
    EXPECT_EQ(raw.Status, 1);
    EXPECT_EQ(raw.Err,
              "glyphix-cli: --raw reads and writes Windows-1252 bytes, but this key holds "
              "characters outside Windows-1252; translate without --raw, in UTF-8\n");
}

// A Cyrillic key on standard input longer than one read: the encoded text is plain ASCII, which
// must still be decoded with the key's Cyrillic letters, and an emoji between comes through.
TEST_F(CliProcess, CyrillicKeyRoundTripsThroughStandardInputInManyReads) {
    AddCompiled("Russian.eky", "[keyname=Russian]\n\xD0\xB0,a\n\xD0\xB6,zh\n");
    std::string plain;
    std::string coded;
    for (int i = 0; i < 120000; ++i) {
        plain += "\xD0\xB6\xD0\xB0\xD0\xB6 \xD0\xB0\xD0\xB6, ";
        coded += "zhazh azh, ";
        if (i == 60000) {
            plain += "\xF0\x9F\x98\x80\n";
            coded += "\xF0\x9F\x98\x80\n";
        }
    }
    const Outcome encoded = RunInDir({"encode", "-k", "Russian"}, plain);
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    EXPECT_TRUE(encoded.Out == coded) << encoded.Out.substr(0, 80);
    const Outcome decoded = RunInDir({"decode", "-k", "Russian"}, coded);
    EXPECT_EQ(decoded.Status, 0) << decoded.Err;
    EXPECT_TRUE(decoded.Out == plain) << decoded.Out.substr(0, 80);
}

// The build copies the samples next to glyphix-cli and compiles them there.
TEST_F(CliProcess, BuildPutsTheCompiledSamplesNextToTheProgram) {
    if (std::string(GLYPHIX_LAYOUT) == "system") {
        GTEST_SKIP() << "a build of the system layout keeps its keys in the user's own folder";
    }
    EXPECT_TRUE(fs::is_regular_file(fs::path(GLYPHIX_PROGRAM_DIR) / "Leet.eky"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(GLYPHIX_PROGRAM_DIR) / "Leet.dek"));
    // Without --dir, glyphix-cli uses its own directory.
    const Outcome encoded = Run({"encode", "--key", "Leet", "elite tea"});
    EXPECT_EQ(encoded.Status, 0) << encoded.Err;
    EXPECT_EQ(encoded.Out, "l33t 73a\n");
    const Outcome checked = Run({"check", "Leet.eky"});
    EXPECT_EQ(checked.Status, 0) << checked.Out << checked.Err;
    // The sample in another script, saved as UTF-8: runes have no case, so decoding gives
    // lower case.
    const Outcome runes = Run({"encode", "--key", "Elder Futhark", "The king, quiz of waxy NG"});
    EXPECT_EQ(runes.Out, "ᚦᛖ ᚲᛁᛜ, ᛩᚢᛁᛉ ᛟᚠ ᚹᚨᛪᛦ ᛜ\n") << runes.Err;
    const Outcome letters = Run({"decode", "--key", "Elder Futhark", "ᚦᛖ ᚲᛁᛜ, ᛩᚢᛁᛉ ᛟᚠ ᚹᚨᛪᛦ ᛜ"});
    EXPECT_EQ(letters.Out, "the king, quiz of waxy ng\n") << letters.Err;
}

}  // namespace
