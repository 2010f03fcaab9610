/*
 * Checks how ParseOptions turns a list of argument words into either an Options value or an error.
 * Each test hands over one or more whole lines of words and asserts first whether the Result holds
 * options, because the fields or the message can only be read once that is known. Accepted lines
 * come first, with their spellings, operands and special cases. A table of refused lines with
 * their exact messages ends the file.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphix::cli {
namespace {

using Args = std::vector<std::string>;

// The five lines mean the same and must parse alike. Between them they give a value as the next
// word ("--key Leet", "-k Leet"), after an equals sign ("--key=Leet") and joined to a short option
// ("-kLeet").
TEST(CliOptions, OptionsMayStandBeforeOrAfterTheCommand) {
    for (const Args& args : {Args{"--dir", "/k", "--raw", "encode", "--key", "Leet", "hi"},
                             Args{"encode", "hi", "--key=Leet", "--raw", "--dir=/k"},
                             Args{"--raw", "encode", "--dir", "/k", "hi", "--key", "Leet"},
                             Args{"-d", "/k", "encode", "-k", "Leet", "--raw", "hi"},
                             Args{"-d/k", "encode", "-kLeet", "--raw", "hi"}}) {
        // The first word differs in all five lines, so it is enough to tell which one failed.
        SCOPED_TRACE(args.front());
        Result<Options> options = ParseOptions(args);
        // ASSERT_TRUE leaves the test on failure, before the lines below reach into a Result that
        // holds no options.
        ASSERT_TRUE(options) << options.error().Message;
        EXPECT_EQ(options->Command, CommandKind::Encode);
        EXPECT_EQ(options->Dir, "/k");
        EXPECT_TRUE(options->Raw);
        EXPECT_EQ(options->KeyName, "Leet");
        // Only "hi" may remain: neither the command word nor the value of an option counts as an
        // operand.
        EXPECT_EQ(options->Operands, Args{"hi"});
    }
}

TEST(CliOptions, DoubleDashLetsATextBeginWithADash) {
    Result<Options> options = ParseOptions({"decode", "--file", "k.dek", "--", "--raw"});
    ASSERT_TRUE(options) << options.error().Message;
    // Raw stays false although "--raw" is on the line, since it stands after "--". The "--" itself
    // isn't kept as an operand.
    EXPECT_FALSE(options->Raw);
    EXPECT_EQ(options->KeyFile, "k.dek");
    EXPECT_EQ(options->Operands, Args{"--raw"});
}

TEST(CliOptions, ValuesMayBeginWithADashOrBeEmpty) {
    // The word after --key is its value whatever it begins with. The empty last word still counts,
    // so Operands holds one empty string and isn't empty itself.
    Result<Options> options = ParseOptions({"encode", "--key", "-x-", ""});
    ASSERT_TRUE(options) << options.error().Message;
    EXPECT_EQ(options->KeyName, "-x-");
    EXPECT_EQ(options->Operands, Args{""});
}

TEST(CliOptions, InputAndOutputTakeAFileOrADash) {
    Result<Options> files = ParseOptions({"encode", "-k", "A", "-i", "in.txt", "-o", "out.txt"});
    ASSERT_TRUE(files) << files.error().Message;
    EXPECT_EQ(files->Input, "in.txt");
    EXPECT_EQ(files->Output, "out.txt");
    // A lone "-" is neither an unknown option nor an operand here; it is kept as it stands in
    // Input and Output.
    Result<Options> dashes = ParseOptions({"decode", "-k", "A", "--input", "-", "--output=-"});
    ASSERT_TRUE(dashes) << dashes.error().Message;
    EXPECT_EQ(dashes->Input, "-");
    EXPECT_EQ(dashes->Output, "-");
    EXPECT_TRUE(dashes->Operands.empty());
}

TEST(CliOptions, CompileTakesFilesOrAll) {
    Result<Options> files = ParseOptions({"compile", "a.eky", "keys/b.eky"});
    ASSERT_TRUE(files) << files.error().Message;
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(files->Operands, (Args{"a.eky", "keys/b.eky"}));
    Result<Options> all = ParseOptions({"compile", "--all"});
    ASSERT_TRUE(all) << all.error().Message;
    EXPECT_TRUE(all->All);
}

// Without the help or version option these lines would be refused, for an unknown command, a
// missing key or an unknown option. "--bogus" even stands before "--version", so a bad word must
// not settle the outcome before the rest has been looked at.
TEST(CliOptions, HelpAndVersionWinOverAnythingElse) {
    for (const Args& args : {Args{"frobnicate", "--help"}, Args{"encode", "-h"}}) {
        Result<Options> help = ParseOptions(args);
        ASSERT_TRUE(help) << help.error().Message;
        EXPECT_TRUE(help->Help);
    }
    for (const Args& args : {Args{"list", "--bogus", "--version"}, Args{"-V", "check"}}) {
        Result<Options> version = ParseOptions(args);
        ASSERT_TRUE(version) << version.error().Message;
        EXPECT_TRUE(version->Version);
    }
    // After "--", "--help" is a text like any other.
    Result<Options> text = ParseOptions({"encode", "--key", "A", "--", "--help"});
    ASSERT_TRUE(text) << text.error().Message;
    EXPECT_FALSE(text->Help);
    EXPECT_EQ(text->Operands, Args{"--help"});
}

TEST(CliOptions, RefusesLinesThatDontFitTheCommand) {
    struct Case {
        // The type is spelled out because the member takes the name of the alias Args.
        std::vector<std::string> Args;
        const char* Message;
    };
    // Where a line has several faults, the row fixes which one is reported: "--dir" alone lacks a
    // value and a command, and the value is named. A missing value is reported under the spelling
    // typed ("-k"), but an option that doesn't fit the command under its long name ("--input" for
    // "-i").
    const Case cases[] = {
        {{}, "no command given"},
        {{"--raw"}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"list", "--verbose"}, "unknown option '--verbose'"},
        {{"list", "-x"}, "unknown option '-x'"},
        {{"list", "extra"}, "list takes no arguments, but got 'extra'"},
        {{"sources", "--all"}, "--all goes with compile only"},
        {{"list", "--key", "Leet"}, "--key and --file go with encode, decode and sheet only"},
        {{"compile"}, "compile needs a FILE or --all"},
        {{"compile", "--all", "a.eky"}, "compile takes either --all or FILEs, not both"},
        {{"encode", "hi"}, "encode needs --key NAME or --file PATH"},
        {{"decode", "--key", "A", "--file", "b.dek"}, "--key and --file can't be used together"},
        {{"encode", "--key", "A", "two", "words"},
         "encode takes at most one TEXT; quote a text that holds spaces"},
        {{"check"}, "check needs exactly one FILE"},
        {{"check", "a.eky", "b.eky"}, "check needs exactly one FILE"},
        {{"--dir"}, "--dir needs a value"},
        {{"encode", "--key"}, "--key needs a value"},
        {{"--raw=yes", "list"}, "--raw takes no value"},
        {{"-k"}, "-k needs a value"},
        {{"list", "-q"}, "unknown option '-q'"},
        {{"list", "-rx"}, "unknown option '-rx'"},
        {{"check", "-i", "in.txt", "a.eky"}, "--input goes with encode and decode only"},
        {{"list", "-o", "out.txt"}, "--output goes with encode, decode and sheet only"},
        {{"sheet", "-k", "A", "-i", "in.txt"}, "--input goes with encode and decode only"},
        {{"sheet"}, "sheet needs --key NAME or --file PATH"},
        {{"sheet", "-k", "A", "extra"}, "sheet takes no arguments, but got 'extra'"},
        {{"encode", "-k", "A", "-i", "in.txt", "hi"},
         "encode takes either a TEXT or --input, not both"},
        {{"compile", "--names", "a.eky"}, "--names goes with list, sources and gallery only"},
    };
    for (const Case& c : cases) {
        Result<Options> options = ParseOptions(c.Args);
        // The expected message identifies the row when a line is accepted by mistake.
        ASSERT_FALSE(options) << c.Message;
        EXPECT_EQ(options.error().Message, c.Message);
    }
}

}  // namespace
}  // namespace glyphix::cli
