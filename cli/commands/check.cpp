#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/file_argument.h"
#include "cli/key_check.h"
#include "cli/report.h"
#include "core/messages.h"
#include "keys/code_pair.h"
#include "keys/result.h"
#include "keys/source_key.h"

namespace glyphix::cli {

// The problems found are check's result, on standard output with status 1; a file that can't be
// checked is a reason on standard error with status 2.
int RunCheck(const Context& context, const Options& options) {
    const std::string& argument = options.Operands.front();
    Result<std::filesystem::path> path = FindFile(context, argument);
    if (!path) return Fail(path.error().Message, kCantCheck);
    if (auto problem = NotAFileProblem(argument, *path)) return Fail(*problem, kCantCheck);
    const Result<SourceKeyPairs> read = ReadSourceKeyPairs(*path);
    if (!read) return Fail(FileErrorMessage(read.error()), kCantCheck);

    // How the file was read comes first, so that a surprise in the rest has its reason in view.
    std::string output = FormText(read->Form) + "\n";
    // Pairs with a character in place of one the key can't hold would only mislead.
    if (read->Unstorable) {
        output += UnstorableCharacterMessage(path->string(), *read->Unstorable) + "\n";
        return WriteOutput(output) == kSuccess ? kFailure : kCantCheck;
    }
    bool found = false;
    for (const SkippedLine& skipped : read->Skipped) {
        output += SkippedLineText(skipped) + "\n";
        found = true;
    }
    const std::vector<CodePair>& pairs = read->Pairs;
    if (pairs.empty()) {
        output += argument + " holds no pairs\n";
        found = true;
    }
    for (const KeyProblem& problem : CheckKey(pairs)) {
        output += context.Shown(ProblemText(problem, pairs)) + "\n";
        found = true;
    }
    if (WriteOutput(output) != kSuccess) return kCantCheck;
    return found ? kFailure : kSuccess;
}

}  // namespace glyphix::cli
