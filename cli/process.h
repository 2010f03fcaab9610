#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What glyphix-cli takes from its process and sets up in it, with a side for POSIX systems
// (process_posix.cpp) and one for Windows (process_windows.cpp).
namespace glyphix::cli {

// Readies the process before any command runs: a signal that would end the program removes the
// temporary of a file being replaced first. On Windows the console's Ctrl+C and Ctrl+Break do
// the same, the console shows UTF-8, and the standard streams carry bytes as they are, with no
// line ends added.
void PrepareProcess();

// The program's arguments in UTF-8, its own name first: argv as it came on POSIX systems, the
// process's command line on Windows, where argv holds the system's code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The running program's own file, or nothing when the system can't tell.
std::filesystem::path ExecutableFile();

}  // namespace glyphix::cli
