#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/chosen_key.h"
#include "cli/commands/commands.h"
#include "cli/file_argument.h"
#include "cli/output_file.h"
#include "cli/report.h"
#include "cli/std_streams.h"
#include "cli/translation_stream.h"
#include "core/key_catalogue.h"
#include "core/key_scan.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/file_handle.h"
#include "keys/number_text.h"
#include "keys/result.h"
#include "keys/system_file.h"
#include "keys/utf8_path.h"

namespace glyphix::cli {
namespace {

constexpr std::string_view kStandardInput = "standard input";
// As --input or --output: standard input or output.
constexpr std::string_view kStandardStream = "-";

// Reads a stream to its end.
ByteReader StreamReader(std::FILE* stream, std::string name) {
    return
        [stream, name = std::move(name)](char* buffer, std::size_t length) -> Result<std::size_t> {
            const std::size_t read = std::fread(buffer, 1, length, stream);
            if (read == 0 && std::ferror(stream)) return SystemError("read", name, errno);
            return read;
        };
}

// Gives text once, then the end.
ByteReader TextReader(std::string_view text) {
    return [text](char* buffer, std::size_t length) mutable -> Result<std::size_t> {
        const std::size_t count = std::min(length, text.size());
        std::copy_n(text.data(), count, buffer);
        text.remove_prefix(count);
        return count;
    };
}

}  // namespace

int RunTranslate(const Context& context, const Options& options) {
    const bool bWay = options.Command == CommandKind::Encode;
    Result<ChosenKey> key = ReadChosenKey(context, options);
    if (!key) return Fail(key.error().Message);
    const std::vector<CodePair>& pairs = key->Pairs;

    // A TEXT on the command line is printed as a line; a file or a stream exactly as it came.
    const bool fromOperand = !options.Operands.empty();
    std::string sourceName = "TEXT";
    FileHandle inputFile;
    ByteReader read;
    if (fromOperand) {
        read = TextReader(options.Operands.front());
    } else if (options.Input && *options.Input != kStandardStream) {
        sourceName = *options.Input;
        // Worded as a FILE of the other commands is; a pipe or a device is a fine input.
        std::error_code error;
        const std::filesystem::file_status status =
            std::filesystem::status(PathFromUtf8(*options.Input), error);
        if (status.type() == std::filesystem::file_type::not_found) {
            return Fail(*options.Input + " could not be found");
        }
        if (status.type() == std::filesystem::file_type::directory) {
            return Fail(*options.Input + " is not a file");
        }
#if defined(_WIN32)
        // Opened as the key files are, so that -o may replace the file that -i reads.
        if (const int fd = OpenForReading(PathFromUtf8(*options.Input)); fd >= 0) {
            inputFile.reset(::_fdopen(fd, "rb"));
            if (!inputFile) ::_close(fd);
        }
#else
        inputFile.reset(std::fopen(options.Input->c_str(), "rb"));
#endif
        if (!inputFile) return Fail(SystemError("open", *options.Input, errno).Message);
        read = StreamReader(inputFile.get(), sourceName);
    } else {
        sourceName = kStandardInput;
        read = StreamReader(stdin, sourceName);
    }

    std::optional<std::filesystem::path> outputPath;
    if (options.Output && *options.Output != kStandardStream)
        outputPath = PathFromUtf8(*options.Output);
    Result<ResultOutput> output = ResultOutput::Open(outputPath);
    if (!output) return Fail(output.error().Message);
    const ByteWriter write = [&output](std::string_view bytes) { return output->Write(bytes); };

    Result<void> translated = TranslateStream(pairs, bWay, context.Raw, sourceName, read, write);
    if (translated && fromOperand) translated = write("\n");
    if (translated) translated = output->Finish();
    if (!translated) {
        // A file given with --output is still as it was; standard output may hold the front of
        // the result, which must not pass for all of it.
        if (output->Began()) {
            return Fail(translated.error().Message +
                        " (the result written before it is incomplete)");
        }
        return Fail(translated.error().Message);
    }
    return kSuccess;
}

}  // namespace glyphix::cli
