#include <exception>
#include <new>
#include <string>

#include "cli/report.h"
#include "cli/run.h"

// The one place where an exception ends the program, with a message instead of an abort. The
// commands write an output file only once the whole result is ready, so an exception leaves no
// half-written file.
int main(int argc, char** argv) {
    try {
        return glyphix::cli::Run(argc, argv, glyphix::BuildLayout());
    } catch (const std::bad_alloc&) {
        return glyphix::cli::Fail("not enough memory to finish the command");
    } catch (const std::exception& error) {
        return glyphix::cli::Fail(std::string("unexpected error: ") + error.what());
    }
}
