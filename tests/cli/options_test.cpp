#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphix::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CliOptions, OptionsMayStandBeforeOrAfterTheCommand) {
    for (const Args& args : {Args{"--dir", "/k", "--raw", "encode", "--key", "Leet", "hi"},
                             Args{"encode", "hi", "--key=Leet", "--raw", "--dir=/k"},
                             Args{"--raw", "encode", "--dir", "/k", "hi", "--key", "Leet"}}) {
        SCOPED_TRACE(args.front());
        Result<Options> options = ParseOptions(args);
        ASSERT_TRUE(options) << options.error().Message;
        EXPECT_EQ(options->command, Command::Encode);
        EXPECT_EQ(options->dir, "/k");
        EXPECT_TRUE(options->raw);
        EXPECT_EQ(options->keyName, "Leet");
        EXPECT_EQ(options->operands, Args{"hi"});
    }
}

TEST(CliOptions, DoubleDashLetsATextBeginWithADash) {
    Result<Options> options = ParseOptions({"decode", "--file", "k.dek", "--", "--raw"});
    ASSERT_TRUE(options) << options.error().Message;
    EXPECT_FALSE(options->raw);
    EXPECT_EQ(options->keyFile, "k.dek");
    EXPECT_EQ(options->operands, Args{"--raw"});
}

TEST(CliOptions, ValuesMayBeginWithADashOrBeEmpty) {
    Result<Options> options = ParseOptions({"encode", "--key", "-x-", ""});
    ASSERT_TRUE(options) << options.error().Message;
    EXPECT_EQ(options->keyName, "-x-");
    EXPECT_EQ(options->operands, Args{""});
}

TEST(CliOptions, CompileTakesFilesOrAll) {
    Result<Options> files = ParseOptions({"compile", "a.eky", "keys/b.eky"});
    ASSERT_TRUE(files) << files.error().Message;
    EXPECT_EQ(files->operands, (Args{"a.eky", "keys/b.eky"}));
    Result<Options> all = ParseOptions({"compile", "--all"});
    ASSERT_TRUE(all) << all.error().Message;
    EXPECT_TRUE(all->all);
}

TEST(CliOptions, HelpAndVersionWinOverAnythingElse) {
    for (const Args& args : {Args{"frobnicate", "--help"}, Args{"encode", "-h"}}) {
        Result<Options> help = ParseOptions(args);
        ASSERT_TRUE(help) << help.error().Message;
        EXPECT_TRUE(help->help);
    }
    Result<Options> version = ParseOptions({"list", "--bogus", "--version"});
    ASSERT_TRUE(version) << version.error().Message;
    EXPECT_TRUE(version->version);
    // After "--", "--help" is a text like any other.
    Result<Options> text = ParseOptions({"encode", "--key", "A", "--", "--help"});
    ASSERT_TRUE(text) << text.error().Message;
    EXPECT_FALSE(text->help);
    EXPECT_EQ(text->operands, Args{"--help"});
}

TEST(CliOptions, RefusesLinesThatDontFitTheCommand) {
    struct Case {
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"--raw"}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"list", "--verbose"}, "unknown option '--verbose'"},
        {{"list", "-x"}, "unknown option '-x'"},
        {{"list", "extra"}, "list takes no arguments, but got 'extra'"},
        {{"sources", "--all"}, "--all goes with compile only"},
        {{"list", "--key", "Leet"}, "--key and --file go with encode and decode only"},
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
    };
    for (const Case& c : cases) {
        Result<Options> options = ParseOptions(c.args);
        ASSERT_FALSE(options) << c.message;
        EXPECT_EQ(options.error().Message, c.message);
    }
}

}  // namespace
}  // namespace glyphix::cli
