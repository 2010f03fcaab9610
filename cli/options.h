#pragma once

#include <optional>
#include <string>
#include <vector>

#include "keys/result.h"

namespace glyphix::cli {

enum class Command { None, List, Sources, Compile, Encode, Decode, Check };

// What the command line asks for, checked for consistency.
struct Options {
    Command command = Command::None;
    std::optional<std::string> dir;
    bool raw = false;
    bool all = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> keyName;
    std::optional<std::string> keyFile;
    // The arguments after the command: FILEs for compile and check, the TEXT for encode/decode.
    std::vector<std::string> operands;
};

// Parses the arguments after the program name. Options may stand before or after the command;
// "--" ends the options. The error is a usage error, to be reported with exit status 2.
[[nodiscard]] Result<Options> ParseOptions(const std::vector<std::string>& args);

}  // namespace glyphix::cli
