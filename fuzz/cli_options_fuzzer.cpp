// Arbitrary command lines for glyphix-cli, and arbitrary texts through its two text paths.
// The options parser must accept only combinations its commands can run and read back what it
// parsed when it is written out again; a text that the 8-bit set holds must translate the same
// on the 8-bit path that glyphix-cli takes for it as on the wide path that takes the rest.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "engine/substitution_engine.h"
#include "fuzz_check.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/utf8_conversion.h"

namespace {

using glyphix::cli::CommandKind;
using glyphix::cli::Options;

// The words of a command line, separated by NUL bytes.
std::vector<std::string> Words(std::string_view bytes) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\0') {
            words.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

std::string_view CommandName(CommandKind command) {
    switch (command) {
        case CommandKind::List:
            return "list";
        case CommandKind::Sources:
            return "sources";
        case CommandKind::Compile:
            return "compile";
        case CommandKind::Encode:
            return "encode";
        case CommandKind::Decode:
            return "decode";
        case CommandKind::Check:
            return "check";
        case CommandKind::Sheet:
            return "sheet";
        case CommandKind::Gallery:
            return "gallery";
        case CommandKind::RestoreSamples:
            return "restore-samples";
        case CommandKind::None:
            break;
    }
    return "";
}

// The parsed options as a command line of long options with attached values, "--" before the
// operands.
std::vector<std::string> Written(const Options& options) {
    std::vector<std::string> args{std::string(CommandName(options.Command))};
    const auto value = [&args](const char* name, const std::optional<std::string>& text) {
        if (text) args.push_back(std::string(name) + "=" + *text);
    };
    value("--dir", options.Dir);
    value("--key", options.KeyName);
    value("--file", options.KeyFile);
    value("--input", options.Input);
    value("--output", options.Output);
    value("--as", options.As);
    if (options.Raw) args.emplace_back("--raw");
    if (options.All) args.emplace_back("--all");
    if (options.Names) args.emplace_back("--names");
    args.emplace_back("--");
    args.insert(args.end(), options.Operands.begin(), options.Operands.end());
    return args;
}

bool SameOptions(const Options& a, const Options& b) {
    return a.Command == b.Command && a.Dir == b.Dir && a.Raw == b.Raw && a.All == b.All &&
           a.Names == b.Names && a.KeyName == b.KeyName && a.KeyFile == b.KeyFile &&
           a.Input == b.Input && a.Output == b.Output && a.As == b.As && a.Operands == b.Operands;
}

void CheckOptions(std::string_view bytes) {
    const std::vector<std::string> args = Words(bytes);
    const glyphix::Result<Options> parsed = glyphix::cli::ParseOptions(args);
    if (!parsed) {
        GLYPHIX_FUZZ_CHECK(!parsed.error().Message.empty());
        return;
    }
    const Options& options = *parsed;
    if (options.Help || options.Version) return;
    const bool translating =
        options.Command == CommandKind::Encode || options.Command == CommandKind::Decode;
    // A key sheet is made of one key too, and written to the output.
    const bool takesKey = translating || options.Command == CommandKind::Sheet;
    GLYPHIX_FUZZ_CHECK(options.Command != CommandKind::None);
    GLYPHIX_FUZZ_CHECK(takesKey || (!options.KeyName && !options.KeyFile && !options.Output));
    GLYPHIX_FUZZ_CHECK(translating || !options.Input);
    if (takesKey) GLYPHIX_FUZZ_CHECK(options.KeyName.has_value() != options.KeyFile.has_value());
    if (translating) {
        GLYPHIX_FUZZ_CHECK(options.Operands.size() <= 1);
        GLYPHIX_FUZZ_CHECK(!options.Input || options.Operands.empty());
    }
    if (options.Command == CommandKind::Sheet) GLYPHIX_FUZZ_CHECK(options.Operands.empty());
    GLYPHIX_FUZZ_CHECK(!options.All || options.Command == CommandKind::Compile);
    if (options.Command == CommandKind::Compile) {
        GLYPHIX_FUZZ_CHECK(options.All != !options.Operands.empty());
    }
    if (options.Command == CommandKind::Check) GLYPHIX_FUZZ_CHECK(options.Operands.size() == 1);
    if (options.Command == CommandKind::List || options.Command == CommandKind::Sources) {
        GLYPHIX_FUZZ_CHECK(options.Operands.empty());
    }
    if (options.Command == CommandKind::Gallery && !options.Operands.empty()) {
        GLYPHIX_FUZZ_CHECK(options.Operands.front() == "add" && options.Operands.size() > 1);
    }
    GLYPHIX_FUZZ_CHECK(!options.As ||
                       (options.Command == CommandKind::Gallery && options.Operands.size() == 2));

    const glyphix::Result<Options> again = glyphix::cli::ParseOptions(Written(options));
    GLYPHIX_FUZZ_CHECK(again.has_value() && SameOptions(*again, options));
}

// A key made of the first bytes and a text of the rest, both as UTF-8.
void CheckTextPaths(std::string_view bytes) {
    if (bytes.empty()) return;
    const std::size_t keyBytes = static_cast<unsigned char>(bytes.front()) % 32;
    bytes.remove_prefix(1);
    const std::string_view keyText = bytes.substr(0, std::min(keyBytes, bytes.size()));
    const std::string_view text = bytes.substr(keyText.size());
    // Pairs of one byte each side, from the key's bytes two by two.
    std::vector<glyphix::CodePair> pairs;
    for (std::size_t i = 0; i + 1 < keyText.size(); i += 2)
        pairs.push_back({glyphix::Cp1252ToUtf32(keyText.substr(i, 1)),
                         glyphix::Cp1252ToUtf32(keyText.substr(i + 1, 1))});
    if (pairs.empty()) return;

    std::string narrow;
    if (glyphix::AppendUtf8AsCp1252(text, narrow).Stop != glyphix::Utf8Stop::End) return;
    std::u32string wide;
    GLYPHIX_FUZZ_CHECK(glyphix::AppendUtf8AsWide(text, wide).Stop == glyphix::Utf8Stop::End);
    for (const bool bWay : {true, false}) {
        std::string byNarrow;
        glyphix::AppendCp1252AsUtf8(glyphix::TranslateWith(pairs, std::string_view(narrow), bWay),
                                    byNarrow);
        std::string byWide;
        const std::u32string translated =
            glyphix::TranslateWith(pairs, std::u32string_view(wide), bWay);
        glyphix::AppendWideAsUtf8(std::u32string_view(translated), byWide);
        GLYPHIX_FUZZ_CHECK(byNarrow == byWide);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckOptions(bytes);
    CheckTextPaths(bytes);
    return 0;
}
