#pragma once

#include "core/key_folder.h"

namespace glyphix::cli {

// Runs glyphix-cli on the process's arguments and standard streams, with the key folder of the
// layout; returns the exit status: 0 for success, 1 for an error or a problem that check found,
// 2 for a wrong command line.
int Run(int argc, char** argv, KeyFolderLayout layout);

}  // namespace glyphix::cli
