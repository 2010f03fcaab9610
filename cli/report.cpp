#include "cli/report.h"

#include <cstdio>
#include <string>

#include "cli/escape.h"
#include "cli/std_streams.h"

namespace glyphix::cli {

int Fail(std::string_view message, int status) {
    std::string line = "glyphix-cli: ";
    // A file name with a control character in it could otherwise clear the screen, retitle the
    // terminal or split the line: escaped as list escapes it. The messages hold no controls of
    // their own.
    line += EscapedFileName(message);
    line += '\n';
    // Nothing is left to tell the user when standard error itself fails.
    static_cast<void>(WriteAll(stderr, "standard error", line));
    return status;
}

void Note(std::string_view message) {
    static_cast<void>(Fail(message, kSuccess));
}

int UsageFail(std::string_view message) {
    Fail(std::string(message) + " (see 'glyphix-cli --help')");
    return kUsageError;
}

int WriteOutput(std::string_view bytes) {
    if (Result<void> written = WriteAll(stdout, "standard output", bytes); !written) {
        return Fail(written.error().Message);
    }
    return kSuccess;
}

}  // namespace glyphix::cli
