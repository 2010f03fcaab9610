/*
 * Turns the argument list into an Options value or a usage error, driven by two tables: one maps
 * words to commands, the other maps option names to the Options field they set. ParseOptions first
 * looks for a help or version request, which skips all other parsing, then walks the arguments
 * from left to right, and last has CheckCombination judge the result. The combination rules wait
 * until the end because an option may stand before the command it belongs to.
 */
#include "cli/options.h"

#include <array>
#include <string_view>
#include <utility>

namespace glyphix::cli {
namespace {

struct CommandName {
    std::string_view Name;
    CommandKind Command;
};

constexpr std::array kCommands{
    CommandName{"list", CommandKind::List},
    CommandName{"sources", CommandKind::Sources},
    CommandName{"compile", CommandKind::Compile},
    CommandName{"encode", CommandKind::Encode},
    CommandName{"decode", CommandKind::Decode},
    CommandName{"check", CommandKind::Check},
    CommandName{"sheet", CommandKind::Sheet},
    CommandName{"gallery", CommandKind::Gallery},
    CommandName{"restore-samples", CommandKind::RestoreSamples},
};

// One option: its names and the field it sets, a flag or a value.
struct OptionDefinition {
    std::string_view LongName;
    // Empty when the option has no short form.
    std::string_view ShortName;
    // Pointers to members let one constant table row name a field in whichever Options object is
    // being filled. Each row of kOptions sets exactly one of the two: ParseOptions tests Flag and,
    // when it is null, goes through Value without testing it.
    bool Options::*Flag = nullptr;
    std::optional<std::string> Options::*Value = nullptr;
};

constexpr std::array kOptions{
    OptionDefinition{"--dir", "-d", nullptr, &Options::Dir},
    OptionDefinition{"--key", "-k", nullptr, &Options::KeyName},
    OptionDefinition{"--file", "", nullptr, &Options::KeyFile},
    OptionDefinition{"--input", "-i", nullptr, &Options::Input},
    OptionDefinition{"--output", "-o", nullptr, &Options::Output},
    OptionDefinition{"--as", "", nullptr, &Options::As},
    OptionDefinition{"--raw", "", &Options::Raw, nullptr},
    OptionDefinition{"--all", "", &Options::All, nullptr},
    OptionDefinition{"--names", "", &Options::Names, nullptr},
    OptionDefinition{"--help", "-h", &Options::Help, nullptr},
    OptionDefinition{"--version", "-V", &Options::Version, nullptr},
};

// Matches whole names only, so the caller must first cut off "=value" or a value attached to a
// short option. The pointer leads into the constant table, so it stays valid; null means no such
// option.
const OptionDefinition* FindOption(std::string_view name) {
    for (const OptionDefinition& option : kOptions) {
        // An empty argument does get here, from AsksForHelpOrVersion. Without the emptiness test
        // it would match --file, the first row with no short name.
        if (name == option.LongName || (!option.ShortName.empty() && name == option.ShortName)) {
            return &option;
        }
    }
    return nullptr;
}

Error Usage(std::string text) {
    return Error{std::move(text)};
}

// Checks that the options and operands fit the command.
Result<void> CheckCombination(const Options& options, std::string_view commandName) {
    const bool translating =
        options.Command == CommandKind::Encode || options.Command == CommandKind::Decode;
    const bool takesKey = translating || options.Command == CommandKind::Sheet;
    // The tests before the switch refuse options that belong to other commands, so the cases below
    // deal only with options their command can take. They also run when no command was given: a
    // lone --key gets this message, not "no command given".
    if (!takesKey && (options.KeyName || options.KeyFile)) {
        return Usage("--key and --file go with encode, decode and sheet only");
    }
    if (!translating && options.Input) return Usage("--input goes with encode and decode only");
    if (!takesKey && options.Output) {
        return Usage("--output goes with encode, decode and sheet only");
    }
    if (options.All && options.Command != CommandKind::Compile) {
        return Usage("--all goes with compile only");
    }
    if (options.Names && options.Command != CommandKind::List &&
        options.Command != CommandKind::Sources && options.Command != CommandKind::Gallery) {
        return Usage("--names goes with list, sources and gallery only");
    }
    // The emptiness test must come before front(), which is undefined on an empty vector.
    const bool addingFromGallery = options.Command == CommandKind::Gallery &&
                                   !options.Operands.empty() && options.Operands.front() == "add";
    if (options.As && !addingFromGallery) return Usage("--as goes with gallery add only");
    switch (options.Command) {
        case CommandKind::None:
            return Usage("no command given");
        case CommandKind::List:
        case CommandKind::Sources:
        case CommandKind::RestoreSamples:
            if (!options.Operands.empty()) {
                return Usage(std::string(commandName) + " takes no arguments, but got '" +
                             options.Operands.front() + "'");
            }
            break;
        case CommandKind::Compile:
            if (options.All && !options.Operands.empty()) {
                return Usage("compile takes either --all or FILEs, not both");
            }
            if (!options.All && options.Operands.empty()) {
                return Usage("compile needs a FILE or --all");
            }
            break;
        case CommandKind::Sheet:
        case CommandKind::Encode:
        case CommandKind::Decode:
            if (options.KeyName && options.KeyFile) {
                return Usage("--key and --file can't be used together");
            }
            if (!options.KeyName && !options.KeyFile) {
                return Usage(std::string(commandName) + " needs --key NAME or --file PATH");
            }
            if (options.Command == CommandKind::Sheet && !options.Operands.empty()) {
                return Usage("sheet takes no arguments, but got '" + options.Operands.front() +
                             "'");
            }
            if (options.Operands.size() > 1) {
                return Usage(std::string(commandName) +
                             " takes at most one TEXT; quote a text that holds spaces");
            }
            // Having neither a TEXT nor --input passes; the command itself has to deal with that.
            if (options.Input && !options.Operands.empty()) {
                return Usage(std::string(commandName) +
                             " takes either a TEXT or --input, not both");
            }
            break;
        case CommandKind::Check:
            if (options.Operands.size() != 1) {
                return Usage("check needs exactly one FILE");
            }
            break;
        case CommandKind::Gallery:
            if (!options.Operands.empty() && !addingFromGallery) {
                return Usage("gallery takes no arguments but add NAME..., and got '" +
                             options.Operands.front() + "'");
            }
            // The word "add" is itself an operand, so one NAME makes two operands: "gallery add
            // Leet" has size 2, and "gallery add" alone has size 1 and is refused.
            if (addingFromGallery && options.Operands.size() < 2) {
                return Usage("gallery add needs the NAME of a gallery key");
            }
            if (options.As && options.Operands.size() != 2) {
                return Usage("--as names one key: give gallery add one NAME with it");
            }
            if (addingFromGallery && options.Names) return Usage("--names goes with the list only");
            break;
    }
    return {};
}

// --help and --version answer whatever else stands on the line, mistakes included.
bool AsksForHelpOrVersion(const std::vector<std::string>& args, Options& options) {
    for (const std::string& arg : args) {
        // What follows "--" is plain text, so "encode -k Leet -- --help" translates the word
        // "--help" and shows no help.
        if (arg == "--") break;
        const OptionDefinition* option = FindOption(arg);
        // Arguments are looked at one by one, without regard to values, so "--key --help" asks for
        // help and doesn't name a key "--help".
        if (option != nullptr &&
            (option->Flag == &Options::Help || option->Flag == &Options::Version)) {
            options.*(option->Flag) = true;
        }
    }
    return options.Help || options.Version;
}

}  // namespace

Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    if (AsksForHelpOrVersion(args, options)) return options;

