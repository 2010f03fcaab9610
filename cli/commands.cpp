/*
 * Turns the command line into one command's work and an exit status. Run parses the arguments,
 * puts the program directory and the raw switch in a Context, and hands them to the function for
 * the command, which ends in WriteOutput or Fail so that text written and status returned go
 * together. Listing compiled keys and translating read compiled key files, while sources, compile
 * and check read source keys. Key texts are 8-bit inside and are converted to or from UTF-8 at the
 * edges unless raw is set. Compiling goes through KeyCompiler objects, whose outcome is read from
 * the last message they show.
 */
#include "cli/commands.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/help.h"
#include "cli/key_check.h"
#include "cli/options.h"
#include "cli/std_streams.h"
#include "core/directory_search.h"
#include "core/key_catalogue.h"
#include "core/key_compiler.h"
#include "core/key_entry.h"
#include "core/platform.h"
#include "core/substitution_engine.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "keys/key_table.h"
#include "keys/result.h"
#include "keys/source_key.h"

namespace glyphix::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kStandardOutput = "standard output";
constexpr std::string_view kStandardInput = "standard input";

// Returns the failure status so that a caller can report and leave in one statement. The line is
// written as plain bytes, so a '%' in a file name has no special meaning.
int Fail(const std::string& message) {
    const std::string line = "glyphix-cli: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kFailure;
}

// Prints through Fail but drops its status 1, so that a wrong command line gives 2.
int UsageFail(const std::string& message) {
    Fail(message + " (see 'glyphix-cli --help')");
    return kUsageError;
}

// A failed write becomes status 1, so a script doesn't take cut-off output for success.
int WriteOutput(std::string_view bytes) {
    if (Result<void> written = WriteAll(stdout, kStandardOutput, bytes); !written) {
        return Fail(written.error().Message);
    }
    return kSuccess;
}

// The /proc link names the running program however it was started. If it can't be read, argv0 is
// made absolute against the current directory; with no argv0 either, the result is an empty path.
fs::path ExecutableDirectory(const char* argv0) {
    std::error_code error;
    fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error && argv0 != nullptr) executable = fs::absolute(argv0, error);
    return executable.parent_path();
}

struct Context {
    fs::path dir;
    // When set, key texts are written as their 8-bit bytes, and the --key name and the text to
    // translate are taken as 8-bit bytes too.
    bool raw = false;

    // Key texts (8-bit) as they are written out.
    std::string Shown(std::string_view keyText) const {
        return raw ? std::string(keyText) : Cp1252ToUtf8(keyText);
    }
};

// Folds only A to Z, so the locale plays no part and bytes above 127 must match exactly. The
// length test has to come first, since the subtraction for the tail would wrap around on a shorter
// text.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(tail[i]) != lower(suffix[i])) return false;
    }
    return true;
}

// A FILE argument: a name in the program directory, or a path when it holds a '/'.
struct FileArgument {
    fs::path directory;
    std::string name;
    fs::path Path() const { return directory / name; }
};

// With no '/' the name is looked up in the program directory, not the current one: "a.eky" gives
// {dir, "a.eky"}, "./a.eky" gives {".", "a.eky"}. A trailing slash, as in "keys/", leaves the name
// empty.
FileArgument ResolveFile(const Context& context, const std::string& argument) {
    if (argument.find('/') == std::string::npos) return {context.dir, argument};
    const fs::path path(argument);
    fs::path directory = path.parent_path();
    return {directory.empty() ? fs::path(".") : directory, path.filename().string()};
}

// Why a FILE can't be read as a key file, when it plainly can't; nothing when it may be read.
std::optional<std::string> MissingFileProblem(const std::string& argument, const fs::path& path) {
    // The type is tested before the error because a missing file can set both, and the plain
    // wording should win. Symbolic links are followed, so a link to a regular file passes and one
    // to a directory doesn't.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return argument + " could not be found";
    if (error) return "can't read " + argument + ": " + error.message();
    if (!fs::is_regular_file(status)) return argument + " is not a file";
    return std::nullopt;
}

