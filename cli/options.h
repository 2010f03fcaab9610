#pragma once

#include <optional>
#include <string>
#include <vector>

#include "keys/result.h"

namespace glyphix::cli {

enum class CommandKind {
    None,
    List,
    Sources,
    Compile,
    Encode,
    Decode,
    Check,
    Sheet,
    Gallery,
    RestoreSamples
};

// What the command line asks for, checked for consistency.
struct Options {
    CommandKind Command = CommandKind::None;
    std::optional<std::string> Dir;
    bool Raw = false;
    bool All = false;
    // list and sources: the key names alone, one a line.
    bool Names = false;
    bool Help = false;
    bool Version = false;
    std::optional<std::string> KeyName;
    std::optional<std::string> KeyFile;
    // encode and decode: where the text comes from and where the result goes (sheet: the
    // result only); "-" is standard input or output.
    std::optional<std::string> Input;
    std::optional<std::string> Output;
    // gallery add: the key name to add a gallery key under.
    std::optional<std::string> As;
    // The arguments after the command: FILEs for compile and check, the TEXT for encode/decode,
    // "add" and the NAMEs for gallery.
    std::vector<std::string> Operands;
};

// Parses the arguments after the program name. Options may stand before or after the command;
// "--" ends the options. A value follows its option as the next argument, or is attached:
// "--key=Leet", "-kLeet". The error is a usage error, to be reported with exit status 2.
[[nodiscard]] Result<Options> ParseOptions(const std::vector<std::string>& args);

}  // namespace glyphix::cli
