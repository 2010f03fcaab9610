#pragma once

#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

// What the window's command line hands on to the start procedure.
struct StartOptions {
    // FILE: a source key to open in the Key Editor once the main window shows, made absolute
    // against the working directory at start; empty when the command line names none.
    std::filesystem::path KeyFileToEdit;
    // --new-key: the Key Editor opens on a new key once the main window shows (the desktop
    // entry's New Key action).
    bool NewKey = false;
};

// The window's command line, read before there is a QApplication, so that --help, --version and
// a mistyped option work without a display.
struct CommandLine {
    StartOptions Options;
    // Set when the program ends at once with this status: 0 after --help or --version, 2 after a
    // command line it can't take.
    std::optional<int> ExitCode;
    std::string Output;  // for standard output: the help or the version
    std::string Error;   // for standard error: what is wrong with the command line
    // -platform NAME was given, which chooses the window system (and may need no display).
    bool PlatformNamed = false;
};

// Reads the arguments, the program's name first. Qt's own options (-platform NAME, -style NAME,
// -reverse ...) are accepted and left to QApplication, which takes them from argv.
CommandLine ReadCommandLine(const QStringList& arguments);

// The help that --help prints.
std::string WindowHelpText();

// Whether Qt can find a window system to open the window on: QT_QPA_PLATFORM or -platform names
// one, or DISPLAY (X11) or WAYLAND_DISPLAY is set. Without one, Qt aborts the program.
bool DisplayNamed(const CommandLine& commandLine);

// The one line the program prints when DisplayNamed is false.
inline constexpr std::string_view kNoDisplayMessage = "no display: set DISPLAY, or run glyphix-cli";
