// list and sources: the compiled and the source keys of the key folder, as the two windows
// list them.

#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/escape.h"
#include "cli/report.h"
#include "core/key_catalogue.h"
#include "core/key_compiler.h"
#include "core/key_scan.h"
#include "core/messages.h"

namespace glyphix::cli {
namespace {

// One line per key: its entry text, a tab and its file name; with --names the key name alone,
// as --key takes it.
int WriteListing(const Context& context, const Options& options,
                 const std::vector<KeyEntry>& entries, std::string (*entryText)(const KeyEntry&)) {
    std::string output;
    for (const KeyEntry& entry : entries) {
        if (options.Names) {
            output += context.ShownName(entry.KeyName) + "\n";
        } else {
            output +=
                context.ShownName(entryText(entry)) + "\t" + EscapedFileName(entry.FileName) + "\n";
        }
    }
    return WriteOutput(output);
}

}  // namespace

int RunList(const Context& context, const Options& options) {
    std::vector<LeftOutKeyFile> leftOut;
    const std::vector<KeyEntry> entries = ScanCompiledKeys(context.KeyFolder, &leftOut);
    // A key that can't be listed is named, so that it isn't taken for missing; the others are
    // listed all the same.
    for (const LeftOutKeyFile& file : leftOut)
        Note(LeftOutKeyMessage(file.Reason));
    return WriteListing(context, options, entries, CatalogueEntryText);
}

int RunSources(const Context& context, const Options& options) {
    return WriteListing(context, options, ScanSourceKeys(context.KeyFolder), CompilerEntryText);
}

}  // namespace glyphix::cli
