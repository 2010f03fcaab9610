// Runs the built glyphix-cli as a process on temporary directories and checks what it writes to
// its standard streams, its exit status and the files it leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    CliProcess() : TempKeyDirectoryTest("glyphix-cli-test") {}

    // Runs glyphix-cli with args and the given standard input; standard output goes to
    // stdoutPath when one is given.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
                const fs::path& stdoutPath = {}) {
        const fs::path inPath = root_ / "stdin";
        const fs::path outPath = stdoutPath.empty() ? root_ / "stdout" : stdoutPath;
        const fs::path errPath = root_ / "stderr";
        WriteBytes(inPath, input);

        std::vector<std::string> argv{GLYPHIX_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome outcome;
        const std::optional<int> status = RunProcess(argv, inPath, outPath, errPath);
        if (!status) {
            ADD_FAILURE() << "can't start " << GLYPHIX_CLI_PATH;
            return outcome;
        }
        outcome.status = *status;
        if (stdoutPath.empty()) outcome.out = ReadBytes(outPath);
        outcome.err = ReadBytes(errPath);
        return outcome;
    }

    // Runs glyphix-cli on the temporary key directory.
    Outcome RunInDir(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"--dir", dir_.string()});
        return Run(args, input);
    }

    void AddSource(const std::string& name, const std::string& text) {
        WriteBytes(dir_ / name, text);
    }

    // Writes a source key and compiles it with glyphix-cli.
    void AddCompiled(const std::string& name, const std::string& text) {
        AddSource(name, text);
        const Outcome compiled = RunInDir({"compile", name});
        ASSERT_EQ(compiled.status, 0) << compiled.err;
    }
};

void ExpectError(const Outcome& outcome, int status, const std::string& errorLine) {
    EXPECT_EQ(outcome.status, status);
    EXPECT_EQ(outcome.err, "glyphix-cli: " + errorLine + "\n");
    EXPECT_EQ(outcome.out, "");
}

