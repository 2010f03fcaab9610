#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/process.h"
#include "cli/report.h"
#include "cli/run.h"

// The one place where an exception ends the program, with a message instead of an abort. An
// output file is replaced only once the whole result is written, and the temporary that an
// exception leaves unfinished is removed as the stack unwinds, so no half-written file is left.
int main(int argc, char** argv) {
    glyphix::cli::PrepareProcess();
    try {
        std::vector<std::string> arguments = glyphix::cli::ProgramArguments(argc, argv);
        std::vector<char*> pointers;
        pointers.reserve(arguments.size() + 1);
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        return glyphix::cli::Run(static_cast<int>(arguments.size()), pointers.data(),
                                 glyphix::BuildLayout());
    } catch (const std::bad_alloc&) {
        return glyphix::cli::Fail("not enough memory to finish the command");
    } catch (const std::exception& error) {
        return glyphix::cli::Fail(std::string("unexpected error: ") + error.what());
    }
}
