// How the main window answers with one long line in its source box: a timer pings the event loop
// every 20 ms and every event the application handles is timed, while the window sits idle with
// the focus in the source box, while one character is typed at the end of the line, and while
// Encode, Decode and Copy to Clipboard run. Meant for a real display (Xvfb with a window manager,
// bench/window_responsiveness.sh); it prints one line of figures per phase.
//
//   bench_window_responsiveness [--megabytes N] [--idle-seconds S] [--lines] [--phases LIST]
//                               [--wrap anywhere|none] [--as-you-type] [--no-spaces]
//
// --lines cuts the text into lines of about 70 characters, the case that never stalled.
// --no-spaces puts underscores in place of the spaces, a line that can't be cut into chunks.
// --phases runs only some of paste,idle,type,encode,decode,copy (all by default), for a
// profiler; without paste the text is put in the box as Open Text puts it.
// --wrap sets the source box's wrapping other than at words, to compare what typing costs.
// --as-you-type turns Edit > Translate as You Type on first; typing then also reports when the
// result box shows the typed character.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "core/key_tables.h"
#include "glyphix/program_info.h"
#include "keys/compiled_key.h"
#include "process_memory.h"
#include "windows/frm_translate.h"
#include "windows/qt_platform.h"
#include "windows/text_box.h"
#include "windows/text_convert.h"

namespace {

constexpr qint64 kPingMs = 20;

// Times every event handed out by the event loop itself (not the nested ones), and notes whether
// the wait pointer was shown when each began and ended.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Slice {
        qint64 StartMs;
        qint64 EndMs;
        bool WaitAtStart;
        bool WaitAtEnd;
        int Type;
    };

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0) {
            ++depth_;
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        ++depth_;
        const qint64 start = clock_.elapsed();
        const bool waitAtStart = overrideCursor() != nullptr;
        const int type = event->type();
        const bool handled = QApplication::notify(receiver, event);
        if (recording_) {
            slices_.push_back(
                {start, clock_.elapsed(), waitAtStart, overrideCursor() != nullptr, type});
        }
        --depth_;
        return handled;
    }

    qint64 Now() const { return clock_.elapsed(); }
    void Record(bool on) {
        recording_ = on;
        if (on) slices_.clear();
    }
    const std::vector<Slice>& Slices() const { return slices_; }

    void StartClock() { clock_.start(); }

private:
    QElapsedTimer clock_;
    int depth_ = 0;
    bool recording_ = false;
    std::vector<Slice> slices_;
};

TimedApplication* App() {
    return static_cast<TimedApplication*>(QCoreApplication::instance());
}

// The gaps between the pings of a timer that asks to run every kPingMs.
class Pinger {
public:
    Pinger() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(static_cast<int>(kPingMs));
        QObject::connect(&timer_, &QTimer::timeout, [this] { ticks_.push_back(App()->Now()); });
    }
    void Start() {
        ticks_.clear();
        ticks_.push_back(App()->Now());
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    // The longest time the loop went without a ping, beyond the ping's own interval.
    qint64 LongestStallMs() const {
        qint64 longest = 0;
        for (std::size_t i = 1; i < ticks_.size(); ++i)
            longest = std::max(longest, ticks_[i] - ticks_[i - 1] - kPingMs);
        return longest;
    }
    int StallsOver(qint64 ms) const {
        int count = 0;
        for (std::size_t i = 1; i < ticks_.size(); ++i)
            if (ticks_[i] - ticks_[i - 1] - kPingMs > ms) ++count;
        return count;
    }
    // The first ping at or after ms.
    qint64 FirstTickFrom(qint64 ms) const {
        for (const qint64 tick : ticks_)
            if (tick >= ms) return tick;
        return -1;
    }

private:
    QTimer timer_;
    std::vector<qint64> ticks_;
};

