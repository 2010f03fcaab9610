#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "windows/command_line.h"
#include "windows/guarded_application.h"
#include "windows/start.h"

int main(int argc, char* argv[]) {
    // Before the event loop runs there is no window to tell; standard error is all there is.
    try {
        QStringList arguments;
        for (int index = 0; index < argc; ++index)
            arguments << QString::fromLocal8Bit(argv[index]);
        const CommandLine commandLine = ReadCommandLine(arguments);
        if (commandLine.ExitCode) {
            std::fputs(commandLine.Output.c_str(), stdout);
            std::fputs(commandLine.Error.c_str(), stderr);
            return std::fflush(stdout) == 0 ? *commandLine.ExitCode : 1;
        }
        // Qt would abort with a page of advice on its plugins; one line says what to do.
        if (!DisplayNamed(commandLine)) {
            std::fputs((std::string(kNoDisplayMessage) + "\n").c_str(), stderr);
            return 1;
        }
        GuardedApplication app(argc, argv);
        const int status = Main(glyphix::BuildLayout(), commandLine.Options);
        // Qt 6.4's Wayland client can hang for good while it takes down its connection (the
        // display waits for its event thread, which waits to read), about one exit in eight.
        // Every window is closed and every setting written by now, so the process ends here,
        // without that teardown.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(status);
        }
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs("glyphix: not enough memory to start\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "glyphix: %s\n", error.what());
    } catch (...) {
        std::fputs("glyphix: an unexpected error ended the program\n", stderr);
    }
    return 1;
}
