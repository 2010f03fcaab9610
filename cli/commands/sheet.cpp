// sheet: a key as a page to print, for the person who decodes by hand.

#include <filesystem>
#include <optional>
#include <string>

#include "cli/chosen_key.h"
#include "cli/commands/commands.h"
#include "cli/output_file.h"
#include "cli/report.h"
#include "core/key_sheet.h"
#include "keys/utf8_path.h"

namespace glyphix::cli {

int RunSheet(const Context& context, const Options& options) {
    Result<ChosenKey> key = ReadChosenKey(context, options);
    if (!key) return Fail(key.error().Message);
    const std::string html =
        KeySheetHtml({key->Header.KeyName, key->Header.Version, std::move(key->Pairs)});
    if (!options.Output || *options.Output == "-") return WriteOutput(html);
    const Result<void> written = WriteFileWhole(PathFromUtf8(*options.Output), html);
    if (!written) return Fail(written.error().Message);
    return kSuccess;
}

}  // namespace glyphix::cli
