// restore-samples: the sample keys a user deleted, brought back from the program's own copies.

#include <string>

#include "cli/commands/commands.h"
#include "cli/report.h"
#include "core/messages.h"
#include "core/sample_keys.h"

namespace glyphix::cli {

int RunRestoreSamples(const Context& context) {
    const Result<RestoredSamples> restored =
        RestoreSampleKeys(context.KeyFolder, context.SampleFolder);
    if (!restored) return Fail(restored.error().Message);
    std::string output;
    for (const std::string& name : restored->Restored)
        output += context.ShownName(SampleRestoredMessage(name)) + "\n";
    for (const std::string& name : restored->Kept)
        output += context.ShownName(SampleKeptMessage(name)) + "\n";
    return WriteOutput(output);
}

}  // namespace glyphix::cli
