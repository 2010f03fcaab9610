// glyphix-cli gallery and gallery add, run as a process from another directory on a temporary key
// folder, with the gallery that the build lays out beside the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the gallery commands as a user would and checks their exit status, exact messages and
// effect on the key folder. Run puts the program's path and --dir before a test's arguments and
// gathers the status and both outputs into an Outcome. The calls within a test share one key
// folder, so their order matters: a key that one call adds or compiles is what a later encode
// finds by name.
class CliGallery : public TempKeyDirectoryTest {
protected:
    CliGallery() : TempKeyDirectoryTest("cli-gallery-test") {}

    Outcome Run(const std::vector<std::string>& args) {
        std::vector<std::string> argv{GLYPHIX_CLI_PATH, "--dir", dir_.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome outcome;
        const std::optional<int> status =
            RunProcess(argv, root_ / "stdin", root_ / "stdout", root_ / "stderr", {}, root_);
        // A fatal assertion can't be used in a function that returns a value, so a failed start is
        // recorded and the test goes on with an Outcome that holds no output.
        if (!status) {
            ADD_FAILURE() << "can't start " << GLYPHIX_CLI_PATH;
            return outcome;
        }
        outcome.Status = *status;
        outcome.Out = ReadFileBytes(root_ / "stdout");
        outcome.Err = ReadFileBytes(root_ / "stderr");
        return outcome;
    }

    void SetUp() override {
        // A fatal failure in the base SetUp returns only from there; this check stops here too,
        // before a write into a folder that may not exist.
        ASSERT_NO_FATAL_FAILURE(TempKeyDirectoryTest::SetUp());
        WriteFileBytes(root_ / "stdin", "");
    }
};

TEST_F(CliGallery, ListsEachKeyWithItsDescription) {
    const Outcome listed = Run({"gallery"});
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    // The leading line end ties the name to the start of a line, so some other line has to come
    // before it.
    EXPECT_NE(listed.Out.find("\nAtbash\tEach letter becomes its mirror in the alphabet"),
              std::string::npos)
        << listed.Out;
    const Outcome names = Run({"gallery", "--names"});
    EXPECT_NE(names.Out.find("\nAtbash\n"), std::string::npos) << names.Out;
    EXPECT_EQ(names.Out.find('\t'), std::string::npos) << names.Out;
}

TEST_F(CliGallery, AddCompilesIntoTheKeyFolderAndNeverReplacesAKeyOfTheUsers) {
    // The name is matched whatever its case, and the second key's files are named Cyrillic, not
    // after its full key name.
    Outcome added = Run({"gallery", "add", "atbash", "Cyrillic to Latin (ISO 9)"});
    EXPECT_EQ(added.Status, 0) << added.Err;
    EXPECT_EQ(added.Out,
              "Added Atbash to the key folder as Atbash.eky, compiled into Atbash.dek.\n"
              "Added Cyrillic to Latin (ISO 9) to the key folder as Cyrillic.eky, compiled into "
              "Cyrillic.dek.\n");
    const Outcome encoded = Run({"encode", "-k", "Cyrillic to Latin (ISO 9)", "Щука"});
    EXPECT_EQ(encoded.Out, "Ŝuka\n");

    // Puts the user's own pair in place of the source just added, so that a replacement would show
    // in the bytes compared below.
    WriteFileBytes(dir_ / "Atbash.eky", "[keyname=Atbash]\nmine,yours\n");
    const Outcome clash = Run({"gallery", "add", "Atbash"});
    EXPECT_EQ(clash.Status, 1);
    EXPECT_EQ(clash.Err,
              "glyphix-cli: The key folder already holds a key named 'Atbash' (Atbash.eky), which "
              "stays as it is. The gallery's key can be added under another name, such as "
              "'Atbash 2'. Add it with --as 'Atbash 2', or another name.\n");
    EXPECT_EQ(ReadFileBytes(dir_ / "Atbash.eky"), "[keyname=Atbash]\nmine,yours\n");

    added = Run({"gallery", "add", "Atbash", "--as", "Mirror"});
    EXPECT_EQ(added.Status, 0) << added.Err;
    // Letters are mirrored, not their order: w gives d, i gives r, z gives a.
    EXPECT_EQ(Run({"encode", "-k", "Mirror", "wizard"}).Out, "draziw\n");
}

// check and compile know the quoted sides of a gallery key, as of any key.
TEST_F(CliGallery, CheckAndCompileReadQuotedSides) {
    const fs::path morse = fs::path(GLYPHIX_CLI_PATH).parent_path() / "gallery" / "Morse.eky";
    const Outcome checked = Run({"check", morse.string()});
    EXPECT_EQ(checked.Status, 0) << checked.Out;
    EXPECT_TRUE(checked.Out.starts_with(
        "read as Windows-1252 with LF line ends, sides in quotes kept as they stand from line "
        "5\n"))
        << checked.Out;
    EXPECT_EQ(checked.Out.find("error:"), std::string::npos) << checked.Out;
    EXPECT_EQ(Run({"compile", morse.string()}).Status, 0);
    // Each letter's code ends in a space and the space between words becomes "/ ", hence the space
    // before the line end.
    EXPECT_EQ(Run({"encode", "-k", "Morse Code", "SOS SOS"}).Out, "... --- ... / ... --- ... \n");
    // Morse has no case, so the capitals come back small.
    EXPECT_EQ(Run({"decode", "-k", "Morse Code", "... --- ... / ... --- ... "}).Out, "sos sos\n");
}

TEST_F(CliGallery, MistakesAddNothing) {
    // Atbash is valid and comes first, yet one unknown name keeps it from being added.
    const Outcome unknown = Run({"gallery", "add", "Atbash", "Klingon"});
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_EQ(unknown.Err,
              "glyphix-cli: the gallery has no key named 'Klingon': glyphix-cli gallery lists "
              "them\n");
    EXPECT_FALSE(fs::exists(dir_ / "Atbash.eky"));
    // Misused arguments give status 2, where an unknown key gives 1. The first element spells out
    // its type because the bare braces after it can't be deduced.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"gallery", "add"},
                                                 {"gallery", "remove", "Atbash"},
                                                 {"gallery", "add", "Atbash", "ROT13", "--as", "X"},
                                                 {"list", "--as", "X"}}) {
        EXPECT_EQ(Run(args).Status, 2) << args.back();
    }
}

}  // namespace