TEST_F(CliProcess, ListShowsTheMainWindowsEntriesInItsOrder) {
    AddCompiled("My Key.eky", SourceKey({"[keyname=My Key]", "[version=1.0]", "a,1"}));
    AddCompiled("leet.eky", kLeetSource);
    // "Café" in the 8-bit set: é is the byte 0xE9.
    AddCompiled("cafe.eky", SourceKey({"[keyname=Caf\xE9]", "a,1"}));
    // Left out as the main window leaves them out: damaged, and not a compiled key's name.
    WriteBytes(dir_ / "Broken.dek", "\x01\x00");
    WriteBytes(dir_ / "Leet.dek.bak", ReadBytes(dir_ / "leet.dek"));

    const Outcome listed = RunInDir({"list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Caf\xC3\xA9\tcafe.dek\nLeet\tleet.dek\nMy Key v1.0\tMy Key.dek\n");
    EXPECT_EQ(listed.err, "");

    const Outcome raw = RunInDir({"list", "--raw"});
    EXPECT_EQ(raw.out, "Caf\xE9\tcafe.dek\nLeet\tleet.dek\nMy Key v1.0\tMy Key.dek\n");
}

TEST_F(CliProcess, SourcesShowsTheCompileWindowsEntries) {
    AddSource("My Key.eky", SourceKey({"[keyname=My Key]", "[version=1.0]", "a,1"}));
    AddSource("geeky", kLeetSource);
    AddSource("Nameless.eky", SourceKey({"a,1"}));
    AddSource(".Hidden.eky", kLeetSource);

    const Outcome listed = RunInDir({"sources"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "Leet\tgeeky\nMy Key  v1.0\tMy Key.eky\n");

    fs::remove_all(dir_);
    fs::create_directory(dir_);
    const Outcome empty = RunInDir({"sources"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST_F(CliProcess, CompileWritesTheKeyAndPrintsTheWindowsMessage) {
    AddSource("Leet.v2.eky", kLeetSource);
    const Outcome byName = RunInDir({"compile", "Leet.v2.eky"});
    EXPECT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byName.out, "Key Created: Leet.dek\n");
    EXPECT_TRUE(fs::exists(dir_ / "Leet.dek"));

    // A path is used as it is, and the compiled key goes beside it, not into --dir.
    fs::create_directory(root_ / "other");
    WriteBytes(root_ / "other" / "Shift.eky", SourceKey({"[keyname=Shift]", "a,b"}));
    const Outcome byPath = RunInDir({"compile", (root_ / "other" / "Shift.eky").string()});
    EXPECT_EQ(byPath.status, 0) << byPath.err;
    EXPECT_EQ(byPath.out, "Key Created: Shift.dek\n");
    EXPECT_TRUE(fs::exists(root_ / "other" / "Shift.dek"));
    EXPECT_FALSE(fs::exists(dir_ / "Shift.dek"));

    const Outcome encoded =
        Run({"encode", "--file", (root_ / "other" / "Shift.dek").string(), "a"});
    EXPECT_EQ(encoded.out, "b\n");
}

TEST_F(CliProcess, CompileAllCompilesEverySourceInListOrder) {
    AddSource("b.eky", SourceKey({"[keyname=B]", "b,2"}));
    AddSource("A.eky", SourceKey({"[keyname=A]", "a,1"}));
    AddSource("none.eky", SourceKey({"a,1"}));

    const Outcome compiled = RunInDir({"compile", "--all"});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.out, "Key Created: A.dek\nKey Created: b.dek\n");
    EXPECT_EQ(RunInDir({"list"}).out, "A\tA.dek\nB\tb.dek\n");
    EXPECT_FALSE(fs::exists(dir_ / "none.dek"));
}

TEST_F(CliProcess, CompileRefusesFilesItCantListBeforeCompilingAny) {
    AddSource("Leet.eky", kLeetSource);
    AddSource("Nameless.eky", SourceKey({"a,1"}));
    AddSource("notes.txt", kLeetSource);
    fs::create_directory(dir_ / "folder.eky");
    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"missing.eky", "missing.eky could not be found"},
        {"Nameless.eky", "Nameless.eky has no key name: add a line such as [keyname=My Key]"},
        {"notes.txt", "notes.txt is not a source key: its name doesn't end in .eky"},
        {"folder.eky", "folder.eky is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Leet.eky comes first and is fine, but nothing is compiled while a later FILE is wrong.
        ExpectError(RunInDir({"compile", "Leet.eky", c.file}), 1, c.error);
        EXPECT_FALSE(fs::exists(dir_ / "Leet.dek"));
    }
}

TEST_F(CliProcess, CompileReportsAKeyThatWasntWritten) {
    AddSource("Empty.eky", SourceKey({"[keyname=Empty]", "[version=1]"}));
    const Outcome empty = RunInDir({"compile", "Empty.eky"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.out, "No data found in .eky file\n");
    EXPECT_EQ(empty.err, "glyphix-cli: Empty.eky was not compiled\n");
    EXPECT_FALSE(fs::exists(dir_ / "Empty.dek"));

    // Tests run as root, whom file modes don't stop, so a directory stands where the compiled
    // key would be written.
    AddSource("Leet.eky", kLeetSource);
    fs::create_directory(dir_ / "Leet.dek");
    const Outcome blocked = RunInDir({"compile", "Leet.eky"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.out.find("Leet.dek"), std::string::npos) << blocked.out;
    EXPECT_EQ(blocked.out.find("Key Created"), std::string::npos) << blocked.out;
    EXPECT_EQ(std::count(blocked.out.begin(), blocked.out.end(), '\n'), 1) << blocked.out;
    EXPECT_EQ(blocked.err, "glyphix-cli: Leet.eky was not compiled\n");
}

TEST_F(CliProcess, EncodesAndDecodesTextArguments) {
    AddCompiled("Leet.eky", kLeetSource);
    const std::string keyFile = (dir_ / "Leet.dek").string();
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"encode", "--key", "Leet", "elite tea"}, "l33t 73a\n"},
        {{"decode", "--key", "Leet", "l33t 73a"}, "elite tea\n"},
        {{"encode", "--file", keyFile, "eliteelite"}, "l33t3li73\n"},
        {{"decode", "l33t 73a", "--key=Leet"}, "elite tea\n"},
        {{"encode", "--key", "Leet", ""}, "\n"},
        {{"encode", "--key", "Leet", "--", "-elite-"}, "-l33t-\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunInDir(c.args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args.back();
    }
}

TEST_F(CliProcess, TranslatesStandardInputExactly) {
    AddCompiled("Leet.eky", kLeetSource);
    // No line end is added, and a lone LF, CR LF and a NUL byte stay as they are.
    const std::string input = std::string("elite\nte\r\na\0t", 13);
    const Outcome encoded = RunInDir({"encode", "--key", "Leet"}, input);
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.out, std::string("l33t\n73\r\na\0"
                                       "7",
                                       12));
    const Outcome decoded = RunInDir({"decode", "--key", "Leet"}, encoded.out);
    EXPECT_EQ(decoded.out, input);

    const Outcome empty = RunInDir({"encode", "--key", "Leet"}, "");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST_F(CliProcess, CharactersOutsideTheKeysSetPassThrough) {
    AddCompiled("Leet.eky", kLeetSource);
    // An emoji (four bytes of UTF-8, a surrogate pair in UTF-16) and a CJK character.
    const std::string text = "elite \xF0\x9F\x98\x80 tea \xE4\xB8\xAD";
    const std::string coded = "l33t \xF0\x9F\x98\x80 73a \xE4\xB8\xAD";
    EXPECT_EQ(RunInDir({"encode", "--key", "Leet", text}).out, coded + "\n");
    EXPECT_EQ(RunInDir({"encode", "--key", "Leet"}, text).out, coded);
    EXPECT_EQ(RunInDir({"decode", "--key", "Leet"}, coded).out, text);
}

TEST_F(CliProcess, RawReadsAndWritesEightBitBytes) {
    // é is 0xE9 in the 8-bit set and C3 A9 in UTF-8; the key maps it to '#'.
    AddCompiled("Accent.eky", SourceKey({"[keyname=Accent]", "\xE9,#", "\x80,E"}));
    EXPECT_EQ(RunInDir({"encode", "--key", "Accent", "--raw"}, "caf\xE9 \x80").out, "caf# E");
    EXPECT_EQ(RunInDir({"decode", "--key", "Accent", "--raw"}, "caf# E").out, "caf\xE9 \x80");
    // Without --raw the same key works on UTF-8: é, and the euro sign that 0x80 stands for.
    EXPECT_EQ(RunInDir({"encode", "--key", "Accent"}, "caf\xC3\xA9 \xE2\x82\xAC").out, "caf# E");
    EXPECT_EQ(RunInDir({"decode", "--key", "Accent"}, "caf# E").out, "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(CliProcess, InvalidUtf8IsRefusedWithItsByteOffset) {
    AddCompiled("Leet.eky", kLeetSource);
    ExpectError(RunInDir({"encode", "--key", "Leet"}, "elite\xFFtea"), 1,
                "standard input: invalid UTF-8 at byte 5");
    ExpectError(RunInDir({"decode", "--key", "Leet", "ab\xC3"}), 1,
                "TEXT: invalid UTF-8 at byte 2");
    // The same bytes are fine as 8-bit text.
    EXPECT_EQ(RunInDir({"encode", "--raw", "--key", "Leet"}, "elite\xFFtea").out,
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
    EXPECT_EQ(RunInDir({"encode", "--file", (dir_ / "Twin.dek").string(), "a"}).out, "2\n");
    AddCompiled("Third.eky", SourceKey({"[keyname=Twin]", "a,3"}));
    ExpectError(RunInDir({"encode", "--key", "Twin", "a"}), 1,
                "the compiled keys Other.dek, Third.dek and Twin.dek in " + dirText +
                    " are all named 'Twin'; choose one with --file");

    // A key file cut short inside its pairs, chosen by path.
    const std::string whole = ReadBytes(dir_ / "Leet.dek");
    WriteBytes(dir_ / "Cut.dek", whole.substr(0, whole.size() - 3));
    const Outcome cut = RunInDir({"encode", "--file", (dir_ / "Cut.dek").string(), "x"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    EXPECT_TRUE(
        cut.err.starts_with("glyphix-cli: " + (dir_ / "Cut.dek").string() + " is damaged: "))
        << cut.err;
    EXPECT_EQ(std::count(cut.err.begin(), cut.err.end(), '\n'), 1) << cut.err;

    const Outcome missing = RunInDir({"encode", "--file", (dir_ / "Gone.dek").string(), "x"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Gone.dek"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

TEST_F(CliProcess, AWriteErrorIsReported) {
    AddCompiled("Leet.eky", kLeetSource);
    // /dev/full takes the bytes into the stream's buffer and fails them on flush.
    const Outcome full =
        Run({"--dir", dir_.string(), "encode", "--key", "Leet", "elite"}, "", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "glyphix-cli: can't write standard output: No space left on device\n");
}

TEST_F(CliProcess, UsageErrorsExitWithTwoAndPointToHelp) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"frobnicate"}, {"encode", "x"}, {"list", "--bogus"}}) {
        const Outcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_TRUE(outcome.err.starts_with("glyphix-cli: ")) << outcome.err;
        EXPECT_TRUE(outcome.err.ends_with(" (see 'glyphix-cli --help')\n")) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    ExpectError(Run({"--dir", (root_ / "nowhere").string(), "list"}), 1,
                (root_ / "nowhere").string() + " could not be found");
}

TEST_F(CliProcess, HelpIsAManualPageAndVersionIsOneLine) {
    const Outcome help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    std::size_t position = 0;
    for (const char* section : {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "COMMANDS\n", "OPTIONS\n",
                                "EXIT STATUS\n", "EXAMPLES\n", "FILES\n"}) {
        const std::size_t found = help.out.find(section, position);
        ASSERT_NE(found, std::string::npos) << section << " missing or out of order";
        position = found;
    }
    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "glyphix-cli 0.6\n");
}

TEST_F(CliProcess, CheckReportsProblemsOneLineEach) {
    AddSource("Leet.eky", kLeetSource);
    const Outcome clean = RunInDir({"check", "Leet.eky"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "");

    AddSource("Bad.eky", SourceKey({"[keyname=Bad]", "e,3", "elite,l33t", "x,", "\xE9,3"}));
    const Outcome bad = RunInDir({"check", (dir_ / "Bad.eky").string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out,
              "pair 2 'elite,l33t' never encodes: pair 1 'e,3' comes first and replaces 'e' "
              "inside 'elite'\n"
              "pair 2 'elite,l33t' doesn't decode: pair 1 'e,3' comes first and decodes the '3' "
              "inside 'l33t'\n"
              "pair 3 'x,' has an empty coded side: encoding deletes 'x' and decoding can't "
              "restore it\n"
              "pair 4 '\xC3\xA9,3' has the same coded side as pair 1 'e,3': decoding '3' always "
              "gives 'e'\n");

    AddSource("Header.eky", SourceKey({"[keyname=Header]"}));
    ExpectError(RunInDir({"check", "Header.eky"}), 1, "Header.eky holds no pairs");
    ExpectError(RunInDir({"check", "Gone.eky"}), 1, "Gone.eky could not be found");
}

// The build copies the samples next to glyphix-cli and compiles them there.
TEST_F(CliProcess, BuildPutsTheCompiledSamplesNextToTheProgram) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(GLYPHIX_PROGRAM_DIR) / "Leet.eky"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(GLYPHIX_PROGRAM_DIR) / "Leet.dek"));
    // Without --dir, glyphix-cli uses its own directory.
    const Outcome encoded = Run({"encode", "--key", "Leet", "elite tea"});
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    EXPECT_EQ(encoded.out, "l33t 73a\n");
    const Outcome checked = Run({"check", "Leet.eky"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