// The compiled keys that the main window would list, in its order: the readable files whose
// key name isn't empty.
std::vector<KeyEntry> ListCompiledKeys(const fs::path& dir) {
    std::vector<KeyEntry> entries;
    for (const std::string& name : FindFilesEndingWith(dir, "dek")) {
        Result<CompiledKey> key = ReadCompiledKey(dir / name);
        // A file that can't be read, or below whose header can't be decoded, is passed over
        // without a message, so one damaged file doesn't hide the others. Such a file can't be
        // found by --key either.
        if (!key) continue;
        Result<KeyHeader> header = DecodeKeyHeader(*key);
        if (!header || header->KeyName.empty()) continue;
        entries.push_back({header->KeyName, header->Version, name});
    }
    return entries;
}

// The list box of the Compile Key window, kept in memory.
class EntryList final : public ListControl {
public:
    void Clear() override {
        texts_.clear();
        data_.clear();
        selected_ = -1;
    }
    // Adds to both vectors, which must stay the same length so that the index from NewIndex is
    // good for SetItemData and ItemData.
    void AddItem(const std::string& text) override {
        texts_.push_back(text);
        data_.push_back(0);
    }
    int NewIndex() const override { return static_cast<int>(texts_.size()) - 1; }
    void SetItemData(int index, std::int32_t data) override {
        // An index outside the list, -1 included, throws std::out_of_range here rather than
        // touching other memory.
        data_.at(static_cast<std::size_t>(index)) = data;
    }
    std::int32_t ItemData(int index) const override {
        return data_.at(static_cast<std::size_t>(index));
    }
    int Count() const override { return static_cast<int>(texts_.size()); }
    int ListIndex() const override { return selected_; }
    void SetListIndex(int index) override { selected_ = index; }

private:
    std::vector<std::string> texts_;
    std::vector<std::int32_t> data_;
    int selected_ = -1;
};

// The compiler's message boxes as lines on standard output, written as they come so that a long
// --all shows its progress.
class MessageLines final : public MessageBox {
public:
    // The text is remembered even when it can't be written, since RunCompile judges the outcome by
    // it. After the first failed write nothing more is written, which keeps the first reason.
    void ShowMessage(std::string_view utf8Text) override {
        last_ = std::string(utf8Text);
        if (!writeError_) {
            if (Result<void> written = WriteAll(stdout, kStandardOutput, last_ + "\n"); !written) {
                writeError_ = written.error().Message;
            }
        }
    }
    // Call before each key; otherwise a key that shows no message would be judged by the message
    // of the one before.
    void StartKey() { last_.clear(); }
    const std::string& Last() const { return last_; }
    const std::optional<std::string>& WriteError() const { return writeError_; }

private:
    std::string last_;
    std::optional<std::string> writeError_;
};

// One KeyCompiler per directory, each with its list box.
class Compilers {
public:
    // Keeps only a reference, so messages must outlive this object.
    explicit Compilers(MessageBox& messages) : messages_(messages) {}

    KeyCompiler& For(const fs::path& directory) {
        // Spellings of one directory share a compiler: "./keys" and "keys" both become "keys".
        // This works on the text alone, so an absolute and a relative path to the same place still
        // get separate slots.
        const fs::path key = directory.lexically_normal();
        auto found = slots_.find(key);
        if (found == slots_.end()) {
            auto slot = std::make_unique<Slot>(directory, messages_);
            // The list is loaded once, when the slot is made. Later calls for the same directory
            // don't reload it, so indexes already taken from it keep their meaning.
            slot->compiler.LoadRawList();
            found = slots_.emplace(key, std::move(slot)).first;
        }
        return found->second->compiler;
    }

private:
    // list is declared before compiler because members are built in that order and the compiler is
    // given the list. The slot lives behind a unique_ptr, so moving it into the map leaves both at
    // the same address.
    struct Slot {
        Slot(const fs::path& directory, MessageBox& messages)
            : compiler(directory, list, messages) {}
        EntryList list;
        KeyCompiler compiler;
    };
    MessageBox& messages_;
    std::map<fs::path, std::unique_ptr<Slot>> slots_;
};

