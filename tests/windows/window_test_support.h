#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "windows/frm_compile.h"
#include "windows/frm_translate.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// What a test saw of one message box before it pressed OK.
struct SeenMessage {
    QString Text;
    QString Title;
    int ButtonCount = 0;
};

// Presses OK on every message box that opens while it lives and keeps what each one showed,
// so a test reads the messages in order and no unexpected box can block it.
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

// A program directory of its own for one test, removed with its files afterwards.
class ProgramDirectory {
public:
    ProgramDirectory();

    bool IsValid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }
    std::filesystem::path FsPath() const;
    // The full path of a file in it, as the program's messages spell it.
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

    // A compiled key file, built and written with the key library's own operations.
    bool WriteCompiledKey(const std::string& fileName, const std::string& keyName,
                          const std::string& version,
                          const std::vector<glyphix::CodePair>& pairs) const;
    // A file written as text, CR LF line ends as a user's editor writes them.
    bool WriteText(const QString& fileName, const QByteArray& text) const;
    bool Exists(const QString& fileName) const;
    bool Remove(const QString& fileName) const;

private:
    QTemporaryDir dir_;
};

// The key of the instructions' example: 'elite,l33t', 'e,3', 't,7'.
std::vector<glyphix::CodePair> LeetPairs();

// Points QSettings at a temporary directory for the whole test run, never the user's own.
void UseTemporarySettings();
// Removes every setting of the program.
void ClearProgramSettings();
QString LastKeySetting();
void SetLastKeySetting(const QString& keyName);

// Empties gKeyList and gCodePairs, as the start procedure does.
void ResetKeyTables();

// Shows the window and makes it the active one, so its shortcuts and access keys work.
bool ShowActive(QWidget& window);

// What the user sees of a window's frame, in this order: its title, "icon" or "no icon", "fixed
// size" or "resizable", "minimize" or "no minimize", "maximize" or "no maximize".
QStringList FrameOf(const QWidget& window);

// Clicks the centre of entry row of list, as a user selects it.
void ClickListEntry(QListWidget* list, int row);

// The main window as the user meets it: the tables emptied, the Load event run, the window shown.
struct MainWindow {
    explicit MainWindow(const ProgramDirectory& dir);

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

    std::unique_ptr<frmTranslate> window;
    QPlainTextEdit* source = nullptr;
    QPlainTextEdit* result = nullptr;
    QComboBox* keys = nullptr;
    QPushButton* encode = nullptr;
    QPushButton* decode = nullptr;
    bool ok = false;
};

// The Compile Key window over its program directory, loaded and shown.
struct CompileWindow {
    explicit CompileWindow(const ProgramDirectory& dir);

    void ClickEntry(int row) const { ClickListEntry(list, row); }
    // The texts of the list's entries, in order.
    QStringList Entries() const;

    std::unique_ptr<frmCompile> window;
    QListWidget* list = nullptr;
    QPushButton* compile = nullptr;
    QPushButton* close = nullptr;
    bool ok = false;
};
