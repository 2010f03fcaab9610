#pragma once

#include <string_view>

namespace glyphix::cli {

// Exit statuses.
inline constexpr int kSuccess = 0;
// An error, or for check a problem found.
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;
// check: the file couldn't be checked.
inline constexpr int kCantCheck = 2;

// Writes "glyphix-cli: <message>" as one line to standard error, its control characters
// escaped as list escapes file names; returns status.
int Fail(std::string_view message, int status = kFailure);

// Writes "glyphix-cli: <message>" as Fail does, for a note that doesn't change the outcome.
void Note(std::string_view message);

// Fail for a wrong command line, pointing to --help; returns kUsageError.
int UsageFail(std::string_view message);

// Writes bytes to standard output; kSuccess, or the failure reported.
int WriteOutput(std::string_view bytes);

}  // namespace glyphix::cli
