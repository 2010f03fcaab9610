// The check of a source key at scale: crafted keys of 1, 4 and 16 MB of both kinds, read from
// their bytes and checked, as glyphix-cli check does after reading the file.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "core/key_check.h"
#include "keys/source_key.h"

namespace glyphix::bench {
namespace {

void CheckCraftedKey(benchmark::State& state, CraftedSides sides) {
    const std::string bytes = CraftedCheckKey(static_cast<std::size_t>(state.range(0)), sides);
    std::size_t pairs = 0;
    for (auto _ : state) {
        const SourceKeyPairs key = ParseSourceKeyPairs(bytes);
        const std::vector<KeyProblem> problems = CheckSourceKey(key);
        pairs = key.Pairs.size();
        benchmark::DoNotOptimize(problems.data());
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

BENCHMARK_CAPTURE(CheckCraftedKey, runs, CraftedSides::Runs)
    ->Name("keycheck/runs")
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Arg(16'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CheckCraftedKey, random, CraftedSides::Random)
    ->Name("keycheck/random")
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Arg(16'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace glyphix::bench

BENCHMARK_MAIN();
