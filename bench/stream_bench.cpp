// glyphix-cli's way through a text, a stream fed in parts, against the window's, TranslateWith on
// the whole text, for the keys both take: Leet, the 100-pair key, the codebooks, on 10 MB. The
// stream is fed 1 MB parts (the CJK codebook's code points 256 Ki a part), as glyphix-cli reads
// them. Each figure is the best of five runs in this thread's processor time; every stream's
// result is compared with TranslateWith's first. Prints a table in Markdown.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.h"
#include "engine/stream_translation.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"

namespace {

using glyphix::StreamTranslation;

// What the stream hands out, kept whole so that it can be compared.
class KeptSink : public glyphix::StreamSink {
public:
    void Take(std::string_view part) override { Narrow.append(part); }
    void Take(glyphix::StreamWideView part) override { Wide.append(part); }
    std::string Narrow;
    std::u32string Wide;
};

double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

template <typename Run>
double BestOfFive(Run run) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const double start = ThreadMilliseconds();
        run();
        best = std::min(best, ThreadMilliseconds() - start);
    }
    return best;
}

// One row: the whole text, then the stream, each best of five; the stream's output checked.
template <typename Char>
void Row(const char* name, const std::vector<glyphix::CodePair>& pairs,
         const std::basic_string<Char>& text, bool bWay, std::size_t part) {
    std::basic_string<Char> whole;
    const double wholeTime = BestOfFive([&] { whole = glyphix::TranslateWith(pairs, text, bWay); });
    KeptSink sink;
    const double streamTime = BestOfFive([&] {
        sink = KeptSink();
        StreamTranslation stream(pairs, bWay, sink);
        const std::basic_string_view<Char> all(text);
        for (std::size_t at = 0; at < all.size(); at += part)
            stream.Put(all.substr(at, part));
        stream.Finish();
    });
    bool same = false;
    if constexpr (sizeof(Char) == 1) {
        same = sink.Wide.empty() && sink.Narrow == whole;
    } else {
        same = sink.Narrow.empty() && sink.Wide == whole;
    }
    std::printf("| %s %s | %.1f | %.1f | %.2f | %s |\n", name, bWay ? "encode" : "decode",
                wholeTime, streamTime, streamTime / wholeTime, same ? "the same" : "DIFFERENT");
}

}  // namespace

int main() {
    namespace bench = glyphix::bench;
    constexpr std::size_t kSize = 10'000'000;
    constexpr std::size_t kPart = std::size_t{1} << 20;
    const std::string prose = bench::ProseText(kSize);
    const std::string words = bench::WordText(kSize);
    std::printf(
        "| Row, 10 MB | TranslateWith ms | Stream ms | Stream / TranslateWith | Output |\n");
    std::printf("|---|---:|---:|---:|---|\n");
    const struct {
        const char* Name;
        const bench::BenchKey& Key;
        const std::string& Text;
    } rows[] = {{"Leet, prose,", bench::LeetKey(), prose},
                {"Mixed100, prose,", bench::MixedKey(), prose},
                {"Codebook, prose,", bench::CodebookKey(), prose},
                {"Codebook26041, its words,", bench::WordCodebookKey(), words}};
    for (const auto& row : rows) {
        Row(row.Name, row.Key.Pairs, row.Text, true, kPart);
        Row(row.Name, row.Key.Pairs, glyphix::TranslateWith(row.Key.Pairs, row.Text, true), false,
            kPart);
    }
    // The CJK codebook holds more characters than symbols can stand for: code points.
    const glyphix::Result<std::u32string> cjk = glyphix::Utf8ToUtf32(bench::CjkText(kSize));
    if (!cjk) return 1;
    const std::vector<glyphix::CodePair>& pairs = bench::CjkCodebookKey().Pairs;
    Row("CjkCodebook5000, Chinese text (code points),", pairs, *cjk, true, kPart / 4);
    Row("CjkCodebook5000, Chinese text (code points),", pairs,
        glyphix::TranslateWith(pairs, std::u32string_view(*cjk), true), false, kPart / 4);
    return 0;
}
