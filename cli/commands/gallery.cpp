// gallery and gallery add: the ready keys that ship with the program, and adding them to the key
// folder as the window's Add Key from Gallery does.

#include "core/gallery.h"

#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/report.h"

namespace glyphix::cli {
namespace {

int ListTheGallery(const Context& context, const Options& options,
                   const std::vector<GalleryKey>& keys) {
    std::string output;
    for (const GalleryKey& key : keys) {
        output += context.ShownName(key.KeyName);
        if (!options.Names) {
            // Appended apart: g++ 12 at -O3 warns, wrongly, of an overlapping copy in "\t" + text.
            output += '\t';
            output += context.ShownName(key.Description);
        }
        output += "\n";
    }
    return WriteOutput(output);
}

}  // namespace

int RunGallery(const Context& context, const Options& options) {
    const std::vector<GalleryKey> keys = ListGallery(context.Gallery);
    if (keys.empty()) return Fail("no gallery keys found in " + context.Gallery.string());
    if (options.Operands.empty()) return ListTheGallery(context, options, keys);

    // Every NAME is found before anything is added, so a mistyped one adds nothing.
    std::vector<const GalleryKey*> wanted;
    for (auto name = options.Operands.begin() + 1; name != options.Operands.end(); ++name) {
        const GalleryKey* key = FindGalleryKey(keys, *name);
        if (key == nullptr) {
            return Fail("the gallery has no key named '" + *name +
                        "': glyphix-cli gallery lists them");
        }
        wanted.push_back(key);
    }
    int status = kSuccess;
    for (const GalleryKey* key : wanted) {
        const GalleryAddOutcome outcome = AddGalleryKey(
            *key, context.Gallery, context.KeyFolder, options.As, GalleryCopyKind::CopyAndCompile);
        if (outcome.Added()) {
            if (const int written = WriteOutput(context.ShownName(outcome.Message) + "\n");
                written != kSuccess) {
                return written;
            }
            continue;
        }
        std::string message = outcome.Message;
        if (outcome.Status == GalleryAddStatus::NameTaken) {
            message += " Add it with --as '" + outcome.FreeName + "', or another name.";
        }
        status = Fail(message);
    }
    return status;
}

}  // namespace glyphix::cli