void RunFor(qint64 ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The longest event that began and ended with the normal pointer after the click's own event
// (the queued call at clickedMs) had ended: time the user waits without being told to. The
// click's event sets the wait pointer itself and restores it before it ends, so its own length
// is not counted here.
qint64 LongestUntoldMs(qint64 clickedMs) {
    qint64 clickEnded = -1;
    for (const auto& slice : App()->Slices()) {
        if (slice.StartMs >= clickedMs && slice.Type == QEvent::MetaCall) {
            clickEnded = slice.EndMs;
            break;
        }
    }
    if (clickEnded < 0) return -1;
    qint64 longest = 0;
    for (const auto& slice : App()->Slices()) {
        if (slice.StartMs < clickEnded || slice.WaitAtStart || slice.WaitAtEnd) continue;
        longest = std::max(longest, slice.EndMs - slice.StartMs);
    }
    return longest;
}

// Until the end of the last event of 100 ms or more from fromMs on: when the window answers again.
qint64 AnsweredAfterMs(qint64 fromMs) {
    qint64 last = fromMs;
    for (const auto& slice : App()->Slices())
        if (slice.StartMs >= fromMs && slice.EndMs - slice.StartMs >= 100)
            last = std::max(last, slice.EndMs);
    return last - fromMs;
}

QPushButton* TranslateButton(QWidget& window, int index) {
    for (QPushButton* button : window.findChildren<QPushButton*>(QStringLiteral("cmdTranslate")))
        if (button->property("Index").toInt() == index) return button;
    return nullptr;
}

void Report(const char* phase, const Pinger& pinger, qint64 answeredMs, qint64 untoldMs) {
    std::printf(
        "%-8s longest stall %6lld ms, stalls over 100 ms %3d, answered after %6lld ms, "
        "longest wait without the wait pointer %6lld ms\n",
        phase, static_cast<long long>(pinger.LongestStallMs()), pinger.StallsOver(100),
        static_cast<long long>(answeredMs), static_cast<long long>(untoldMs));
    std::fflush(stdout);
}

// Clicks button as the user would, through the event loop, and measures until things are calm
// for settleMs.
void MeasureClick(const char* phase, QPushButton* button, qint64 settleMs) {
    Pinger pinger;
    App()->Record(true);
    pinger.Start();
    RunFor(200);
    const qint64 clicked = App()->Now();
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
    RunFor(settleMs);
    pinger.Stop();
    App()->Record(false);
    Report(phase, pinger, AnsweredAfterMs(clicked), LongestUntoldMs(clicked));
}

// Sends key (with modifiers and the text it types) to box as the keyboard would and measures
// until the window answers again: the first ping after the key's events were handled.
void MeasureKey(const char* phase, QPlainTextEdit* box, int key, Qt::KeyboardModifiers modifiers,
                const QString& typed, const QPlainTextEdit* result, bool asYouType,
                const std::function<bool()>& arrived) {
    Pinger pinger;
    App()->Record(true);
    pinger.Start();
    RunFor(200);
    const qint64 pressed = App()->Now();
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, modifiers, typed));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, modifiers, typed));
    // With translate as you type, the first moment the result shows the typed character.
    qint64 shown = -1;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        if (asYouType && shown < 0 && !typed.isEmpty() &&
            result->document()->lastBlock().text().endsWith(typed)) {
            shown = App()->Now() - pressed;
        }
    }
    if (asYouType && !typed.isEmpty()) {
        std::printf("the result showed the typed character after %lld ms\n",
                    static_cast<long long>(shown));
    }
    pinger.Stop();
    App()->Record(false);
    qint64 handled = pressed;
    for (const auto& slice : App()->Slices())
        if (slice.StartMs >= pressed &&
            (slice.Type == QEvent::KeyPress || slice.Type == QEvent::KeyRelease))
            handled = std::max(handled, slice.EndMs);
    const qint64 tick = pinger.FirstTickFrom(handled);
    const std::string name = arrived() ? std::string(phase) : std::string(phase) + "(?)";
    Report(name.c_str(), pinger, tick < 0 ? -1 : tick - pressed, 0);
}

}  // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    app.StartClock();
    double megabytes = 10;
    qint64 idleSeconds = 20;
    bool lines = false;
    bool asYouType = false;
    bool noSpaces = false;
    QString wrap;
    QStringList phases = {"paste", "idle", "type", "encode", "decode", "copy"};
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--megabytes") && i + 1 < arguments.size())
            megabytes = arguments[++i].toDouble();
        else if (arguments[i] == QLatin1String("--idle-seconds") && i + 1 < arguments.size())
            idleSeconds = arguments[++i].toLongLong();
        else if (arguments[i] == QLatin1String("--lines"))
            lines = true;
        else if (arguments[i] == QLatin1String("--as-you-type"))
            asYouType = true;
        else if (arguments[i] == QLatin1String("--no-spaces"))
            noSpaces = true;
        else if (arguments[i] == QLatin1String("--wrap") && i + 1 < arguments.size())
            wrap = arguments[++i];
        else if (arguments[i] == QLatin1String("--phases") && i + 1 < arguments.size())
            phases = arguments[++i].split(QLatin1Char(','));
    }

    // Never the user's own settings or keys.
    QTemporaryDir settingsDir;
    UseSettingsFile(settingsDir.filePath(QStringLiteral("glyphix.conf")));
    QTemporaryDir keyDir;
    const std::filesystem::path programDirectory = keyDir.path().toStdString();
    const glyphix::bench::BenchKey& key = glyphix::bench::LeetKey();
    const glyphix::Result<glyphix::CompiledKey> compiled =
        glyphix::BuildCompiledKey(key.Name, "", key.Pairs);
    if (!compiled ||
        !glyphix::WriteCompiledKey(programDirectory / (key.Name + ".dek"), *compiled)) {
        std::fprintf(stderr, "can't write the key\n");
        return 1;
    }
    QSettings(SettingsFileInUse(), QSettings::IniFormat)
        .setValue(QStringLiteral("Settings/LastKey"), QString::fromStdString(key.Name));

    glyphix::ResetKeyTables();
    frmTranslate window({programDirectory, glyphix::KeyFolderKind::ProgramDirectory});
    window.Load();
    window.show();
    window.activateWindow();
    auto* source = window.findChild<QPlainTextEdit*>(QStringLiteral("txtSourcePhrase"));
    auto* copy = window.findChild<QPushButton*>(QStringLiteral("cmdCopyToClipboard"));
    QPushButton* encode = TranslateButton(window, 1);
    QPushButton* decode = TranslateButton(window, 0);
    if (!source || !copy || !encode || !decode || !glyphix::IsKeyLoaded()) {
        std::fprintf(stderr, "the window didn't come up with the key loaded\n");
        return 1;
    }
    auto* result = window.findChild<QPlainTextEdit*>(QStringLiteral("txtTranslatedPhrase"));
    if (asYouType) {
        window.findChild<QAction*>(QStringLiteral("mnuEdit_TranslateAsYouType"))->setChecked(true);
    }
    RunFor(500);

    const auto bytes = static_cast<std::size_t>(megabytes * 1'000'000);
    std::string text = glyphix::bench::ProseText(bytes);
    // The prose comes in paragraphs; as one line it is what a file with no line break holds.
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (noSpaces) std::replace(text.begin(), text.end(), ' ', '_');
    if (lines) {
        for (std::size_t at = 70; at < text.size(); at += 71)
            text[at] = '\n';
    }
    std::printf("%s: %.2f MB %s%s, %s%s\n", QGuiApplication::platformName().toUtf8().constData(),
                megabytes, lines ? "in lines of 70 characters" : "on one line",
                noSpaces ? " without spaces" : "", "the focus in the source box at its end",
                asYouType ? ", translate as you type on" : "");
    if (wrap == QLatin1String("anywhere")) source->setWordWrapMode(QTextOption::WrapAnywhere);
    if (wrap == QLatin1String("none")) source->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QString line = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    source->setFocus();
    if (phases.contains(QLatin1String("paste"))) {
        QGuiApplication::clipboard()->setText(line);
        RunFor(500);
        MeasureKey("paste", source, Qt::Key_V, Qt::ControlModifier, QString(), result, false,
                   [&] { return TextBoxText(*source) == line; });
    } else {
        const qint64 set = App()->Now();
        ReplaceAllText(*source, line);
        source->moveCursor(QTextCursor::End);
        RunFor(100);
        std::printf("setting the text and its first paint: %lld ms\n",
                    static_cast<long long>(App()->Now() - set));
    }
    source->moveCursor(QTextCursor::End);
    RunFor(3000);

    if (phases.contains(QLatin1String("idle"))) {
        Pinger pinger;
        App()->Record(true);
        pinger.Start();
        RunFor(idleSeconds * 1000);
        pinger.Stop();
        App()->Record(false);
        Report("idle", pinger, 0, 0);
    }
    if (phases.contains(QLatin1String("type"))) {
        MeasureKey("type", source, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"), result,
                   asYouType, [&] { return TextBoxText(*source).endsWith(QLatin1Char('x')); });
    }
    if (phases.contains(QLatin1String("encode"))) {
        glyphix::bench::ResetPeakResident();
        const std::size_t beforeEncode = glyphix::bench::ResidentBytes();
        MeasureClick("encode", encode, 8000);
        std::printf("peak memory while encoding: %.0f MB over %.0f MB before\n",
                    static_cast<double>(glyphix::bench::PeakResidentBytes() - beforeEncode) / 1e6,
                    static_cast<double>(beforeEncode) / 1e6);
    }
    if (phases.contains(QLatin1String("decode"))) MeasureClick("decode", decode, 8000);
    if (phases.contains(QLatin1String("copy"))) MeasureClick("copy", copy, 4000);
    return 0;
}
