#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "cli/process.h"
#include "keys/replace_file.h"
#include "keys/windows_text.h"

// The process of glyphix-cli on Windows.
namespace glyphix::cli {

void PrepareProcess() {
    // Ctrl+C, Ctrl+Break and a closed console take the temporary of a file being replaced with
    // them, so no hidden half-written file is left beside the old one.
    RemoveTemporaryOnEndingSignals();
    // What glyphix-cli writes is UTF-8 (or the bytes of --raw), which the console shows as it
    // is only when told so.
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    // The C library would write "\r\n" for every "\n" and stop reading at a Ctrl+Z; a
    // translation's bytes, and a key compiled here, are the same as anywhere else.
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(windows_text::Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::filesystem::path ExecutableFile() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A name that fills the buffer may have been cut short.
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        if (name.size() >= 32768) return {};
        name.resize(name.size() * 2);
    }
}

}  // namespace glyphix::cli