// Whatever IsEmptyTable counts as empty becomes a vector of size 0, so callers can simply count or
// loop. Otherwise the table is copied whole, and an index into the copy also fits RawKeyList.
std::vector<KeyEntry> ListedSources(const KeyCompiler& compiler) {
    const std::vector<KeyEntry>& table = compiler.RawKeyList();
    if (IsEmptyTable(table)) return {};
    return table;
}

int RunList(const Context& context) {
    std::string output;
    for (const KeyEntry& entry : ListCompiledKeys(context.dir)) {
        // Only the entry text goes through Shown; the file name is written with the bytes it has
        // on disk.
        output += context.Shown(CatalogueEntryText(entry)) + "\t" + entry.FileName + "\n";
    }
    return WriteOutput(output);
}

// Takes its entries from the same list as compile --all, so what is shown here is what that
// command would go through.
int RunSources(const Context& context) {
    MessageLines messages;
    Compilers compilers(messages);
    std::string output;
    for (const KeyEntry& entry : ListedSources(compilers.For(context.dir))) {
        output += context.Shown(CompilerEntryText(entry)) + "\t" + entry.FileName + "\n";
    }
    return WriteOutput(output);
}

// Why a FILE that exists isn't among the source keys its directory lists.
std::string UnlistedSourceProblem(const std::string& argument, const FileArgument& file) {
    // The tests run from the plainest reason to the narrowest: the header is read only once the
    // file is known to exist with a fitting name. The last return catches what none of them
    // explains.
    if (auto missing = MissingFileProblem(argument, file.Path())) return *missing;
    if (file.name.starts_with('.')) {
        return argument + " is a hidden file, and hidden source keys are left out";
    }
    if (!EndsWithIgnoringCase(file.name, "eky")) {
        return argument + " is not a source key: its name doesn't end in .eky";
    }
    Result<KeyHeader> header = ReadSourceKeyHeader(file.Path());
    if (!header) return header.error().Message;
    if (header->KeyName.empty()) {
        return argument + " has no key name: add a line such as [keyname=My Key]";
    }
    return argument + " is not listed as a source key";
}

int RunCompile(const Context& context, const Options& options) {
    // compiler points into compilers, which must live as long as the targets, and index counts in
    // that compiler's RawKeyList. shownName is the argument as typed, or the file name with --all;
    // fileName serves to work out the expected success message.
    struct Target {
        KeyCompiler* compiler;
        std::int32_t index;
        std::string shownName;
        std::string fileName;
    };
    MessageLines messages;
    Compilers compilers(messages);

    // Every FILE is found before anything is compiled, so a mistyped name stops the whole
    // command before it writes a file.
    std::vector<Target> targets;
    auto addTarget = [&](KeyCompiler& compiler, std::size_t index, const std::string& shownName) {
        targets.push_back({&compiler, static_cast<std::int32_t>(index), shownName,
                           compiler.RawKeyList()[index].FileName});
    };
    if (options.all) {
        KeyCompiler& compiler = compilers.For(context.dir);
        // With no source keys the count is 0, no target is added, and the command succeeds without
        // output.
        const std::size_t count = ListedSources(compiler).size();
        for (std::size_t i = 0; i < count; ++i) {
            addTarget(compiler, i, compiler.RawKeyList()[i].FileName);
        }
    } else {
        for (const std::string& argument : options.operands) {
            const FileArgument file = ResolveFile(context, argument);
            // Catches arguments such as "keys/" and "keys/.." before a compiler is made and a
            // directory listed for them.
            if (file.name.empty() || file.name == "." || file.name == "..") {
                return Fail(argument + " is not a file");
            }
            KeyCompiler& compiler = compilers.For(file.directory);
            const std::vector<KeyEntry> listed = ListedSources(compiler);
            std::optional<std::size_t> index;
            for (std::size_t i = 0; i < listed.size() && !index; ++i) {
                // The match is exact, upper and lower case included.
                if (listed[i].FileName == file.name) index = i;
            }
            if (!index) return Fail(UnlistedSourceProblem(argument, file));
            addTarget(compiler, *index, argument);
        }
    }

    int status = kSuccess;
    for (const Target& target : targets) {
        messages.StartKey();
        target.compiler->CompileKey(target.index);
        // Lost output ends the command at once, leaving the remaining keys uncompiled.
        if (messages.WriteError()) return Fail(*messages.WriteError());
        // The exact success text is the only sign of success used here, so a change to the
        // compiler's wording must be made here too. A key that fails sets the status to 1 for
        // good, but the keys after it are still compiled.
        if (messages.Last() != "Key Created: " + CompiledFileName(target.fileName)) {
            status = Fail(target.shownName + " was not compiled");
        }
    }
    return status;
}

