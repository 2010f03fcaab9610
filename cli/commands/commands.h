#pragma once

#include "cli/context.h"
#include "cli/options.h"

namespace glyphix::cli {

// One function per command; each returns the exit status and has written every result to
// standard output and every reason to standard error.
int RunList(const Context& context, const Options& options);
int RunSources(const Context& context, const Options& options);
int RunCompile(const Context& context, const Options& options);
// encode and decode.
int RunTranslate(const Context& context, const Options& options);
int RunCheck(const Context& context, const Options& options);
int RunSheet(const Context& context, const Options& options);
// gallery and gallery add.
int RunGallery(const Context& context, const Options& options);
int RunRestoreSamples(const Context& context);

}  // namespace glyphix::cli
