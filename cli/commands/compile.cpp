#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/escape.h"
#include "cli/file_argument.h"
#include "cli/report.h"
#include "core/key_compiler.h"
#include "core/key_scan.h"
#include "core/messages.h"
#include "keys/ascii_case.h"
#include "keys/code_pair.h"
#include "keys/replace_file.h"
#include "keys/result.h"
#include "keys/source_key.h"
#include "keys/utf8_path.h"
#include "keys/wide_encoding.h"

namespace glyphix::cli {
namespace {

namespace fs = std::filesystem;

// One source key to compile, with the name and version read from it.
struct Target {
    fs::path Source;
    KeyHeader Header;
    // How the user named it.
    std::string ShownName;
};

// The FILE as a source key that a folder would list, or why it isn't one.
Result<Target> SourceKeyOf(const Context& context, const std::string& argument) {
    Result<fs::path> path = FindFile(context, argument);
    if (!path) return path.error();
    if (auto problem = NotAFileProblem(argument, *path)) return Error{*problem};
    const std::string name = path->filename().string();
    if (name.starts_with('.')) {
        return Error{argument + " is a hidden file, and hidden source keys are left out"};
    }
    if (!EndsWithIgnoringCase(name, kSourceKeySuffix)) {
        return Error{argument + " is not a source key: its name doesn't end in .eky"};
    }
    Result<SourceKeyHeader> read = ReadSourceKeyHeader(*path);
    if (!read) return Error{FileErrorMessage(read.error())};
    if (read->Header.KeyName.empty()) {
        if (const std::optional<std::string_view> wide = WideEncodingOfFile(*path)) {
            return Error{WideEncodingMessage(argument, *wide)};
        }
        return Error{argument + " has no key name: add a line such as [keyname=My Key]"};
    }
    return Target{std::move(*path), std::move(read->Header), argument};
}

// One key too large for the memory there is keeps none of the others from compiling.
std::string NotEnoughMemoryMessage(const Target& target) {
    return target.ShownName + " was not compiled: not enough memory to compile it";
}

// Why the key shown as shownName was not compiled. A reason that starts with the key's path
// ("<path> has 40,000 pairs, too many to compile") already says so: it is told with the name the
// user knows in place of the path, not wrapped in a second sentence that names the key again.
std::string NotCompiledText(const std::string& shownName, const fs::path& source,
                            const std::string& reason) {
    const std::string sourceText = source.string();
    if (reason.starts_with(sourceText + " ")) return shownName + reason.substr(sourceText.size());
    return shownName + " was not compiled: " + reason;
}

// Tells the outcome of one key: a failure is noted in status, and a created key printed; what
// printing it returns unless it succeeded.
int Report(const Target& target, const CompileOutcome& outcome, int& status) {
    if (!outcome.Created()) {
        status = Fail(NotCompiledText(target.ShownName, target.Source, outcome.Message));
        return kSuccess;
    }
    // "Key Created: <file name>", the name escaped as in every message.
    return WriteOutput(EscapedFileName(outcome.Message) + "\n");
}

// Compiles every target as a single compile would and tells the same, in the same order, but
// writes a group of keys at a time and syncs them together: one sync a key was most of the time
// of a folder of small keys.
int CompileInGroups(const std::vector<Target>& targets, const fs::path& keyFolder,
                    ReplacementBatch& batch, int status) {
    // A key's outcome, waiting for its group's Commit when Added.
    struct Compiled {
        const Target* Of = nullptr;
        std::optional<CompileOutcome> Outcome;  // none when out of memory
        bool Added = false;
    };
    std::vector<Compiled> group;
    group.reserve(ReplacementBatch::kGroupSize);
    const auto finishGroup = [&]() {
        std::vector<Result<void>> written = batch.Commit();
        std::size_t next = 0;
        int reported = kSuccess;
        for (Compiled& key : group) {
            if (key.Added) *key.Outcome = WrittenOutcome(std::move(*key.Outcome), written[next++]);
            if (reported != kSuccess) continue;
            if (!key.Outcome) {
                status = Fail(NotEnoughMemoryMessage(*key.Of));
                continue;
            }
            reported = Report(*key.Of, *key.Outcome, status);
        }
        group.clear();
        return reported;
    };
    for (const Target& target : targets) {
        Compiled key{&target, std::nullopt, false};
        try {
            BuiltKey built = BuildSourceKey(target.Source, target.Header);
            if (built.Outcome.Created()) {
                const Result<void> added = batch.Add(
                    keyFolder / PathFromUtf8(built.Outcome.CompiledFileName), built.Bytes);
                key.Outcome = WrittenOutcome(std::move(built.Outcome), added);
                key.Added = key.Outcome->Created();
            } else {
                key.Outcome = std::move(built.Outcome);
            }
        } catch (const std::bad_alloc&) {
            key.Outcome.reset();
        }
        group.push_back(std::move(key));
        if (group.size() == ReplacementBatch::kGroupSize) {
            if (const int reported = finishGroup(); reported != kSuccess) return reported;
        }
    }
    if (const int reported = finishGroup(); reported != kSuccess) return reported;
    return status;
}

}  // namespace

int RunCompile(const Context& context, const Options& options) {
    // Every FILE is found before anything is compiled, so a mistyped name stops the whole
    // command before it writes a file.
    std::vector<Target> targets;
    int status = kSuccess;
    if (options.All) {
        // A file that can't be read, or that is saved in an encoding the readers can't take,
        // can't be compiled: it is named, and the rest are compiled.
        std::vector<LeftOutKeyFile> leftOut;
        std::vector<KeyEntry> entries = ScanSourceKeys(context.KeyFolder, &leftOut);
        for (const LeftOutKeyFile& key : leftOut)
            status =
                Fail(NotCompiledText(key.FileName, context.KeyFolder / key.FileName, key.Reason));
        for (KeyEntry& entry : entries) {
            targets.push_back({context.KeyFolder / PathFromUtf8(entry.FileName),
                               KeyHeader{std::move(entry.KeyName), std::move(entry.Version)},
                               entry.FileName});
        }
    } else {
        for (const std::string& argument : options.Operands) {
            Result<Target> target = SourceKeyOf(context, argument);
            if (!target) return Fail(target.error().Message);
            targets.push_back(std::move(*target));
        }
    }

    // Compiled keys go into the key folder, wherever their sources lie, since that is where
    // both front ends look for them.
    ReplacementBatch batch;
    if (options.All) return CompileInGroups(targets, context.KeyFolder, batch, status);
    for (const Target& target : targets) {
        CompileOutcome outcome;
        try {
            outcome = CompileSourceKey(target.Source, target.Header, context.KeyFolder);
        } catch (const std::bad_alloc&) {
            status = Fail(NotEnoughMemoryMessage(target));
            continue;
        }
        if (const int reported = Report(target, outcome, status); reported != kSuccess) {
            return reported;
        }
    }
    return status;
}

}  // namespace glyphix::cli
