// The engine on texts of 10 KB to 10 MB, beside two references on the same inputs: the literal
// translation of the test suite, which rebuilds the whole text at each replacement, and the
// floor, the least that one pass a pair can cost (one scan of the text for the pair's search
// text and one copy of the text). Also the peak memory of translating a 10 MB text.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench_inputs.h"
#include "core/translate.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "process_memory.h"
#include "tests/support/literal_translate.h"

namespace glyphix::bench {
namespace {

// A reference run is left out where it would take longer than this: at a minute the references
// of the 100-pair key's literal steps at 1 MB and of the 32,768-pair key's floor at 10 MB took
// six of bench/run.sh's fifteen minutes, for figures that no target reads.
constexpr double kReferenceBudgetSeconds = 10.0;

enum class Method { Engine, Floor, Literal };

const char* MethodName(Method method) {
    switch (method) {
        case Method::Engine:
            return "engine";
        case Method::Floor:
            return "floor";
        case Method::Literal:
            return "literal";
    }
    return "";
}

struct Input {
    const BenchKey* Key;
    bool Dense;  // DenseText, or else ProseText, unless Words
    std::size_t Size;
    bool Encode;
    bool Words = false;  // WordText, the codebooks' own text
};

std::string InputId(const Input& input) {
    return input.Key->Name +
           (input.Words   ? "/words/"
            : input.Dense ? "/dense/"
                          : "/prose/") +
           (input.Encode ? "encode/" : "decode/") + SizeLabel(input.Size);
}

// The texts are made once: the source text of a size is the start of the largest one, and the
// text decoded is the engine's encoding of that source text.
const std::string& SourceText(const BenchKey& key, bool dense, std::size_t size, bool words) {
    static std::map<std::string, std::string> full;
    static std::map<std::string, std::string> cut;
    const std::string id = key.Name + (words ? "/words" : dense ? "/dense" : "/prose");
    auto whole = full.find(id);
    if (whole == full.end()) {
        const std::size_t largest = kTextSizes.back();
        whole = full.emplace(id, words   ? WordText(largest)
                                 : dense ? DenseText(key.Pairs, largest)
                                         : ProseText(largest))
                    .first;
    }
    const std::string sizedId = id + "/" + SizeLabel(size);
    auto sized = cut.find(sizedId);
    if (sized == cut.end()) sized = cut.emplace(sizedId, whole->second.substr(0, size)).first;
    return sized->second;
}

std::map<std::string, std::string>& EncodedTexts() {
    static std::map<std::string, std::string> encoded;
    return encoded;
}

const std::string& TextOf(const Input& input) {
    const std::string& source = SourceText(*input.Key, input.Dense, input.Size, input.Words);
    if (input.Encode) return source;
    Input encoding = input;
    encoding.Encode = true;
    auto& encoded = EncodedTexts();
    auto found = encoded.find(InputId(encoding));
    if (found == encoded.end())
        found =
            encoded.emplace(InputId(encoding), TranslateWith(input.Key->Pairs, source, true)).first;
    return found->second;
}

// For each pair with a search text: every occurrence found front to back, then one copy of
// the text. Gives the occurrence count, so that the scans can't be left out.
std::size_t Floor(const std::vector<CodePair>& pairs, std::string_view text, bool bWay,
                  std::string& copy) {
    std::size_t found = 0;
    for (const CodePair& pair : pairs) {
        // The benchmark keys of this floor are Windows-1252 ones.
        const std::string search = testing::BytesOf(bWay ? pair.FromText : pair.ToText);
        if (search.empty() || pair.FromText.empty()) continue;
        const char* at = text.data();
        const char* end = text.data() + text.size();
        while (static_cast<std::size_t>(end - at) >= search.size()) {
            const void* hit =
                memmem(at, static_cast<std::size_t>(end - at), search.data(), search.size());
            if (hit == nullptr) break;
            ++found;
            at = static_cast<const char*>(hit) + search.size();
        }
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    return found;
}

// The reference runs left out.
std::set<std::string>& Skipped() {
    static std::set<std::string> skipped;
    return skipped;
}

// Seconds a call took, by reference and input, to tell how long the next size would take.
std::map<std::string, double>& CallSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

void RunTranslation(benchmark::State& state, Method method, Input input) {
    const std::string& text = TextOf(input);
    const std::string id = std::string(MethodName(method)) + "/" + InputId(input);
    if (method != Method::Engine && input.Size != kTextSizes.front()) {
        Input smaller = input;
        smaller.Size = input.Size / 10;
        const std::string smallerId = std::string(MethodName(method)) + "/" + InputId(smaller);
        // The literal steps copy the whole text at each replacement: a tenth of the text takes
        // a hundredth of the time. The floor grows with the text.
        const double growth = method == Method::Literal ? 100.0 : 10.0;
        if (Skipped().count(smallerId) != 0) {
            Skipped().insert(id);
            state.SkipWithError("skipped: the text a tenth of this size was skipped");
            return;
        }
        const auto known = CallSeconds().find(smallerId);
        const double estimate = known == CallSeconds().end() ? 0 : known->second * growth;
        if (estimate > kReferenceBudgetSeconds) {
            Skipped().insert(id);
            state.SkipWithError(
                ("skipped: would take about " + std::to_string(static_cast<int>(estimate)) + " s")
                    .c_str());
            return;
        }
    }
    const std::vector<CodePair>& pairs = input.Key->Pairs;
    std::string copy(text.size(), '\0');
    std::string result;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        switch (method) {
            case Method::Engine:
                result = TranslateWith(pairs, text, input.Encode);
                break;
            case Method::Floor:
                benchmark::DoNotOptimize(Floor(pairs, text, input.Encode, copy));
                break;
            case Method::Literal:
                result = testing::LiteralTranslate(pairs, text, input.Encode);
                break;
        }
        benchmark::DoNotOptimize(result.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    CallSeconds()[id] = elapsed.count() / static_cast<double>(state.iterations());
    if (method == Method::Engine && input.Encode) EncodedTexts().emplace(InputId(input), result);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// The window's path: the text as UTF-16, as the window holds it, translated as bytes where the
// 8-bit set holds it and as code points otherwise, the result made UTF-16 again, the key's texts
// widened for every call. With outsideTheSet, the text ends in a character that the 8-bit set
// can't hold, so that the whole translation takes the wide engine.
std::u16string TranslateUtf16(const Input& input, std::u16string_view text) {
    return TranslateWith(input.Key->Pairs, std::u16string_view(text), input.Encode);
}

void RunUtf16Engine(benchmark::State& state, Input input, bool outsideTheSet) {
    std::u16string text = Cp1252ToUtf16(TextOf(input));
    if (outsideTheSet) text += u'\u4E2D';
    std::u16string result;
    for (auto _ : state) {
        result = TranslateUtf16(input, text);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// Keys in other scripts on text in their script: the text as code points (engine32, the form in
// which glyphix-cli and the window's wide path hand text to the engine) and as UTF-16 (engine16,
// the main window's path, its conversions included). A size is the text's in UTF-8, as a file
// holds it; bytes processed count the UTF-8 of the text translated.
struct ScriptInput {
    const BenchKey* Key;
    std::string (*Text)(std::size_t bytes);
    const char* TextName;
    std::size_t Size = 0;
    bool Encode = true;
};

std::string ScriptInputId(const ScriptInput& input) {
    return input.Key->Name + "/" + input.TextName + (input.Encode ? "/encode/" : "/decode/") +
           SizeLabel(input.Size);
}

// The source text, or for decoding the engine's encoding of it; made once.
const std::u32string& ScriptText(const ScriptInput& input) {
    static std::map<std::string, std::u32string> texts;
    const std::string id = ScriptInputId(input);
    auto found = texts.find(id);
    if (found != texts.end()) return found->second;
    // The generated text is valid UTF-8.
    std::u32string text = *Utf8ToUtf32(input.Text(input.Size));
    if (!input.Encode) text = TranslateWith(input.Key->Pairs, text, true);
    return texts.emplace(id, std::move(text)).first->second;
}

void RunScriptEngine(benchmark::State& state, ScriptInput input, bool utf16) {
    const std::u32string& text = ScriptText(input);
    const std::u16string text16 = utf16 ? Utf32ToUtf16(text) : std::u16string();
    for (auto _ : state) {
        if (utf16) {
            const std::u16string result =
                TranslateWith(input.Key->Pairs, std::u16string_view(text16), input.Encode);
            benchmark::DoNotOptimize(result.data());
        } else {
            const std::u32string result = TranslateWith(input.Key->Pairs, text, input.Encode);
            benchmark::DoNotOptimize(result.data());
        }
    }
    const std::size_t utf8Bytes = Utf32ToUtf8(text).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(utf8Bytes));
    state.counters["text_bytes"] = static_cast<double>(utf8Bytes);
}

// Peak resident memory during one translation, over the memory that the process held just
// before it (the source text included), as a multiple of the text's length in characters.
template <typename Text>
void RunMemory(benchmark::State& state, Input input) {
    const std::string& narrow = TextOf(input);
    Text text;
    if constexpr (std::is_same_v<Text, std::string>) {
        text = narrow;
    } else {
        text = Cp1252ToUtf16(narrow);
    }
    if (!ResetPeakResident()) {
        state.SkipWithError("skipped: the kernel refuses to reset the peak resident memory");
        return;
    }
    double overBase = 0;
    double peak = 0;
    for (auto _ : state) {
        ResetPeakResident();
        const std::size_t base = ResidentBytes();
        Text result;
        if constexpr (std::is_same_v<Text, std::string>) {
            result = TranslateWith(input.Key->Pairs, text, input.Encode);
        } else {
            result = TranslateUtf16(input, text);
        }
        benchmark::DoNotOptimize(result.data());
        peak = static_cast<double>(PeakResidentBytes());
        overBase = (peak - static_cast<double>(base)) / static_cast<double>(narrow.size());
    }
    state.counters["peak_over_base_x"] = overBase;
    state.counters["peak_bytes"] = peak;
    state.counters["text_bytes"] = static_cast<double>(narrow.size());
}

// Keys whose coded sides are made of the letters their plain sides are, each on its own text at
// 1, 10 and 100 MB, beside the Leet key on the same text. A row that would take longer than
// the budget (its tenfold smaller row's time times that row's own growth, where both ran) is left
// out and says how long it would take; GLYPHIX_BENCH_SHARED_BUDGET (seconds) sets another budget,
// for a "before" figure of the slow rows.
constexpr std::array<std::size_t, 3> kSharedSizes = {1'000'000, 10'000'000, 100'000'000};

double SharedBudgetSeconds() {
    const char* set = std::getenv("GLYPHIX_BENCH_SHARED_BUDGET");
    return set != nullptr ? std::strtod(set, nullptr) : 120.0;
}

struct SharedInput {
    const BenchKey* Key;
    const BenchKey* TextKey;  // the key whose text this is, and which encodes it for decoding
    std::string (*Text)(std::size_t bytes);
    const char* TextName;
    std::size_t Size = 0;
    bool Encode = true;
};

std::string SharedInputId(const SharedInput& input) {
    return input.Key->Name + "/" + input.TextName + (input.Encode ? "/encode/" : "/decode/") +
           SizeLabel(input.Size);
}

// The source text is the start of the largest one; the text decoded is the text key's encoding
// of it, so that the Leet key decodes the same text as the key beside it.
const std::string& SharedText(const SharedInput& input) {
    static std::map<std::string, std::string> whole;
    static std::map<std::string, std::string> texts;
    const std::string id = input.TextKey->Name + "/" + input.TextName + "/" +
                           (input.Encode ? "plain/" : "coded/") + SizeLabel(input.Size);
    auto found = texts.find(id);
    if (found != texts.end()) return found->second;
    auto full = whole.find(input.TextName);
    if (full == whole.end())
        full = whole.emplace(input.TextName, input.Text(kSharedSizes.back())).first;
    std::string text = full->second.substr(0, input.Size);
    if (!input.Encode) text = TranslateWith(input.TextKey->Pairs, text, true);
    return texts.emplace(id, std::move(text)).first->second;
}

void RunShared(benchmark::State& state, SharedInput input) {
    const std::string id = SharedInputId(input);
    if (input.Size != kSharedSizes.front()) {
        SharedInput smaller = input;
        smaller.Size = input.Size / 10;
        const auto known = CallSeconds().find("shared/" + SharedInputId(smaller));
        double growth = 10.0;
        if (smaller.Size != kSharedSizes.front()) {
            SharedInput smallest = smaller;
            smallest.Size = smaller.Size / 10;
            const auto before = CallSeconds().find("shared/" + SharedInputId(smallest));
            if (known != CallSeconds().end() && before != CallSeconds().end() && before->second > 0)
                growth = std::max(growth, known->second / before->second);
        }
        const double estimate = known == CallSeconds().end() ? 0 : known->second * growth;
        if (estimate > SharedBudgetSeconds()) {
            state.SkipWithError(
                ("skipped: would take about " + std::to_string(static_cast<long>(estimate)) + " s")
                    .c_str());
            return;
        }
    }
    const std::string& text = SharedText(input);
    std::string result;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        result = TranslateWith(input.Key->Pairs, text, input.Encode);
        benchmark::DoNotOptimize(result.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    CallSeconds()["shared/" + id] = elapsed.count() / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void RegisterShared() {
    const struct {
        const BenchKey* Key;
        std::string (*Text)(std::size_t bytes);
        const char* TextName;
    } keys[] = {{&WordCodebookSharedKey(), WordText, "words"},
                {&WordCodebookLettersKey(), WordText, "words"},
                {&ThreeLetterKey(), ThreeLetterText, "abc"}};
    for (const auto& key : keys) {
        for (const std::size_t size : kSharedSizes) {
            for (const bool encode : {true, false}) {
                for (const BenchKey* measured : {key.Key, &LeetKey()}) {
                    const SharedInput input{measured,     key.Key, key.Text,
                                            key.TextName, size,    encode};
                    // The Leet key on the words is measured once, beside the first codebook.
                    if (measured == &LeetKey() && key.Key == &WordCodebookLettersKey()) continue;
                    benchmark::RegisterBenchmark(
                        ("shared/" + SharedInputId(input) +
                         (measured == &LeetKey() ? "/of/" + key.Key->Name : ""))
                            .c_str(),
                        RunShared, input)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                }
            }
        }
    }
}

void RegisterAll() {
    const BenchKey* keys[] = {&LeetKey(), &MixedKey(), &LargeKey(), &CodebookKey()};
    for (const BenchKey* key : keys) {
        for (const bool dense : {true, false}) {
            for (const std::size_t size : kTextSizes) {
                for (const bool encode : {true, false}) {
                    const Input input{key, dense, size, encode};
                    for (const Method method : {Method::Engine, Method::Floor, Method::Literal}) {
                        const std::string name =
                            std::string(MethodName(method)) + "/" + InputId(input);
                        benchmark::RegisterBenchmark(name.c_str(), RunTranslation, method, input)
                            ->Unit(benchmark::kMillisecond)
                            ->UseRealTime();
                    }
                }
            }
        }
    }
    for (const BenchKey* key : {&LeetKey(), &MixedKey()}) {
        for (const bool dense : {true, false}) {
            for (const std::size_t size : {kTextSizes[2], kTextSizes[3]}) {
                const Input input{key, dense, size, true};
                benchmark::RegisterBenchmark(("engine16/" + InputId(input)).c_str(), RunUtf16Engine,
                                             input, false)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
            const Input input{key, dense, kTextSizes.back(), true};
            benchmark::RegisterBenchmark(("memory/" + InputId(input)).c_str(),
                                         RunMemory<std::string>, input)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("memory16/" + InputId(input)).c_str(),
                                         RunMemory<std::u16string>, input)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    // The large keys beside the Leet key on prose; the 10 MB figures of the 8-bit engine are
    // those of the table above.
    for (const std::size_t size : kSideBySideSizes) {
        for (const BenchKey* key : {&LeetKey(), &LargeKey(), &CodebookKey()}) {
            for (const bool encode : {true, false}) {
                const Input input{key, false, size, encode};
                if (size != kTextSizes.back()) {
                    benchmark::RegisterBenchmark(("engine/" + InputId(input)).c_str(),
                                                 RunTranslation, Method::Engine, input)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                }
                benchmark::RegisterBenchmark(("engine16wide/" + InputId(input)).c_str(),
                                             RunUtf16Engine, input, true)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    // Codebooks of 26,041 words on their own text: coded sides of digits, which no plain side
    // holds, and coded sides that share letters with the plain sides.
    for (const BenchKey* key : {&WordCodebookKey(), &WordCodebookSharedKey()}) {
        for (const std::size_t size : {kTextSizes[2], kTextSizes[3]}) {
            for (const bool encode : {true, false}) {
                const Input input{key, false, size, encode, true};
                benchmark::RegisterBenchmark(("engine/" + InputId(input)).c_str(), RunTranslation,
                                             Method::Engine, input)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    // The keys in other scripts, and the Leet key's UTF-16 decoding to set them beside (its
    // 8-bit figures and its UTF-16 encoding are those of the tables above).
    for (const std::size_t size : {kTextSizes[2], kTextSizes[3]}) {
        const Input leet{&LeetKey(), false, size, false};
        benchmark::RegisterBenchmark(("engine16/" + InputId(leet)).c_str(), RunUtf16Engine, leet,
                                     false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (const ScriptInput& script : {ScriptInput{&CyrillicKey(), CyrillicText, "cyrillic"},
                                          ScriptInput{&CjkCodebookKey(), CjkText, "cjk"}}) {
            for (const bool encode : {true, false}) {
                ScriptInput input = script;
                input.Size = size;
                input.Encode = encode;
                for (const bool utf16 : {false, true}) {
                    benchmark::RegisterBenchmark(
                        ((utf16 ? "engine16/" : "engine32/") + ScriptInputId(input)).c_str(),
                        RunScriptEngine, input, utf16)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
                }
            }
        }
    }
    // What the large key's summary of the text adds to a translation's memory.
    RegisterShared();
    const Input large{&LargeKey(), false, kTextSizes.back(), true};
    benchmark::RegisterBenchmark(("memory/" + InputId(large)).c_str(), RunMemory<std::string>,
                                 large)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("memory16/" + InputId(large)).c_str(), RunMemory<std::u16string>,
                                 large)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace glyphix::bench

int main(int argc, char** argv) {
    glyphix::bench::RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
