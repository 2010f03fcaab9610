#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/file_argument.h"
#include "cli/key_form.h"
#include "cli/report.h"
#include "core/key_check.h"
#include "core/messages.h"
#include "keys/charset.h"
#include "keys/result.h"
#include "keys/source_key.h"
#include "keys/wide_encoding.h"

namespace glyphix::cli {
namespace {

// "line 4: warning: ...", as compilers write theirs, so that an editor can jump to the line.
std::string ProblemLine(const Context& context, const KeyProblem& problem) {
    std::string line;
    if (problem.Line != 0) line = "line " + std::to_string(problem.Line) + ": ";
    line += problem.Kind == ProblemKind::Error ? "error: " : "warning: ";
    if (context.Raw) {
        // The messages are UTF-8; --raw writes the key's 8-bit text wherever it can.
        Result<std::string> raw = Utf8ToCp1252(problem.Message);
        line += raw ? *raw : problem.Message;
    } else {
        line += problem.Message;
    }
    return line + "\n";
}

}  // namespace

// The problems found are check's result, on standard output, with status 1 when one of them is
// an error; a file that can't be checked is a reason on standard error with status 2.
int RunCheck(const Context& context, const Options& options) {
    const std::string& argument = options.Operands.front();
    Result<std::filesystem::path> path = FindFile(context, argument);
    if (!path) return Fail(path.error().Message, kCantCheck);
    if (auto problem = NotAFileProblem(argument, *path)) return Fail(*problem, kCantCheck);
    // Read as 8-bit text, such a file would only seem to lack its name and pairs.
    if (const std::optional<std::string_view> wide = WideEncodingOfFile(*path)) {
        return Fail(WideEncodingMessage(argument, *wide), kCantCheck);
    }
    const Result<SourceKeyPairs> read = ReadSourceKeyPairs(*path);
    if (!read) return Fail(FileErrorMessage(read.error()), kCantCheck);

    // How the file was read comes first, so that a surprise in the rest has its reason in view.
    std::string output = FormText(read->Form) + "\n";
    const std::vector<KeyProblem> problems = CheckSourceKey(*read);
    for (const KeyProblem& problem : problems)
        output += ProblemLine(context, problem);
    if (WriteOutput(output) != kSuccess) return kCantCheck;
    return HasError(problems) ? kFailure : kSuccess;
}

}  // namespace glyphix::cli
