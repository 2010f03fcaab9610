#include <csignal>
#include <system_error>

#include "cli/process.h"
#include "keys/replace_file.h"

// The process of glyphix-cli on POSIX systems.
namespace glyphix::cli {

void PrepareProcess() {
    // A signal that ends the program takes the temporary of a file being replaced with it, so
    // no hidden half-written file is left beside the old one.
    RemoveTemporaryOnEndingSignals();
    // A file grown past the size limit (ulimit -f) would end the program on the spot; ignored,
    // the write fails with "File too large", which is reported, and the temporary goes.
    std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

std::filesystem::path ExecutableFile() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable;
}

}  // namespace glyphix::cli
