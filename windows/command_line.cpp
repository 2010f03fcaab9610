/*
 * Turns the window program's arguments into a CommandLine value and leaves printing and exiting to
 * the caller. ReadCommandLine parses once, then settles the cases in a fixed order: a parse error,
 * help, version, and last FILE with --new-key. The first that ends the program sets ExitCode with
 * Output or Error; when ExitCode stays unset, Options holds the start choices. DisplayNamed is
 * asked afterwards, since it relies on PlatformNamed from the same value.
 */
#include "windows/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <system_error>

#include "glyphix/program_info.h"
#include "windows/text_convert.h"

namespace {

// The options that QGuiApplication and QApplication take from every Qt program's command line,
// as Qt documents them; those with a value name it, so that the value isn't read as FILE.
struct QtOption {
    // Written without its dash: QCommandLineOption accepts no name that begins with one.
    const char* Name;
    bool TakesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"qmljsdebugger", true},
    {"session", true},         {"display", true},
    {"geometry", true},        {"style", true},
    {"stylesheet", true},      {"name", true},
    {"title", true},           {"visual", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace

// Written by hand, not generated from the parser, so an option added in ReadCommandLine has to be
// added here too.
std::string WindowHelpText() {
    return "Usage: glyphix [OPTION]... [FILE]\n"
           "Opens the Glyphix! window, which encodes and decodes text with substitution keys.\n"
           "\n"
           "  FILE           a source key (.eky) to open in the Key Editor\n"
           "  -n, --new-key  open the Key Editor on a new key\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n"
           "\n"
           "The options of every Qt program, such as -platform NAME and -style NAME, are taken\n"
           "as well. The window needs a display (DISPLAY or WAYLAND_DISPLAY); glyphix-cli does\n"
           "the same work without one. See glyphix(1).\n";
}

CommandLine ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words (-platform, -style), never bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // In the mode set above, "-h" still matches the one-letter name, but "-nV" is looked up as one
    // option called "nV" and refused.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("print this help and exit"));
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("version")},
                                     QStringLiteral("print the version and exit"));
    const QCommandLineOption newKey({QStringLiteral("n"), QStringLiteral("new-key")},
                                    QStringLiteral("open the Key Editor on a new key"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(newKey);
    for (const QtOption& qtOption : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qtOption.Name));
        // A value name is what makes the option take a value; the word itself would only appear in
        // generated help.
        if (qtOption.TakesValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a source key"),
                                 QStringLiteral("[FILE]"));

    CommandLine commandLine;
    // Returns a copy of commandLine, with whatever was filled in before the refusal, so ExitCode
    // has to be checked before Options is used.
    const auto refuse = [&commandLine](const QString& reason) {
        commandLine.ExitCode = 2;
        commandLine.Error =
            "glyphix: " + Utf8(reason) + "\nTry 'glyphix --help' for more information.\n";
        return commandLine;
    };
    // parse() only records an error, where process() would print it and exit. As it comes first,
    // "--help --bogus" is refused with 2, while "--help a b" still prints the help.
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    if (parser.isSet(help)) {
        commandLine.ExitCode = 0;
        commandLine.Output = WindowHelpText();
        return commandLine;
    }
    if (parser.isSet(version)) {
        commandLine.ExitCode = 0;
        commandLine.Output = "glyphix " + std::string(glyphix::kProgramVersion) + "\n";
        return commandLine;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return refuse(QStringLiteral("one FILE at most, not %1").arg(files.size()));
    }
    commandLine.Options.NewKey = parser.isSet(newKey);
    if (files.size() == 1) {
        // An empty argument still counts as a positional one, but an empty KeyFileToEdit means
        // that no FILE was given.
        if (files.front().isEmpty()) return refuse(QStringLiteral("FILE is empty"));
        if (commandLine.Options.NewKey) {
            return refuse(QStringLiteral("--new-key opens a new key, not FILE"));
        }
        std::error_code error;
        const std::filesystem::path given = PathFromQString(files.front());
        // The error_code overload doesn't throw; if the working directory can't be read, the path
        // stays as given. Whether the file exists isn't checked here.
        const std::filesystem::path absolute = std::filesystem::absolute(given, error);
        commandLine.Options.KeyFileToEdit = error ? given : absolute;
    }
    commandLine.PlatformNamed = parser.isSet(QStringLiteral("platform"));
    return commandLine;
}

bool DisplayNamed(const CommandLine& commandLine) {
    // A variable set to an empty string counts as unset. Only names are looked at and no
    // connection is tried, so true doesn't promise that the display answers.
    return commandLine.PlatformNamed || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