Result<std::vector<CodePair>> ReadKeyPairs(const fs::path& path) {
    Result<CompiledKey> key = ReadCompiledKey(path);
    if (!key) return key.error();
    Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
    // Only decoding errors get the path and "is damaged" added; a reading error is passed on as it
    // came.
    if (!pairs) return Error{path.string() + " is damaged: " + pairs.error().Message};
    return pairs;
}

std::string JoinedNames(const std::vector<KeyEntry>& entries) {
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The last name is joined with "and": for three files, i = 1 adds ", " and i = 2 adds "
        // and ", giving "a.dek, b.dek and c.dek".
        if (i > 0) names += i + 1 == entries.size() ? " and " : ", ";
        names += entries[i].FileName;
    }
    return names;
}

// The pairs of the key that --key or --file chooses.
Result<std::vector<CodePair>> ChosenKeyPairs(const Context& context, const Options& options) {
    // A --file path is used as given, without a search in the program directory. When keyFile
    // isn't set, keyName must be, as it is read next without a test.
    if (options.keyFile) return ReadKeyPairs(*options.keyFile);

    const std::string& nameArgument = *options.keyName;
    std::optional<std::string> keyName;
    if (context.raw) {
        keyName = nameArgument;
    } else {
        // Converting in two steps keeps two cases apart: invalid UTF-8 is an error of its own,
        // while a valid name outside the 8-bit set ends as a key that isn't found.
        Result<std::u16string> unicode = Utf8ToUtf16(nameArgument);
        if (!unicode) return Error{"--key " + nameArgument + ": " + unicode.error().Message};
        // A name that the 8-bit set can't hold belongs to no key.
        if (Result<std::string> bytes = Utf16ToCp1252(*unicode)) keyName = std::move(*bytes);
    }
    std::vector<KeyEntry> named;
    if (keyName) {
        for (KeyEntry& entry : ListCompiledKeys(context.dir)) {
            if (entry.KeyName == *keyName) named.push_back(std::move(entry));
        }
    }
    const std::string dirText = context.dir.string();
    if (named.empty()) {
        return Error{"no compiled key in " + dirText + " is named '" + nameArgument +
                     "' (see 'glyphix-cli list')"};
    }
    // Several files can carry the same key name, so the user is asked to choose instead of the
    // first one being taken silently.
    if (named.size() > 1) {
        return Error{"the compiled keys " + JoinedNames(named) + " in " + dirText +
                     (named.size() == 2 ? " are both named '" : " are all named '") + nameArgument +
                     "'; choose one with --file"};
    }
    return ReadKeyPairs(context.dir / named.front().FileName);
}

// Translates bytes as 8-bit text or as UTF-8, consuming them, so that only the stages that are
// still needed stay in memory.
Result<std::string> TranslateBytes(const std::vector<CodePair>& pairs, std::string bytes, bool bWay,
                                   bool raw, std::string_view sourceName) {
    // Raw bytes are translated as they stand, with no conversion that could reject them.
    if (raw) {
        std::string result = TranslateWith(pairs, std::string_view(bytes), bWay);
        return result;
    }
    // Text that the 8-bit set holds whole skips UTF-16: the 8-bit engine is the faster one, and
    // the bijection makes its result the same. Anything else, invalid UTF-8 included, takes the
    // UTF-16 path, which also names the offset of a bad byte.
    if (Result<std::string> narrow = Utf8ToCp1252(bytes)) {
        // Swapping with an empty temporary lets go of the buffer now; clear() would usually keep
        // its capacity.
        std::string().swap(bytes);
        std::string translated = TranslateWith(pairs, std::string_view(*narrow), bWay);
        std::string().swap(*narrow);
        return Cp1252ToUtf8(translated);
    }
    Result<std::u16string> unicode = Utf8ToUtf16(bytes);
    if (!unicode) return Error{std::string(sourceName) + ": " + unicode.error().Message};
    std::string().swap(bytes);
    std::u16string translated = TranslateWith(pairs, std::u16string_view(*unicode), bWay);
    std::u16string().swap(*unicode);
    return Utf16ToUtf8(translated);
}

