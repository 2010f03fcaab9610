#pragma once

#include <QApplication>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "tests/support/temp_directory.h"
#include "windows/frm_compile.h"
#include "windows/frm_translate.h"

class QAbstractScrollArea;
class QComboBox;
class QMimeData;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// What a test saw of one message box before it pressed OK.
struct SeenMessage {
    QString Text;
    QString Title;
    int ButtonCount = 0;
    Qt::TextFormat Format = Qt::AutoText;
};

// Presses OK on every message box that opens while it lives and keeps what each one showed,
// so a test reads the messages in order and no unexpected box can block it. A box that asks
// (the file dialog's "replace it?") is answered Yes.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    const QList<SeenMessage>& Seen() const { return seen_; }
    // The texts of the boxes seen so far.
    QStringList Texts() const;
    void Forget() { seen_.clear(); }

private:
    void Poll();

    QTimer timer_;
    QList<SeenMessage> seen_;
};

// Runs action once the next modal window of type Window is open (for a window opened with
// exec(), which returns only when it closes). Fails the wait after a few seconds without one.
template <class Window>
void WhenModalOpens(std::function<void(Window*)> action) {
    auto* timer = new QTimer(qApp);
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, waited, action] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if ((window && window->isVisible()) || ++*waited > 500) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            if (window) action(window);
        }
    });
    timer->start(10);
}

// A program directory of its own for one test, a TempDirectory removed with its files afterwards.
// One that can't be made fails the test and stops the run, with the reason.
class ProgramDirectory {
public:
    bool IsValid() const;
    QString Path() const;
    const std::filesystem::path& FsPath() const { return dir_.Path(); }
    // The full path of a file in it, as the program's messages spell it.
    QString FilePath(const QString& name) const { return Path() + QLatin1Char('/') + name; }

    // A compiled key file, built and written with the key library's own operations.
    bool WriteCompiledKey(const std::string& fileName, const std::string& keyName,
                          const std::string& version,
                          const std::vector<glyphix::CodePair>& pairs) const;
    // A file written as text, CR LF line ends as a user's editor writes them.
    bool WriteText(const QString& fileName, const QByteArray& text) const;
    bool Exists(const QString& fileName) const;
    bool Remove(const QString& fileName) const;

private:
    glyphix::testing::TempDirectory dir_{"windows-test"};
};

// The key of the instructions' example: 'elite,l33t', 'e,3', 't,7'.
std::vector<glyphix::CodePair> LeetPairs();

// Points QSettings at a temporary directory for the whole test run, never the user's own.
void UseTemporarySettings();
// Removes every setting of the program.
void ClearProgramSettings();
QString LastKeySetting();
void SetLastKeySetting(const QString& keyName);

// Makes a font of pointSize points the application's default font for as long as it lives.
class ScopedDefaultFont {
public:
    explicit ScopedDefaultFont(double pointSize, const QString& family = {});
    ~ScopedDefaultFont();
    ScopedDefaultFont(const ScopedDefaultFont&) = delete;
    ScopedDefaultFont& operator=(const ScopedDefaultFont&) = delete;

private:
    QFont previous_;
};

// A default font small enough that the windows take their design size, 15 twips a pixel.
inline constexpr double kDesignSizeFontPoints = 6.0;

// Shows the window and makes it the active one, so its shortcuts and access keys work.
bool ShowActive(QWidget& window);

// What the user sees of a window's frame, in this order: its title, "icon" or "no icon", "fixed
// size" or "resizable", "minimize" or "no minimize", "maximize" or "no maximize".
QStringList FrameOf(const QWidget& window);

// Drags mime over widget's viewport (a text box's) to point and drops it there, as a user drops
// a file or a text from another program that offers to copy, move or link it; modifiers are the
// keys held, Shift to propose a move. Returns the action the drop was taken with:
// Qt::IgnoreAction (false) when the widget refused it.
Qt::DropAction DropOn(QAbstractScrollArea& widget, const QMimeData& mime, QPoint point,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Once the next file dialog is open, chooses path in it, as a user types the name and presses
// Enter.
void WhenFileDialogOpens(const QString& path);

// Clicks the centre of entry row of list, as a user selects it.
void ClickListEntry(QListWidget* list, int row);

// The main window as the user meets it: the tables emptied, the Load event run, the window shown.
struct MainWindow {
    explicit MainWindow(const ProgramDirectory& dir);
    // Over a key folder of any kind, such as the start procedure chooses.
    explicit MainWindow(glyphix::KeyFolder folder);

    // The texts of the key list's entries, in order.
    QStringList Entries() const;
    // Picks entry index of the key list in its pop-up list: the pointer moves onto the entry,
    // which makes it current there, and Enter takes it.
    void PickKey(int index) const;
    // Picks the entry with this text in the key list's pop-up, as a user does.
    void Pick(const QString& text) const;

    void Type(const QString& text) const;
    // Types text into the emptied source box, clicks Encode and returns the result box's text.
    QString EncodeTyped(const QString& text) const;
    // Puts text into the source box as a paste would, clicks Encode and returns the result box's
    // text.
    QString Encode(const QString& text) const;

    std::unique_ptr<frmTranslate> Window;
    QPlainTextEdit* Source = nullptr;
    QPlainTextEdit* Result = nullptr;
    QComboBox* Keys = nullptr;
    QPushButton* EncodeButton = nullptr;
    QPushButton* DecodeButton = nullptr;
    bool Ok = false;
};

// The Compile Key window over its program directory, loaded and shown.
struct CompileWindow {
    explicit CompileWindow(const ProgramDirectory& dir);

    void ClickEntry(int row) const { ClickListEntry(List, row); }
    // The texts of the list's entries, in order.
    QStringList Entries() const;

    std::unique_ptr<frmCompile> Window;
    QListWidget* List = nullptr;
    QPushButton* Compile = nullptr;
    QPushButton* Close = nullptr;
    bool Ok = false;
};
