#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/file_argument.h"
#include "cli/output_file.h"
#include "cli/report.h"
#include "cli/std_streams.h"
#include "cli/translation_stream.h"
#include "core/key_catalogue.h"
#include "core/key_scan.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/file_handle.h"
#include "keys/number_text.h"
#include "keys/result.h"

namespace glyphix::cli {
namespace {

constexpr std::string_view kStandardInput = "standard input";
// As --input or --output: standard input or output.
constexpr std::string_view kStandardStream = "-";

// The file names, cut after the first few with a count of the rest, so that a folder of many
// same-named keys gives a line one can read.
std::string JoinedNames(const std::vector<KeyEntry>& entries) {
    constexpr std::size_t kNamesShown = 5;
    const std::size_t shown = entries.size() > kNamesShown + 1 ? kNamesShown : entries.size();
    std::string names;
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) names += i + 1 == entries.size() ? " and " : ", ";
        names += entries[i].FileName;
    }
    if (shown < entries.size()) names += " and " + GroupedNumber(entries.size() - shown) + " more";
    return names;
}

// The key name (UTF-8) that --key gives: its 8-bit bytes with --raw, otherwise UTF-8.
Result<std::string> KeyNameOf(const Context& context, const std::string& argument) {
    if (context.Raw) return Cp1252ToUtf8(argument);
    if (Result<std::u16string> unicode = Utf8ToUtf16(argument); !unicode) {
        return Error{"--key " + argument + ": " + unicode.error().Message};
    }
    return argument;
}

// The listed keys named name; failing that, those that list shows as argument, so that a name
// with a control character can be given as list shows it ("Tab\tKey").
std::vector<KeyEntry> KeysNamed(const Context& context, const std::string& name,
                                const std::string& argument) {
    std::vector<KeyEntry> entries = ScanCompiledKeys(context.KeyFolder);
    std::vector<KeyEntry> exact;
    std::vector<KeyEntry> asShown;
    for (KeyEntry& entry : entries) {
        if (entry.KeyName == name) {
            exact.push_back(std::move(entry));
        } else if (context.ShownName(entry.KeyName) == argument) {
            asShown.push_back(std::move(entry));
        }
    }
    return exact.empty() ? asShown : exact;
}

// The pairs of the key that --key or --file chooses.
Result<std::vector<CodePair>> ChosenKeyPairs(const Context& context, const Options& options) {
    if (options.KeyFile) {
        Result<std::filesystem::path> path = FindFile(context, *options.KeyFile);
        if (!path) return path.error();
        // Refused as check and compile refuse it: a pipe would block the read until a writer
        // came, and a device's bytes are no key.
        if (auto problem = NotAFileProblem(*options.KeyFile, *path)) return Error{*problem};
        return ReadKeyPairs(*path);
    }

    const std::string& nameArgument = *options.KeyName;
    Result<std::string> keyName = KeyNameOf(context, nameArgument);
    if (!keyName) return keyName.error();
    const std::vector<KeyEntry> named = KeysNamed(context, *keyName, nameArgument);
    const std::string dirText = context.KeyFolder.string();
    if (named.empty()) {
        return Error{"no compiled key in " + dirText + " is named '" + nameArgument +
                     "' (see 'glyphix-cli list')"};
    }
    if (named.size() > 1) {
        return Error{"the compiled keys " + JoinedNames(named) + " in " + dirText +
                     (named.size() == 2 ? " are both named '" : " are all named '") + nameArgument +
                     "'; choose one with --file"};
    }
    return ReadKeyPairs(context.KeyFolder / named.front().FileName);
}

// Reads a stream to its end.
ByteReader StreamReader(std::FILE* stream, std::string name) {
    return
        [stream, name = std::move(name)](char* buffer, std::size_t length) -> Result<std::size_t> {
            const std::size_t read = std::fread(buffer, 1, length, stream);
            if (read == 0 && std::ferror(stream)) return SystemError("read", name, errno);
            return read;
        };
}

// Gives text once, then the end.
ByteReader TextReader(std::string_view text) {
    return [text](char* buffer, std::size_t length) mutable -> Result<std::size_t> {
        const std::size_t count = std::min(length, text.size());
        std::copy_n(text.data(), count, buffer);
        text.remove_prefix(count);
        return count;
    };
}

}  // namespace

int RunTranslate(const Context& context, const Options& options) {
    const bool bWay = options.Command == CommandKind::Encode;
    Result<std::vector<CodePair>> pairs = ChosenKeyPairs(context, options);
    if (!pairs) return Fail(pairs.error().Message);

    // A TEXT on the command line is printed as a line; a file or a stream exactly as it came.
    const bool fromOperand = !options.Operands.empty();
    std::string sourceName = "TEXT";
    FileHandle inputFile;
    ByteReader read;
    if (fromOperand) {
        read = TextReader(options.Operands.front());
    } else if (options.Input && *options.Input != kStandardStream) {
        sourceName = *options.Input;
        inputFile.reset(std::fopen(options.Input->c_str(), "rb"));
        if (!inputFile) return Fail(SystemError("open", *options.Input, errno).Message);
        read = StreamReader(inputFile.get(), sourceName);
    } else {
        sourceName = kStandardInput;
        read = StreamReader(stdin, sourceName);
    }

    std::optional<std::filesystem::path> outputPath;
    if (options.Output && *options.Output != kStandardStream) outputPath = *options.Output;
    Result<ResultOutput> output = ResultOutput::Open(outputPath);
    if (!output) return Fail(output.error().Message);
    const ByteWriter write = [&output](std::string_view bytes) { return output->Write(bytes); };

    Result<void> translated = TranslateStream(*pairs, bWay, context.Raw, sourceName, read, write);
    if (translated && fromOperand) translated = write("\n");
    if (translated) translated = output->Finish();
    if (!translated) {
        // A file given with --output is still as it was; standard output may hold the front of
        // the result, which must not pass for all of it.
        if (output->Began()) {
            return Fail(translated.error().Message +
                        " (the result written before it is incomplete)");
        }
        return Fail(translated.error().Message);
    }
    return kSuccess;
}

}  // namespace glyphix::cli
