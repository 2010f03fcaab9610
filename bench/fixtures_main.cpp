// Writes into a directory what glyphix-cli and sed are timed on: the 100-pair key compiled
// (Mixed100.dek), a 10 MB English text (prose.txt) and a sed script with one s///g per pair in
// key order (Mixed100.sed).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/bench_inputs.h"
#include "keys/compiled_key.h"

namespace {

// The text as a basic regular expression that matches it literally.
std::string SedPattern(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string_view("\\/.*[]^$").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The text as a replacement that inserts it literally.
std::string SedReplacement(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\\' || c == '/' || c == '&') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bench_fixtures DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const glyphix::bench::BenchKey& key = glyphix::bench::MixedKey();
    const glyphix::Result<glyphix::CompiledKey> compiled =
        glyphix::BuildCompiledKey(key.Name, "", key.Pairs);
    if (!compiled) {
        std::cerr << compiled.error().Message << '\n';
        return 1;
    }
    const glyphix::Result<void> written =
        glyphix::WriteCompiledKey(dir / (key.Name + ".dek"), *compiled);
    if (!written) {
        std::cerr << written.error().Message << '\n';
        return 1;
    }
    std::ofstream script(dir / (key.Name + ".sed"), std::ios::binary);
    for (const glyphix::CodePair& pair : key.Pairs)
        script << "s/" << SedPattern(pair.FromText) << '/' << SedReplacement(pair.ToText) << "/g\n";
    std::ofstream text(dir / "prose.txt", std::ios::binary);
    text << glyphix::bench::ProseText(glyphix::bench::kTextSizes.back());
    script.close();
    text.close();
    if (!script || !text) {
        std::cerr << "can't write into " << dir.string() << '\n';
        return 1;
    }
    return 0;
}
