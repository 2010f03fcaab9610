// The key files at scale: reading and decoding a key of kMaxPairsPerKey pairs, building and
// writing one, and listing a program directory of 1,000 compiled keys.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench_inputs.h"
#include "core/key_catalogue.h"
#include "core/key_scan.h"
#include "core/key_tables.h"
#include "core/platform.h"
#include "keys/compiled_key.h"
#include "tests/support/huge_key_file.h"
#include "tests/support/temp_directory.h"

namespace glyphix::bench {
namespace {

// Keeps the key list in memory in place of a window's list box. Selecting an item calls back into
// the catalogue, so LoadList runs the same path here as with a real control: fill the list, select
// the remembered key, load it.
class ListStub : public ListControl {
public:
    void Clear() override {
        items_.clear();
        // Drops the selection without going through SetListIndex, so clearing raises no key
        // choice.
        index_ = -1;
    }
    void AddItem(const std::string& text) override { items_.emplace_back(text, 0); }
    // Items are only ever appended, so the newest is the last one; an empty list gives -1.
    int NewIndex() const override { return static_cast<int>(items_.size()) - 1; }
    void SetItemData(int index, std::int32_t data) override {
        // The index isn't checked: it has to lie in 0 to Count() - 1, since the cast turns a
        // negative one into a huge position.
        items_[static_cast<std::size_t>(index)].second = data;
    }
    std::int32_t ItemData(int index) const override {
        return items_[static_cast<std::size_t>(index)].second;
    }
    int Count() const override { return static_cast<int>(items_.size()); }
    int ListIndex() const override { return index_; }
    // Selecting raises the Click event, the key choice.
    void SetListIndex(int index) override {
        // Stored before the event, so that a ListIndex() call made during KeyChoice already sees
        // the new selection.
        index_ = index;
        // An index of -1 only deselects, and no key choice is raised while no catalogue is
        // attached.
        if (index >= 0 && Catalogue != nullptr) Catalogue->KeyChoice();
    }

