/*
 * Takes the program from its raw arguments to an exit status. Run parses the options, answers a
 * help or version request, fills a Context with the folders to work in, and passes it to the
 * function of the chosen command. A failure on the way is reported and ends the run before any
 * command starts. Help and version come before the folder checks, so they answer even when no key
 * folder can be found.
 */
#include "cli/run.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/context.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/report.h"
#include "core/gallery.h"
#include "core/key_scan.h"
#include "core/messages.h"
#include "keys/utf8_path.h"

namespace glyphix::cli {

int Run(int argc, char** argv, KeyFolderLayout layout) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    Result<Options> parsed = ParseOptions(args);
    if (!parsed) return UsageFail(parsed.error().Message);
    const Options& options = *parsed;

    if (options.Help) return WriteOutput(HelpText(layout));
    if (options.Version) return WriteOutput(VersionText());

    // For check, status 1 means problems found in the key.
    const int noFolderStatus = options.Command == CommandKind::Check ? kCantCheck : kFailure;
    Context context;
    context.Raw = options.Raw;
    // A process can be started with argc 0, so argv[0] is used only when it exists; null stands
    // for an unknown program name.
    context.Gallery = GalleryFolder(layout, ExecutableDirectory(argc > 0 ? argv[0] : nullptr));
    context.SampleFolder = SampleKeyFolder(ExecutableDirectory(argc > 0 ? argv[0] : nullptr));
    if (options.Dir) {
        context.KeyFolder = PathFromUtf8(*options.Dir);
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(context.KeyFolder, error);
        // Tested before the error code, because a missing path can set that as well and would then
        // be reported as unreadable.
        if (status.type() == std::filesystem::file_type::not_found) {
            return Fail(*options.Dir + " could not be found", noFolderStatus);
        }
        // A folder above that we may not enter is the folder's fault, not a missing folder.
        if (error) {
            return Fail(KeyFolderUnreadableMessage(*options.Dir, error.message()), noFolderStatus);
        }
        if (!std::filesystem::is_directory(status)) {
            return Fail(*options.Dir + " is not a directory", noFolderStatus);
        }
        // Only a folder given with --dir is checked here, once it is known to be a directory; for
        // the default folder, DefaultKeyFolder returns its own error.
        if (Result<void> trusted = CheckKeyFolderTrusted(context.KeyFolder); !trusted) {
            return Fail(trusted.error().Message, noFolderStatus);
        }
    } else {
        Result<std::filesystem::path> folder =
            DefaultKeyFolder(layout, argc > 0 ? argv[0] : nullptr);
        if (!folder) return Fail(folder.error().Message, noFolderStatus);
        context.KeyFolder = std::move(*folder);
    }

    // The commands that look through the key folder: one that can't be read is no empty folder.
    const bool readsFolder =
        options.Command == CommandKind::List || options.Command == CommandKind::Sources ||
        (options.Command == CommandKind::Compile && options.All) ||
        ((options.Command == CommandKind::Encode || options.Command == CommandKind::Decode) &&
         options.KeyName);
    // Encode or decode with --file, and compile with named FILEs, skip this test, so an unreadable
    // key folder doesn't stop them here. Check isn't among these commands either, so the plain
    // failure status fits.
    if (readsFolder) {
        if (std::optional<Error> unreadable = UnreadableKeyFolder(context.KeyFolder)) {
            return Fail(unreadable->Message);
        }
    }

    switch (options.Command) {
        case CommandKind::List:
            return RunList(context, options);
        case CommandKind::Sources:
            return RunSources(context, options);
        case CommandKind::Compile:
            return RunCompile(context, options);
        case CommandKind::Encode:
        case CommandKind::Decode:
            return RunTranslate(context, options);
        case CommandKind::Check:
            return RunCheck(context, options);
        case CommandKind::Sheet:
            return RunSheet(context, options);
        case CommandKind::Gallery:
            return RunGallery(context, options);
        case CommandKind::RestoreSamples:
            return RunRestoreSamples(context);
        // ParseOptions refuses a line without a command, and help and version have returned above,
        // so the final return only covers a value that shouldn't occur.
        case CommandKind::None:
            break;
    }
    return UsageFail("no command given");
}

}  // namespace glyphix::cli
