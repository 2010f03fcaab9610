#include "cli/options.h"

#include <array>
#include <string_view>
#include <utility>

namespace glyphix::cli {
namespace {

struct CommandName {
    std::string_view name;
    Command command;
};

constexpr std::array kCommands{
    CommandName{"list", Command::List},       CommandName{"sources", Command::Sources},
    CommandName{"compile", Command::Compile}, CommandName{"encode", Command::Encode},
    CommandName{"decode", Command::Decode},   CommandName{"check", Command::Check},
};

Error Usage(std::string text) {
    return Error{std::move(text)};
}

// Checks that the options and operands fit the command.
Result<void> CheckCombination(const Options& options, std::string_view commandName) {
    const bool translating =
        options.command == Command::Encode || options.command == Command::Decode;
    if (!translating && (options.keyName || options.keyFile)) {
        return Usage("--key and --file go with encode and decode only");
    }
    if (options.all && options.command != Command::Compile) {
        return Usage("--all goes with compile only");
    }
    switch (options.command) {
        case Command::None:
            return Usage("no command given");
        case Command::List:
        case Command::Sources:
            if (!options.operands.empty()) {
                return Usage(std::string(commandName) + " takes no arguments, but got '" +
                             options.operands.front() + "'");
            }
            break;
        case Command::Compile:
            if (options.all && !options.operands.empty()) {
                return Usage("compile takes either --all or FILEs, not both");
            }
            if (!options.all && options.operands.empty()) {
                return Usage("compile needs a FILE or --all");
            }
            break;
        case Command::Encode:
        case Command::Decode:
            if (options.keyName && options.keyFile) {
                return Usage("--key and --file can't be used together");
            }
            if (!options.keyName && !options.keyFile) {
                return Usage(std::string(commandName) + " needs --key NAME or --file PATH");
            }
            if (options.operands.size() > 1) {
                return Usage(std::string(commandName) +
                             " takes at most one TEXT; quote a text that holds spaces");
            }
            break;
        case Command::Check:
            if (options.operands.size() != 1) {
                return Usage("check needs exactly one FILE");
            }
            break;
    }
    return {};
}

}  // namespace

Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    // --help and --version answer whatever else stands on the line, mistakes included.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") options.help = true;
        if (arg == "--version") options.version = true;
    }
    if (options.help || options.version) return options;

    std::string_view commandName;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            if (options.command != Command::None) {
                options.operands.push_back(arg);
                continue;
            }
            for (const CommandName& entry : kCommands) {
                if (arg == entry.name) {
                    options.command = entry.command;
                    commandName = entry.name;
                }
            }
            if (options.command == Command::None) {
                return Usage("unknown command '" + arg + "'");
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        // An option with a value takes it from "--name=value" or from the next argument.
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        if (const auto equals = name.find('='); equals != std::string_view::npos) {
            inlineValue = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        auto takeValue = [&](std::optional<std::string>& target) -> Result<void> {
            if (inlineValue) {
                target = std::move(inlineValue);
                return {};
            }
            if (i + 1 >= args.size()) {
                return Usage(std::string(name) + " needs a value");
            }
            target = args[++i];
            return {};
        };
        auto takeFlag = [&](bool& target) -> Result<void> {
            if (inlineValue) {
                return Usage(std::string(name) + " takes no value");
            }
            target = true;
            return {};
        };

        Result<void> taken;
        if (name == "--dir") {
            taken = takeValue(options.dir);
        } else if (name == "--key") {
            taken = takeValue(options.keyName);
        } else if (name == "--file") {
            taken = takeValue(options.keyFile);
        } else if (name == "--raw") {
            taken = takeFlag(options.raw);
        } else if (name == "--all") {
            taken = takeFlag(options.all);
        } else {
            return Usage("unknown option '" + arg + "'");
        }
        if (!taken) return taken.error();
    }

    if (Result<void> checked = CheckCombination(options, commandName); !checked) {
        return checked.error();
    }
    return options;
}

}  // namespace glyphix::cli
