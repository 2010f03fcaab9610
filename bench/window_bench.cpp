// The main window with a 10 MB text: the time from a click on Encode to the result shown in the
// result box, and the peak memory meanwhile. Runs headless (QT_QPA_PLATFORM=offscreen).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_inputs.h"
#include "core/key_tables.h"
#include "keys/compiled_key.h"
#include "process_memory.h"
#include "windows/frm_translate.h"
#include "windows/qt_platform.h"
#include "windows/text_convert.h"

namespace glyphix::bench {
namespace {

// Sets up a program directory with one key, opens the real window on it and times clicks on
// Encode. Only the click and the events after it are in the loop; writing the key, loading the
// window and filling the source box come before.
void ClickEncode(benchmark::State& state, const BenchKey* key) {
    QTemporaryDir dir;
    const std::filesystem::path programDirectory = dir.path().toStdString();
    const Result<CompiledKey> compiled = BuildCompiledKey(key->Name, "", key->Pairs);
    if (!compiled || !WriteCompiledKey(programDirectory / (key->Name + ".dek"), *compiled)) {
        state.SkipWithError("can't write the key");
        return;
    }
    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // before the window loads and looks for its last key.
    QSettings(SettingsFileInUse(), QSettings::IniFormat)
        .setValue(QStringLiteral("Settings/LastKey"), QString::fromStdString(key->Name));

    // Both keys run in one process, so the tables are cleared first; otherwise a key left from the
    // run before could satisfy IsKeyLoaded() below.
    ResetKeyTables();
    frmTranslate window({programDirectory, KeyFolderKind::ProgramDirectory});
    window.Load();
    window.show();
    QApplication::processEvents();
    auto* source = window.findChild<QPlainTextEdit*>(QStringLiteral("txtSourcePhrase"));
    auto* result = window.findChild<QPlainTextEdit*>(QStringLiteral("txtTranslatedPhrase"));
    // The control array cmdTranslate: Encode is the button of index 1.
    QPushButton* encode = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>(QStringLiteral("cmdTranslate")))
        if (button->property("Index").toInt() == 1) encode = button;
    if (source == nullptr || result == nullptr || encode == nullptr || !IsKeyLoaded()) {
        state.SkipWithError("the window didn't come up with the key loaded");
        return;
    }

    const std::string text = ProseText(kTextSizes.back());
    // Taken when the text string already exists, so the figure includes that string but not the
    // box's copy.
    const std::size_t beforeText = ResidentBytes();
    // Latin-1 turns each byte into one UTF-16 unit, so 10 MB of text takes about 20 MB as a
    // QString.
    source->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    QApplication::processEvents();

    std::size_t beforeClick = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        // Without the reset, the peak would still hold whatever the setup or the previous pass
        // reached.
        ResetPeakResident();
        beforeClick = ResidentBytes();
        encode->click();
        // The result is set inside the click; the events that follow lay it out and paint it.
        QApplication::processEvents();
        // Read after the events, so layout and painting count too. Each pass overwrites the
        // figures, and the counters show the last one.
        peak = PeakResidentBytes();
        if (result->document()->isEmpty()) {
            state.SkipWithError("no result shown");
            return;
        }
    }
    const auto size = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["text_bytes"] = size;
    state.counters["rss_before_text"] = static_cast<double>(beforeText);
    state.counters["rss_before_click"] = static_cast<double>(beforeClick);
    state.counters["peak_bytes"] = static_cast<double>(peak);
    // Extra memory per byte of text: a rise from 100 MB to 200 MB with a 10 MB text gives 10.
    state.counters["peak_over_base_x"] =
        (static_cast<double>(peak) - static_cast<double>(beforeClick)) / size;
}

}  // namespace
}  // namespace glyphix::bench

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which picks the platform; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Never the user's own settings.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    UseSettingsFile(settingsDir.filePath(QStringLiteral("glyphix.conf")));

    using glyphix::bench::BenchKey;
    // The benchmarks keep these pointers until they run, after the loop has ended, so the keys
    // must live on until then.
    for (const BenchKey* key : {&glyphix::bench::LeetKey(), &glyphix::bench::MixedKey()}) {
        benchmark::RegisterBenchmark(("window/" + key->Name + "/prose/encode/10MB").c_str(),
                                     glyphix::bench::ClickEncode, key)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
    // Takes the library's own flags out of argv; whatever is left over ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