    std::string_view commandName;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and counts as an operand. As the value of
        // --input or --output it is taken together with its option and isn't tested here.
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            // The first argument that is no option must name the command, even after "--"; later
            // ones are kept as operands in their order.
            if (options.Command != CommandKind::None) {
                options.Operands.push_back(arg);
                continue;
            }
            for (const CommandName& entry : kCommands) {
                if (arg == entry.Name) {
                    options.Command = entry.Command;
                    commandName = entry.Name;
                }
            }
            if (options.Command == CommandKind::None) return Usage("unknown command '" + arg + "'");
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        std::string_view name = arg;
        std::optional<std::string> attached;
        // Only long names are split, and at the first "=": "--file=a=b" gives the value "a=b", and
        // "--key=" gives an empty value that still counts as given. "-k=Leet" isn't split here, so
        // its value becomes "=Leet".
        if (const auto equals = name.find('=');
            name.starts_with("--") && equals != std::string_view::npos) {
            attached = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionDefinition* option = FindOption(name);
        // "-kLeet": a short option with its value attached.
        if (option == nullptr && !name.starts_with("--") && name.size() > 2) {
            // Only a short option that takes a value may have text attached, so flags can't be
            // bundled: "-hV" finds "-h", which has no Value, and is reported whole as unknown.
            option = FindOption(name.substr(0, 2));
            if (option != nullptr && option->Value != nullptr) {
                attached = std::string(name.substr(2));
                name = name.substr(0, 2);
            } else {
                option = nullptr;
            }
        }
        if (option == nullptr) return Usage("unknown option '" + arg + "'");
        if (option->Flag != nullptr) {
            if (attached) return Usage(std::string(name) + " takes no value");
            options.*(option->Flag) = true;
        } else if (attached) {
            options.*(option->Value) = std::move(attached);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like, even with a leading dash, and
            // the index moves past it so that it isn't parsed again. An option given twice keeps
            // its last value.
            options.*(option->Value) = args[++i];
        } else {
            return Usage(std::string(name) + " needs a value");
        }
    }

    // commandName is still empty when no command was given, but the check returns for that case
    // before using it.
    if (Result<void> checked = CheckCombination(options, commandName); !checked) {
        return checked.error();
    }
    return options;
}

}  // namespace glyphix::cli
