// Writes into a directory what glyphix-cli and its peers are timed on: the 100-pair key compiled
// (Mixed100.dek), a 10 MB English text (prose.txt), a sed script with one s///g per pair in
// key order (Mixed100.sed) and a perl script that does the same (Mixed100.pl); and for
// glyphix-cli alone the Leet, 32,768-pair and codebook keys compiled and the first 4 MB of the
// text (prose-4MB.txt); and the 26,041-word codebook compiled with its 10 MB text (words.txt);
// and the keys in other scripts compiled, each with its text of 10 MB and 1 MB in UTF-8
// (cyrillic.txt, cjk.txt, cyrillic-1MB.txt, cjk-1MB.txt), and the first 1 MB of the English
// text (prose-1MB.txt) for the Leet key beside them. Beside every compiled key go its pairs one
// a line in UTF-8, plain side, tab, coded side (Leet.tsv), from which bench/peers.py writes the
// same key for sed, perl, python3 and uconv.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "keys/charset.h"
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

// The text as a perl string in single quotes.
std::string PerlString(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// One s///g a pair, in key order, on each line: the work of Mixed100.sed.
std::string PerlScript(const std::vector<glyphix::CodePair>& pairs) {
    std::string from;
    std::string to;
    for (const glyphix::CodePair& pair : pairs) {
        from += PerlString(glyphix::Utf32ToUtf8(pair.FromText)) + ",\n";
        to += PerlString(glyphix::Utf32ToUtf8(pair.ToText)) + ",\n";
    }
    return "my @from = (\n" + from + ");\nmy @to = (\n" + to +
           ");\nmy @re = map { qr/\\Q$_\\E/ } @from;\n"
           "while (my $line = <STDIN>) {\n"
           "    for my $i (0 .. $#re) { $line =~ s/$re[$i]/$to[$i]/g; }\n"
           "    print $line;\n}\n";
}

bool WriteKey(const std::filesystem::path& dir, const glyphix::bench::BenchKey& key) {
    std::ofstream pairs(dir / (key.Name + ".tsv"), std::ios::binary);
    for (const glyphix::CodePair& pair : key.Pairs)
        pairs << glyphix::Utf32ToUtf8(pair.FromText) << '\t' << glyphix::Utf32ToUtf8(pair.ToText)
              << '\n';
    if (!pairs.flush()) {
        std::cerr << "can't write " << (dir / (key.Name + ".tsv")).string() << '\n';
        return false;
    }
    const glyphix::Result<glyphix::CompiledKey> compiled =
        glyphix::BuildCompiledKey(key.Name, "", key.Pairs);
    if (!compiled) {
        std::cerr << compiled.error().Message << '\n';
        return false;
    }
    const glyphix::Result<void> written =
        glyphix::WriteCompiledKey(dir / (key.Name + ".dek"), *compiled);
    if (!written) {
        std::cerr << written.error().Message << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bench_fixtures DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const glyphix::bench::BenchKey& key = glyphix::bench::MixedKey();
    for (const glyphix::bench::BenchKey* written :
         {&key, &glyphix::bench::LeetKey(), &glyphix::bench::LargeKey(),
          &glyphix::bench::CodebookKey(), &glyphix::bench::WordCodebookKey(),
          &glyphix::bench::CyrillicKey(), &glyphix::bench::CjkCodebookKey()}) {
        if (!WriteKey(dir, *written)) return 1;
    }
    std::ofstream script(dir / (key.Name + ".sed"), std::ios::binary);
    for (const glyphix::CodePair& pair : key.Pairs)
        script << "s/" << SedPattern(glyphix::Utf32ToUtf8(pair.FromText)) << '/'
               << SedReplacement(glyphix::Utf32ToUtf8(pair.ToText)) << "/g\n";
    std::ofstream perl(dir / (key.Name + ".pl"), std::ios::binary);
    perl << PerlScript(key.Pairs);
    perl.close();
    const std::string prose = glyphix::bench::ProseText(glyphix::bench::kTextSizes.back());
    std::ofstream text(dir / "prose.txt", std::ios::binary);
    text << prose;
    std::ofstream smaller(dir / "prose-4MB.txt", std::ios::binary);
    smaller << prose.substr(0, glyphix::bench::kSideBySideSizes.front());
    std::ofstream words(dir / "words.txt", std::ios::binary);
    words << glyphix::bench::WordText(glyphix::bench::kTextSizes.back());
    const std::size_t megabyte = glyphix::bench::kTextSizes[2];
    const std::size_t tenMegabytes = glyphix::bench::kTextSizes[3];
    const struct {
        std::string Name;
        std::string Text;
    } scripts[] = {{"prose-1MB.txt", prose.substr(0, megabyte)},
                   {"cyrillic.txt", glyphix::bench::CyrillicText(tenMegabytes)},
                   {"cyrillic-1MB.txt", glyphix::bench::CyrillicText(megabyte)},
                   {"cjk.txt", glyphix::bench::CjkText(tenMegabytes)},
                   {"cjk-1MB.txt", glyphix::bench::CjkText(megabyte)}};
    for (const auto& file : scripts) {
        std::ofstream out(dir / file.Name, std::ios::binary);
        out << file.Text;
        if (!out.flush()) {
            std::cerr << "can't write " << (dir / file.Name).string() << '\n';
            return 1;
        }
    }
    script.close();
    text.close();
    smaller.close();
    words.close();
    if (!script || !perl || !text || !smaller || !words) {
        std::cerr << "can't write into " << dir.string() << '\n';
        return 1;
    }
    return 0;
}