    // Not owned. It's set after construction because the catalogue takes the list in its own
    // constructor.
    KeyCatalogue* Catalogue = nullptr;

private:
    // Each item's text with its item data, which is 0 until SetItemData is called.
    std::vector<std::pair<std::string, std::int32_t>> items_;
    int index_ = -1;
};

// Counts messages instead of showing them, so that nothing waits for a click and a benchmark can
// tell that something was reported.
class MessageStub : public MessageBox {
public:
    void ShowMessage(std::string_view) override { ++Count; }
    int Count = 0;
};

// Settings kept in a map under the name alone: the other two arguments are ignored, so equal names
// share one value.
class SettingsStub : public SettingsStore {
public:
    std::string ReadSetting(std::string_view, std::string_view, std::string_view name) override {
        // Reading a name that was never set adds it with an empty value and returns that.
        return Values[std::string(name)];
    }
    void WriteSetting(std::string_view, std::string_view, std::string_view name,
                      const std::string& value) override {
        Values[std::string(name)] = value;
    }
    std::map<std::string, std::string> Values;
};

class PointerStub : public WaitPointer {
public:
    void SetWait() override {}
    void Restore() override {}
};

// Builds and writes one key file. False means that either step failed; the && keeps a failed build
// from being dereferenced.
bool WriteKey(const std::filesystem::path& path, const std::string& name,
              const std::vector<CodePair>& pairs) {
    const Result<CompiledKey> key = BuildCompiledKey(name, "1.0", pairs);
    return key && WriteCompiledKey(path, *key);
}

// The file is written once before the loop, so only reading and decoding are timed.
void ReadAndDecodeLargeKey(benchmark::State& state) {
    const testing::TempDirectory dir{"bench"};
    const std::filesystem::path path = dir.Path() / "Large.dek";
    if (!WriteKey(path, "Large", LargeKey().Pairs)) {
        state.SkipWithError("can't write the key");
        return;
    }
    for (auto _ : state) {
        Result<CompiledKey> key = ReadCompiledKey(path);
        // A failed read passes its error on as the result of the decoding, so the one test below
        // covers both steps.
        Result<std::vector<CodePair>> pairs =
            key ? DecodeKeyPairs(*key) : Result<std::vector<CodePair>>(key.error());
        if (!pairs || pairs->size() != kMaxPairsPerKey) {
            state.SkipWithError("the key didn't read back");
            return;
        }
        benchmark::DoNotOptimize(pairs->data());
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BuildAndWriteLargeKey(benchmark::State& state) {
    const testing::TempDirectory dir{"bench"};
    const std::filesystem::path path = dir.Path() / "Large.dek";
    // Each pass builds the key anew and writes to the same path, so passes after the first find
    // the file already there.
    for (auto _ : state) {
        if (!WriteKey(path, "Large", LargeKey().Pairs)) {
            state.SkipWithError("can't write the key");
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// 1,000 keys of 3 to 100 pairs; the one remembered as loaded last is loaded too, as at start.
void LoadListOfThousandKeys(benchmark::State& state) {
    const testing::TempDirectory dir{"bench"};
    const std::vector<CodePair>& mixed = MixedKey().Pairs;
    for (std::size_t i = 0; i < 1000; ++i) {
        // Spreads the sizes without randomness: with 100 pairs, i = 0, 1, 2, 3 gives 3, 40, 77 and
        // 17. The remainder is below size - 3, so the count stays below the size and the range
        // under it is valid. The mixed key must have more than 3 pairs.
        const std::size_t count = 3 + (i * 37) % (mixed.size() - 3);
        const std::vector<CodePair> pairs(mixed.begin(),
                                          mixed.begin() + static_cast<std::ptrdiff_t>(count));
        const std::string name = "Key " + std::to_string(i);
        if (!WriteKey(dir.Path() / (name + ".dek"), name, pairs)) {
            state.SkipWithError("can't write the keys");
            return;
        }
    }
    // The stubs are declared before the catalogue, so they are destroyed after it.
    ListStub list;
    MessageStub messages;
    SettingsStub settings;
    PointerStub pointer;
    settings.Values[std::string(kLastKeySetting)] = "Key 500";
    KeyCatalogue catalogue(dir.Path(), list, messages, settings, pointer);
    // Must come before the first LoadList: without it, selecting the remembered key would never
    // reach KeyChoice.
    list.Catalogue = &catalogue;
    for (auto _ : state) {
        const std::size_t listed = catalogue.LoadList();
        // The message count isn't reset between passes, so one message in any pass fails the run.
        // The filled pair table shows that a key was loaded, not just listed.
        if (listed != 1000 || list.Count() != 1000 || messages.Count != 0 ||
            IsEmptyTable(gCodePairs)) {
            state.SkipWithError("the list didn't come out as written");
            return;
        }
    }
}

// A key folder that someone has put huge files in: a sparse compiled key whose record runs to
// 4 GiB among 10
// small keys, listed as at start; the huge file should cost its header, not its size.
void LoadListBesideAHugeKey(benchmark::State& state) {
    const testing::TempDirectory dir{"bench"};
    for (std::size_t i = 0; i < 10; ++i) {
        const std::string name = "Key " + std::to_string(i);
        if (!WriteKey(dir.Path() / (name + ".dek"), name, MixedKey().Pairs)) {
            state.SkipWithError("can't write the keys");
            return;
        }
    }
    const std::filesystem::path huge = dir.Path() / "Huge.dek";
    // The shift is done in uintmax_t because 4 << 30 is 4,294,967,296, too large for a 32-bit int.
    if (!testing::WriteHugeKeyFile(huge, "Huge", std::uintmax_t{4} << 30)) {
        state.SkipWithError("can't write the huge key");
        return;
    }
    ListStub list;
    MessageStub messages;
    SettingsStub settings;
    PointerStub pointer;
    settings.Values[std::string(kLastKeySetting)] = "Key 5";
    KeyCatalogue catalogue(dir.Path(), list, messages, settings, pointer);
    list.Catalogue = &catalogue;
    for (auto _ : state) {
        // The 10 small keys and the huge one: it has to appear in the list too.
        if (catalogue.LoadList() != 11) {
            state.SkipWithError("the list didn't come out as written");
            return;
        }
    }
}

// Source keys of 1 GB among small ones, listed as the Compile Key window lists them: one with
// its header first, one of zeros only, which is read to its end for a header it hasn't.
void ScanSourcesBesideHugeKeys(benchmark::State& state) {
    const testing::TempDirectory dir{"bench"};
    for (std::size_t i = 0; i < 10; ++i) {
        testing::WriteFileBytes(dir.Path() / ("Key" + std::to_string(i) + ".eky"),
                                "[keyname=Key " + std::to_string(i) + "]\r\na,b\r\n");
    }
    testing::WriteFileBytes(dir.Path() / "Big.eky", "[keyname=Big]\r\n[version=1]\r\n");
    // Growing the file leaves the header lines at the front and fills the rest with zero bytes.
    std::filesystem::resize_file(dir.Path() / "Big.eky", std::uintmax_t{1} << 30);
    // Created empty first, since resize_file needs an existing file.
    testing::WriteFileBytes(dir.Path() / "Zero.eky", "");
    std::filesystem::resize_file(dir.Path() / "Zero.eky", std::uintmax_t{1} << 30);
    for (auto _ : state) {
        // Of the 12 files, the 10 small ones and Big.eky count; Zero.eky has no header and is left
        // out.
        if (ScanSourceKeys(dir.Path()).size() != 11) {
            state.SkipWithError("the sources didn't come out as written");
            return;
        }
    }
}

// Keys that all share the name remembered as the last key, as at start.
void LoadListOfSameNamedKeys(benchmark::State& state) {
    const testing::TempDirectory dir{"bench"};
    const auto count = static_cast<std::size_t>(state.range(0));
    const Result<CompiledKey> key = BuildCompiledKey("Same", "1.0", MixedKey().Pairs);
    if (!key) {
        state.SkipWithError("can't build the key");
        return;
    }
    // Serialized once and written under different file names, so the files differ in name only and
    // all hold the key name "Same".
    const std::string bytes = SerializeCompiledKey(*key);
    for (std::size_t i = 0; i < count; ++i)
        testing::WriteFileBytes(dir.Path() / ("Same" + std::to_string(i) + ".dek"), bytes);
    ListStub list;
    MessageStub messages;
    SettingsStub settings;
    PointerStub pointer;
    settings.Values[std::string(kLastKeySetting)] = "Same";
    KeyCatalogue catalogue(dir.Path(), list, messages, settings, pointer);
    list.Catalogue = &catalogue;
    for (auto _ : state) {
        // Keys with equal names must not be merged: each file counts as an item of its own.
        if (catalogue.LoadList() != count || IsEmptyTable(gCodePairs)) {
            state.SkipWithError("the list didn't come out as written");
            return;
        }
    }
}

BENCHMARK(ReadAndDecodeLargeKey)->Name("keyfile/read_decode/32768")->Unit(benchmark::kMillisecond);
BENCHMARK(BuildAndWriteLargeKey)->Name("keyfile/build_write/32768")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadListOfThousandKeys)->Name("keyfile/load_list/1000")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadListBesideAHugeKey)
    ->Name("keyfile/load_list/beside_4GiB_key")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ScanSourcesBesideHugeKeys)
    ->Name("keyfile/scan_sources/beside_two_1GB_keys")
    ->Unit(benchmark::kMillisecond);
// The argument is the number of files. With the iterations fixed at 1, the library doesn't rerun
// the function to find a count, which would write all the files again each time.
BENCHMARK(LoadListOfSameNamedKeys)
    ->Name("keyfile/load_list/same_named")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace glyphix::bench

BENCHMARK_MAIN();
