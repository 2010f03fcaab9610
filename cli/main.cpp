#include <csignal>
#include <exception>
#include <new>
#include <string>

#include "cli/report.h"
#include "cli/run.h"
#include "keys/replace_file.h"

namespace {

void HandleSignals() {
    // A signal that ends the program takes the temporary of a file being replaced with it, so
    // no hidden half-written file is left beside the old one.
    glyphix::RemoveTemporaryOnEndingSignals();
    // A file grown past the size limit (ulimit -f) would end the program on the spot; ignored,
    // the write fails with "File too large", which is reported, and the temporary goes.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

// The one place where an exception ends the program, with a message instead of an abort. An
// output file is replaced only once the whole result is written, and the temporary that an
// exception leaves unfinished is removed as the stack unwinds, so no half-written file is left.
int main(int argc, char** argv) {
    HandleSignals();
    try {
        return glyphix::cli::Run(argc, argv, glyphix::BuildLayout());
    } catch (const std::bad_alloc&) {
        return glyphix::cli::Fail("not enough memory to finish the command");
    } catch (const std::exception& error) {
        return glyphix::cli::Fail(std::string("unexpected error: ") + error.what());
    }
}