int RunTranslate(const Context& context, const Options& options) {
    const bool bWay = options.command == Command::Encode;
    // The key is settled before standard input is read, so a wrong key name is reported without
    // waiting for input.
    Result<std::vector<CodePair>> pairs = ChosenKeyPairs(context, options);
    if (!pairs) return Fail(pairs.error().Message);

    // An empty TEXT argument still counts as an operand, so it doesn't fall through to standard
    // input.
    if (!options.operands.empty()) {
        Result<std::string> result =
            TranslateBytes(*pairs, options.operands.front(), bWay, context.raw, "TEXT");
        if (!result) return Fail(result.error().Message);
        // Added after translating, so the key can't change it. Text from standard input gets
        // nothing added and keeps its own ending.
        result->push_back('\n');
        return WriteOutput(*result);
    }
    // The whole input is read and translated before anything is written, so an invalid byte gives
    // an error and no partial output.
    Result<std::string> input = ReadAll(stdin, kStandardInput);
    if (!input) return Fail(input.error().Message);
    Result<std::string> result =
        TranslateBytes(*pairs, std::move(*input), bWay, context.raw, kStandardInput);
    if (!result) return Fail(result.error().Message);
    return WriteOutput(*result);
}

int RunCheck(const Context& context, const Options& options) {
    const std::string& argument = options.operands.front();
    const FileArgument file = ResolveFile(context, argument);
    if (auto missing = MissingFileProblem(argument, file.Path())) return Fail(*missing);
    Result<std::vector<CodePair>> pairs = ReadSourceKeyPairs(file.Path());
    if (!pairs) return Fail(pairs.error().Message);
    // Without this test a file with no pairs would go on to CheckKey as though there were
    // something to check.
    if (IsEmptyTable(*pairs)) return Fail(argument + " holds no pairs");

    std::string output;
    const std::vector<KeyProblem> problems = CheckKey(*pairs);
    for (const KeyProblem& problem : problems) {
        output += context.Shown(ProblemText(problem, *pairs)) + "\n";
    }
    // A failed write is returned first, so lost output isn't hidden behind a result of no
    // problems.
    if (int written = WriteOutput(output); written != kSuccess) return written;
    return problems.empty() ? kSuccess : kFailure;
}

}  // namespace

int Run(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    Result<Options> parsed = ParseOptions(args);
    if (!parsed) return UsageFail(parsed.error().Message);
    const Options& options = *parsed;

    // Answered before the directory is looked at, so help and version work even with a wrong
    // --dir.
    if (options.help) return WriteOutput(HelpText());
    if (options.version) return WriteOutput(kVersionText);

    Context context;
    context.raw = options.raw;
    if (options.dir) {
        context.dir = *options.dir;
        std::error_code error;
        // The overloads that take an error code don't throw, so an unreadable path also ends in a
        // message; exists then only picks the wording.
        if (!fs::is_directory(context.dir, error)) {
            return Fail(*options.dir + (fs::exists(context.dir, error) ? " is not a directory"
                                                                       : " could not be found"));
        }
    } else {
        context.dir = ExecutableDirectory(argc > 0 ? argv[0] : nullptr);
    }

    switch (options.command) {
        case Command::List:
            return RunList(context);
        case Command::Sources:
            return RunSources(context);
        case Command::Compile:
            return RunCompile(context, options);
        case Command::Encode:
        case Command::Decode:
            return RunTranslate(context, options);
        case Command::Check:
            return RunCheck(context, options);
        case Command::None:
            // Leaves the switch for the usage error below, which gives status 2.
            break;
    }
    return UsageFail("no command given");
}

}  // namespace glyphix::cli
