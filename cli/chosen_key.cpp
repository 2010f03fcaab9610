#include "cli/chosen_key.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/file_argument.h"
#include "cli/report.h"
#include "core/key_catalogue.h"
#include "core/key_scan.h"
#include "core/messages.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/number_text.h"
#include "keys/utf8_path.h"

namespace glyphix::cli {
namespace {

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
// with a control character can be given as list shows it ("Tab\tKey"). When none is, the keys
// that can't be read are noted as list notes them, since the key meant may be one of them.
std::vector<KeyEntry> KeysNamed(const Context& context, const std::string& name,
                                const std::string& argument) {
    std::vector<LeftOutKeyFile> leftOut;
    std::vector<KeyEntry> entries = ScanCompiledKeys(context.KeyFolder, &leftOut);
    std::vector<KeyEntry> exact;
    std::vector<KeyEntry> asShown;
    for (KeyEntry& entry : entries) {
        if (entry.KeyName == name) {
            exact.push_back(std::move(entry));
        } else if (context.ShownName(entry.KeyName) == argument) {
            asShown.push_back(std::move(entry));
        }
    }
    std::vector<KeyEntry>& named = exact.empty() ? asShown : exact;
    if (named.empty()) {
        for (const LeftOutKeyFile& file : leftOut)
            Note(LeftOutKeyMessage(file.Reason));
    }
    return std::move(named);
}

}  // namespace

Result<ChosenKey> ReadChosenKey(const Context& context, const Options& options) {
    if (options.KeyFile) {
        Result<std::filesystem::path> path = FindFile(context, *options.KeyFile);
        if (!path) return path.error();
        // Refused as check and compile refuse it: a pipe would block the read until a writer
        // came, and a device's bytes are no key.
        if (auto problem = NotAFileProblem(*options.KeyFile, *path)) return Error{*problem};
        Result<std::vector<CodePair>> pairs = ReadKeyPairs(*path);
        if (!pairs) return pairs.error();
        // The pairs read, the header is sound: it lies in front of them.
        const Result<CompiledKey> head = ReadCompiledKeyHeader(*path);
        Result<KeyHeader> header = head ? DecodeKeyHeader(*head) : Result<KeyHeader>(head.error());
        if (!header) return Error{FileErrorMessage(header.error())};
        return ChosenKey{std::move(*header), std::move(*pairs)};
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
    const KeyEntry& entry = named.front();
    Result<std::vector<CodePair>> pairs =
        ReadKeyPairs(context.KeyFolder / PathFromUtf8(entry.FileName));
    if (!pairs) return pairs.error();
    return ChosenKey{KeyHeader{entry.KeyName, entry.Version}, std::move(*pairs)};
}

}  // namespace glyphix::cli
