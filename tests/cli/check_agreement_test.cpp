// glyphix-cli check and the core check agree on a table of keys, among them every kind of key
// that compile refuses; and compile refuses exactly the keys with an error that refuses
// compiling.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/key_check.h"
#include "keys/compiled_key.h"
#include "keys/source_key.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using glyphix::KeyProblem;

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// n pairs of distinct four-letter texts that code each other's letters.
std::vector<std::string> ManyPairs(std::size_t n) {
    // Writes i in base 26 with the lowest digit first, 'a' standing for 0: i = 27 gives "bbaa" and
    // the line "bbaa,bbaa". Four letters keep the texts distinct up to 26^4 = 456,976 pairs.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < n; ++i) {
        std::string text;
        for (std::size_t k = 0, rest = i; k < 4; ++k, rest /= 26)
            text.push_back(static_cast<char>('a' + rest % 26));
        std::string line = text;
        line += ',';
        line += text;
        lines.push_back(std::move(line));
    }
    return lines;
}

// A key of exactly the given number of pairs, the first of them chosen by the caller. pairs must
// be at least 1, since front() needs a line to replace.
std::string FullKey(std::size_t pairs, const std::string& firstPair) {
    std::vector<std::string> lines = ManyPairs(pairs);
    // Replaces a pair instead of adding one, so the count stays put. This must come before the
    // header goes in, or the header would be overwritten.
    lines.front() = firstPair;
    lines.insert(lines.begin(), "[keyname=Full]");
    return Lines(lines);
}

class CheckAgreement : public TempKeyDirectoryTest {
protected:
    CheckAgreement() : TempKeyDirectoryTest("check-agreement") {}

    // Runs glyphix-cli with dir_ as both key folder and working directory, so a bare file name is
    // found there. The captured streams go to root_.
    Outcome Run(const std::vector<std::string>& args) {
        std::vector<std::string> argv{GLYPHIX_CLI_PATH, "--dir", dir_.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome outcome;
        const std::optional<int> status =
            RunProcess(argv, "/dev/null", root_ / "out", root_ / "err", {}, dir_);
        if (!status) ADD_FAILURE() << "can't start " << GLYPHIX_CLI_PATH;
        // ADD_FAILURE doesn't leave the function; -1 matches neither of the statuses the test
        // expects, 0 and 1.
        outcome.Status = status.value_or(-1);
        outcome.Out = ReadFileBytes(root_ / "out");
        outcome.Err = ReadFileBytes(root_ / "err");
        return outcome;
    }
};

// For each key, builds from the core check's problems the report that the check command should
// print, then compares text, order and exit status. The same problems predict whether compile
// succeeds.
TEST_F(CheckAgreement, CheckAndTheCoreCheckAgreeAndCompileRefusesWhatTheyCallAnError) {
    const std::string seventyThousand(70000, 'a');
    const struct {
        const char* Name;
        std::string Bytes;
    } keys[] = {
        {"clean", Lines({"[keyname=Clean]", "a,b", "b,a"})},
        {"warnings only", Lines({"[keyname=Leet]", "elite,l33t", "e,3", "t,7"})},
        {"no key name", Lines({"a,b", "b,a"})},
        {"no pairs", Lines({"[keyname=Empty]", "[version=1]"})},
        {"32,769 pairs", FullKey(glyphix::kMaxPairsPerKey + 1, "a,a")},
        {"a 70,000-character plain side under factor 32,767",
         FullKey(glyphix::kMaxPairsPerKey, seventyThousand + ",a")},
        {"a 70,000-character coded side under factor 32,767",
         FullKey(glyphix::kMaxPairsPerKey, "a," + seventyThousand)},
        {"a character Windows-1252 lacks", "[keyname=Russian]\n\xD0\xB0,a\na,\xD0\xB0\n"},
        {"a byte that isn't UTF-8 after the mark", "\xEF\xBB\xBF[keyname=Mark]\r\na,\xE9\r\n"},
        {"a name Windows-1252 lacks", "[keyname=\xD0\x96]\na,b\nb,a\n"},
        {"nothing before a comma", Lines({"[keyname=Space]", " ,x", "a,b", "b,a"})},
        {"a hidden pair", Lines({"[keyname=Hidden]", "e,l", "elite,l33t", "l,e"})},
        {"a line without a comma", Lines({"[keyname=Note]", "a -> 4", "a,b", "b,a"})},
        {"a coded side plain text holds", "[keyname=German]\n\xC3\x9F,ss\n"},
        // A warning on line 4 and an error on line 5: the error comes first.
        {"errors and warnings", Lines({"[keyname=Mixed]", "a,b", "b,a", "c,", "ab,ba"})},
    };
    int n = 0;
    for (const auto& key : keys) {
        SCOPED_TRACE(key.Name);
        // A number of its own for each key keeps one key's .dek from being taken for another's. n
        // is already one ahead afterwards, hence the n - 1 further down.
        const std::string file = "key" + std::to_string(n++) + ".eky";
        WriteFileBytes(dir_ / file, key.Bytes);

        const std::vector<KeyProblem> problems =
            glyphix::CheckSourceKey(glyphix::ParseSourceKeyPairs(key.Bytes));
        std::string expected;
        bool refused = false;
        for (const KeyProblem& problem : problems) {
            if (problem.Line != 0) expected += "line " + std::to_string(problem.Line) + ": ";
            expected += problem.Kind == glyphix::ProblemKind::Error ? "error: " : "warning: ";
            expected += problem.Message + "\n";
            // Kept apart from HasError: an error may fail the check and yet let the key compile,
            // as a line with nothing before its comma does. One refusing cause is enough.
            refused = refused || glyphix::RefusesCompile(problem.Cause);
        }
        const Outcome checked = Run({"check", file});
        // Skips the first line, which says how the file was read and isn't among the problems.
        // Without a line feed, npos + 1 wraps to 0 and the whole output is compared.
        const std::size_t formLine = checked.Out.find('\n') + 1;
        EXPECT_EQ(checked.Out.substr(formLine), expected);
        // If the last error stands before the first warning, no warning precedes an error. With
        // either kind absent there is no order to test.
        const std::size_t lastError = checked.Out.rfind("error: ");
        const std::size_t firstWarning = checked.Out.find("warning: ");
        if (lastError != std::string::npos && firstWarning != std::string::npos) {
            EXPECT_LT(lastError, firstWarning);
        }
        EXPECT_EQ(checked.Status, glyphix::HasError(problems) ? 1 : 0) << checked.Err;

        const Outcome compiled = Run({"compile", file});
        EXPECT_EQ(compiled.Status, refused ? 1 : 0) << compiled.Err;
        // A refused key must leave no .dek behind, and an accepted one must have written it,
        // whatever the exit status said.
        EXPECT_EQ(fs::exists(dir_ / ("key" + std::to_string(n - 1) + ".dek")), !refused);
    }
}

}  // namespace
