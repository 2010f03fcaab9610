#pragma once

namespace glyphix::cli {

// Runs glyphix-cli on the process's arguments and standard streams; returns the exit status:
// 0 for success, 1 for an error or a problem that check found, 2 for a wrong command line.
int Run(int argc, char** argv);

}  // namespace glyphix::cli
