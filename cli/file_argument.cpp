/*
 * Settles which file a command-line argument means and whether it is one that can be read.
 * FindFile tries the argument as given, then a bare name in the context's key folder, and words
 * its error by the places tried; NotAFileProblem judges a path already found.
 */
#include "cli/file_argument.h"

#include <system_error>

#include "keys/utf8_path.h"

namespace glyphix::cli {

namespace fs = std::filesystem;

namespace {

// Follows links: a dangling link counts as missing.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

fs::path WorkingDirectory() {
    std::error_code error;
    fs::path directory = fs::current_path(error);
    // The path serves only for comparing and for messages, so "." will do when the directory can't
    // be read.
    return error ? fs::path(".") : directory;
}

bool SameDirectory(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

}  // namespace

Result<fs::path> FindFile(const Context& context, const std::string& argument) {
    const fs::path asGiven = PathFromUtf8(argument);
    if (Exists(asGiven)) return asGiven;

    const bool bareName = argument.find('/') == std::string::npos;
    // An empty argument stops here, since joined to the key folder it would name the folder itself
    // and be found.
    if (!bareName || argument.empty()) return Error{argument + " could not be found"};
    const fs::path inKeyFolder = context.KeyFolder / PathFromUtf8(argument);
    if (Exists(inKeyFolder)) return inKeyFolder;

    const fs::path here = WorkingDirectory();
    if (SameDirectory(here, context.KeyFolder)) {
        return Error{argument + " could not be found in " + here.string()};
    }
    return Error{argument + " could not be found in " + here.string() + " or in the key folder " +
                 context.KeyFolder.string()};
}

std::optional<std::string> NotAFileProblem(const std::string& argument, const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Tested before error, which a missing file may set as well and which would then give the less
    // plain message.
    if (status.type() == fs::file_type::not_found) return argument + " could not be found";
    if (error) return "can't read " + argument + ": " + error.message();
    if (!fs::is_regular_file(status)) return argument + " is not a file";
    return std::nullopt;
}

}  // namespace glyphix::cli
