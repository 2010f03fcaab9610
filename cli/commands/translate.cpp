#include <cstdio>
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
#include "core/key_catalogue.h"
#include "core/key_scan.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/number_text.h"
#include "keys/result.h"
#include "keys/utf8_conversion.h"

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

// Translates bytes as 8-bit text or as UTF-8, consuming them, so that only the stages that are
// still needed stay in memory.
Result<std::string> TranslateBytes(const std::vector<CodePair>& pairs, std::string bytes, bool bWay,
                                   bool raw, std::string_view sourceName) {
    if (raw) return TranslateWith(pairs, std::string_view(bytes), bWay);
    // Text that the 8-bit set holds whole goes as bytes: the 8-bit engine is the faster one, and
    // the bijection makes its result the same. Anything else, invalid UTF-8 included, takes the
    // path of code points, which also names the offset of a bad byte.
    std::string result;
    if (std::string narrow; AppendUtf8AsCp1252(bytes, narrow).Stop == Utf8Stop::End) {
        std::string().swap(bytes);
        std::string translated = TranslateWith(pairs, std::string_view(narrow), bWay);
        std::string().swap(narrow);
        AppendCp1252AsUtf8(translated, result);
        return result;
    }
    std::u32string unicode;
    if (const Utf8Converted converted = AppendUtf8AsWide(bytes, unicode);
        converted.Stop != Utf8Stop::End) {
        return Error{std::string(sourceName) + ": " + InvalidUtf8At(converted.Bytes).Message};
    }
    std::string().swap(bytes);
    std::u32string translated = TranslateWith(pairs, std::u32string_view(unicode), bWay);
    std::u32string().swap(unicode);
    AppendWideAsUtf8(std::u32string_view(translated), result);
    return result;
}

// The text to translate, and its name for messages.
struct InputText {
    std::string Name;
    Result<std::string> Bytes;
};

// The TEXT operand, the --input file, or standard input.
InputText ReadInput(const Options& options) {
    if (!options.Operands.empty()) return {"TEXT", options.Operands.front()};
    if (options.Input && *options.Input != kStandardStream) {
        return {*options.Input, ReadFileBytes(*options.Input)};
    }
    return {std::string(kStandardInput), ReadAll(stdin, kStandardInput)};
}

}  // namespace

int RunTranslate(const Context& context, const Options& options) {
    const bool bWay = options.Command == CommandKind::Encode;
    Result<std::vector<CodePair>> pairs = ChosenKeyPairs(context, options);
    if (!pairs) return Fail(pairs.error().Message);

    InputText input = ReadInput(options);
    if (!input.Bytes) return Fail(input.Bytes.error().Message);
    Result<std::string> result =
        TranslateBytes(*pairs, std::move(*input.Bytes), bWay, context.Raw, input.Name);
    if (!result) return Fail(result.error().Message);
    // A TEXT on the command line is printed as a line; a file or a stream exactly as it came.
    if (!options.Operands.empty()) result->push_back('\n');

    if (!options.Output || *options.Output == kStandardStream) return WriteOutput(*result);
    if (Result<void> written = WriteFileWhole(*options.Output, *result); !written) {
        return Fail(written.error().Message);
    }
    return kSuccess;
}

}  // namespace glyphix::cli
