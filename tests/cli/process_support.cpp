/*
 * Starts a program with its standard streams tied to files, waits for it to end and returns its
 * exit status; it also sets up and removes the directories of the tests that need them. RunProcess
 * has one body for Windows and one for POSIX, and each builds the child's environment with its own
 * ChangedEnvironment. That function copies this process's variables, leaves out those named in a
 * change and then adds the ones that have a new value. This process's own environment and streams
 * stay as they are.
 */
#include "process_support.h"

#if defined(_WIN32)
#include <cwctype>

#include "keys/utf8_path.h"
#include "keys/windows_text.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;
#endif

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

#if defined(_WIN32)

namespace {

using glyphix::windows_text::WideFromUtf8;

// One argument quoted as CommandLineToArgvW reads it back: backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& argument) {
    // Backslashes alone need no quoting, as they are special only in front of a quote. An empty
    // argument does need it: without the quotes it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    // Backslashes are held back and counted, because how many to write depends on the character
    // that follows them.
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // One backslash before a quote becomes 1 * 2 + 1 = 3, which reads back as a backslash and
        // a literal quote. Before another character, one stays one.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // The closing quote comes next, so backslashes at the end are doubled; an odd number would
    // turn that quote into part of the argument.
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// This process's environment with the changes made, as a block for CreateProcessW. Names are
// compared without case, as Windows compares them.
std::wstring ChangedEnvironment(const std::vector<EnvironmentChange>& changes) {
    // Both names are taken by value, so that upper-casing them leaves the caller's strings alone.
    const auto same = [](std::wstring a, std::wstring b) {
        for (wchar_t& c : a)
            c = static_cast<wchar_t>(std::towupper(c));
        for (wchar_t& c : b)
            c = static_cast<wchar_t>(std::towupper(c));
        return a == b;
    };
    std::wstring block;
    // The start of the block is kept, since that pointer is the one to free; entry does the
    // walking.
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        // The search starts at index 1 because Windows keeps entries such as "=C:=C:\dir", whose
        // names begin with an equals sign. From index 0 their name would come out empty.
        const std::wstring name = text.substr(0, text.find(L'=', 1));
        bool changed = false;
        for (const EnvironmentChange& change : changes)
            changed = changed || same(WideFromUtf8(change.Name), name);
        // The terminating null is part of each entry in the block.
        if (!changed) block += text + L'\0';
    }
    ::FreeEnvironmentStringsW(strings);
    for (const EnvironmentChange& change : changes) {
        if (change.Value) block += WideFromUtf8(change.Name + "=" + *change.Value) + L'\0';
    }
    // An extra null after the last entry marks the end of the block.
    block.push_back(L'\0');
    return block;
}

// The file a standard stream reads or writes, inheritable; /dev/null is NUL.
HANDLE OpenStream(const fs::path& path, bool write) {
    // TRUE makes the handle inheritable; without it the child could not use the stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const fs::path name = path == "/dev/null" ? fs::path(L"NUL") : path;
    // Input must exist already, while an output file is created or emptied. The caller has to
    // compare the result with INVALID_HANDLE_VALUE and close the handle.
    return ::CreateFileW(name.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<int> RunProcess(std::vector<std::string> argv, const fs::path& inPath,
                              const fs::path& outPath, const fs::path& errPath,
                              const std::vector<EnvironmentChange>& changes,
                              const fs::path& workingDirectory, long* peakResidentKb) {
    // CreateProcessW takes one string instead of a list, and may write into it, so it has to be a
    // modifiable buffer.
    std::wstring commandLine;
    for (const std::string& argument : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(WideFromUtf8(argument));
    std::wstring environment = ChangedEnvironment(changes);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the three handles below would be ignored.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = OpenStream(inPath, false);
    startup.hStdOutput = OpenStream(outPath, true);
    startup.hStdError = OpenStream(errPath, true);
    PROCESS_INFORMATION process{};
    const fs::path program = glyphix::PathFromUtf8(argv.front());
    // The handles are tested first, so no process is started when a stream couldn't be opened. A
    // program named without a directory is passed as null, which makes Windows search for the
    // first word of the command line.
    const bool started =
        startup.hStdInput != INVALID_HANDLE_VALUE && startup.hStdOutput != INVALID_HANDLE_VALUE &&
        startup.hStdError != INVALID_HANDLE_VALUE &&
        ::CreateProcessW(program.has_parent_path() ? program.c_str() : nullptr, commandLine.data(),
                         nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                         workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                         &process) != 0;
    // The child has its own inherited copies, so these are closed whether or not it started, ahead
    // of the early return.
    for (const HANDLE stream : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (stream != INVALID_HANDLE_VALUE) ::CloseHandle(stream);
    if (!started) return std::nullopt;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    // Not measured here: the tests that read it run on POSIX systems only.
    if (peakResidentKb != nullptr) *peakResidentKb = 0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

#else

namespace {

// This process's environment with the changes made, as "NAME=value" entries.
std::vector<std::string> ChangedEnvironment(const std::vector<EnvironmentChange>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Only the first equals sign divides: "A=b=c" has the name "A".
        const std::string name = text.substr(0, text.find('='));
        bool changed = false;
        for (const EnvironmentChange& change : changes)
            changed = changed || change.Name == name;
        if (!changed) entries.push_back(text);
    }
    // A change without a value adds nothing, which is how a variable gets removed.
    for (const EnvironmentChange& change : changes) {
        if (change.Value) entries.push_back(change.Name + "=" + *change.Value);
    }
    return entries;
}

}  // namespace

std::optional<int> RunProcess(std::vector<std::string> argv, const fs::path& inPath,
                              const fs::path& outPath, const fs::path& errPath,
                              const std::vector<EnvironmentChange>& changes,
                              const fs::path& workingDirectory, long* peakResidentKb) {
    // The actions are only recorded here; they are carried out for the child, in the order they
    // were added.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // After the opens, so that relative stream paths are taken from where the test stands.
    if (!workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    }
    // The pointers lead into the strings of argv, RunProcess's own copy, which must not change
    // before the spawn. The null marks the end of the list.
    std::vector<char*> pointers;
    pointers.reserve(argv.size());
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    // This vector has to outlive the call to posix_spawnp, since environmentPointers leads into
    // its strings.
    std::vector<std::string> environment = ChangedEnvironment(changes);
    std::vector<char*> environmentPointers;
    environmentPointers.reserve(environment.size());
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    pid_t pid = 0;
    // The result is an error number, with 0 for success; errno isn't used.
    const int spawned = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    int waitStatus = 0;
    struct rusage usage {};
    // Collects the child, so that no zombie stays behind, and gives the usage of this one child
    // rather than a figure over all children so far.
    wait4(pid, &waitStatus, 0, &usage);
    if (peakResidentKb != nullptr) *peakResidentKb = usage.ru_maxrss;
    // An exit status lies between 0 and 255, so -1 can't be mistaken for one; it stands for an end
    // by a signal.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

#endif

// The temporary directory has to exist before root_ and dir_ are derived from it. A subclass with
// its own SetUp must call this one before it uses either path.
void TempKeyDirectoryTest::SetUp() {
    temp_.emplace(prefix_);
    root_ = temp_->Path();
    dir_ = root_ / "keys";
    fs::create_directory(dir_);
}

// Destroys the TempDirectory while the fixture still exists. root_ and dir_ keep their text, but
// must not be used afterwards.
void TempKeyDirectoryTest::TearDown() {
    temp_.reset();
}
