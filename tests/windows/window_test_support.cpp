/*
 * Drives the program's windows for the tests as a user would and keeps each test off the real
 * settings. Settings go to a file in a temporary folder, and key files are written into a folder
 * the test owns. MainWindow and CompileWindow build a window on that folder, load it, show it and
 * look up its controls by object name. Input then goes through synthetic key, mouse and drag
 * events. Modal boxes and file dialogs block their caller in an event loop of their own, so
 * whatever answers them has to be in place before the action that opens them.
 */
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <system_error>
#include <utility>

#include "core/key_tables.h"
#include "keys/compiled_key.h"

namespace {

// The Encode (index 1) or Decode (index 0) button of the cmdTranslate array.
QPushButton* TranslateButton(QWidget& window, int index) {
    // Both buttons share one object name, so the dynamic property Index tells them apart.
    for (QPushButton* button : window.findChildren<QPushButton*>(QStringLiteral("cmdTranslate"))) {
        if (button->property("Index").toInt() == index) return button;
    }
    return nullptr;
}

}  // namespace

MessageBoxCatcher::MessageBoxCatcher() {
    // The timer also fires inside the event loop a modal box runs, which is how a box gets
    // answered while the code that opened it is still waiting.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
}

// From here on boxes stay open, so a test that wants to answer one itself destroys the catcher
// first.
MessageBoxCatcher::~MessageBoxCatcher() {
    timer_.stop();
}

QStringList MessageBoxCatcher::Texts() const {
    QStringList texts;
    for (const SeenMessage& message : seen_)
        texts << message.Text;
    return texts;
}

void MessageBoxCatcher::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box that has been answered is hidden, so a later tick doesn't record it a second time.
    // Other modal windows, such as a file dialog, are left alone.
    if (!box || !box->isVisible()) return;
    // Recorded before the click, because answering closes the box.
    seen_.append({box->text(), box->windowTitle(), static_cast<int>(box->buttons().size()),
                  box->textFormat()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        // The file dialog's question before it replaces a file.
        yes->click();
    } else {
        // A box with neither button still has to end, or its event loop would hold up the test.
        box->reject();
    }
}

bool ProgramDirectory::IsValid() const {
    // The error_code overload reports a failure as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(dir_.Path(), error);
}

QString ProgramDirectory::Path() const {
    return QFile::decodeName(QByteArray::fromStdString(dir_.Path().string()));
}

bool ProgramDirectory::WriteCompiledKey(const std::string& fileName, const std::string& keyName,
                                        const std::string& version,
                                        const std::vector<glyphix::CodePair>& pairs) const {
    const glyphix::Result<glyphix::CompiledKey> key =
        glyphix::BuildCompiledKey(keyName, version, pairs);
    // The reason goes to the test log, since the caller sees only false.
    if (!key) {
        qWarning("%s", key.error().Message.c_str());
        return false;
    }
    const glyphix::Result<void> written = glyphix::WriteCompiledKey(FsPath() / fileName, *key);
    if (!written) qWarning("%s", written.error().Message.c_str());
    return written.has_value();
}

bool ProgramDirectory::WriteText(const QString& fileName, const QByteArray& text) const {
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure, as does the -1 of an error.
    return file.write(text) == text.size();
}

bool ProgramDirectory::Exists(const QString& fileName) const {
    return QFile::exists(FilePath(fileName));
}

bool ProgramDirectory::Remove(const QString& fileName) const {
    return QFile::remove(FilePath(fileName));
}

std::vector<glyphix::CodePair> LeetPairs() {
    // The first code contains the other two: "elite" gives "l33t" when matched whole but "3li73"
    // letter by letter, so a result shows which match won.
    return {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}};
}

void UseTemporarySettings() {
    // Static, so the folder lasts until the program ends and every later call uses the same one.
    static QTemporaryDir settingsDir;
    QStandardPaths::setTestModeEnabled(true);
    // setPath affects only QSettings objects made afterwards, so this has to run before a window
    // or store creates one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    UseSettingsFile(settingsDir.filePath(QStringLiteral("glyphix.conf")));
    UseStateFile(settingsDir.filePath(QStringLiteral("glyphix.conf")));
}

void ClearProgramSettings() {
    QSettings settings(SettingsFileInUse(), QSettings::IniFormat);
    // Once UseTemporarySettings has run, the state shares this file and is cleared with it.
    settings.clear();
}

QString LastKeySetting() {
    const QSettings settings(SettingsFileInUse(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Settings/LastKey")).toString();
}

void SetLastKeySetting(const QString& keyName) {
    QSettings settings(SettingsFileInUse(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Settings/LastKey"), keyName);
}

// Changes the font of the whole application until destruction; an empty family keeps the current
// one.
ScopedDefaultFont::ScopedDefaultFont(double pointSize, const QString& family)
    : previous_(QApplication::font()) {
    QFont font = previous_;
    if (!family.isEmpty()) font.setFamily(family);
    font.setPointSizeF(pointSize);
    QApplication::setFont(font);
}

ScopedDefaultFont::~ScopedDefaultFont() {
    QApplication::setFont(previous_);
}

// False if the window doesn't become active before the wait times out. Focus checks depend on an
// active window.
bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QStringList FrameOf(const QWidget& window) {
    const Qt::WindowFlags flags = window.windowFlags();
    return {window.windowTitle(),
            window.windowIcon().isNull() ? QStringLiteral("no icon") : QStringLiteral("icon"),
            window.minimumSize() == window.maximumSize() ? QStringLiteral("fixed size")
                                                         : QStringLiteral("resizable"),
            flags & Qt::WindowMinimizeButtonHint ? QStringLiteral("minimize")
                                                 : QStringLiteral("no minimize"),
            flags & Qt::WindowMaximizeButtonHint ? QStringLiteral("maximize")
                                                 : QStringLiteral("no maximize")};
}

Qt::DropAction DropOn(QAbstractScrollArea& widget, const QMimeData& mime, QPoint point,
                      Qt::KeyboardModifiers modifiers) {
    // A scroll area gets its drag events through its viewport, so point is in viewport
    // coordinates.
    QWidget* target = widget.viewport();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(point, actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    // A refused enter or move ends the drag there, and the widget never sees a drop.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(point, actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(point), actions, &mime, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

void WhenFileDialogOpens(const QString& path) {
    // The path is captured by value because the handler runs after this function has returned.
    WhenModalOpens<QFileDialog>([path](QFileDialog* dialog) {
        // Typed into the name box, which has the focus: selectFile() leaves a focused box alone.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(name, "the file dialog has no name box");
        name->setText(path);
        // QFileDialog hides accept(), the button's own slot, which QDialog makes public.
        static_cast<QDialog*>(dialog)->accept();
    });
}

void ClickListEntry(QListWidget* list, int row) {
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

MainWindow::MainWindow(const ProgramDirectory& dir)
    : MainWindow(glyphix::KeyFolder{dir.FsPath(), glyphix::KeyFolderKind::ProgramDirectory}) {}

MainWindow::MainWindow(glyphix::KeyFolder folder) {
    // Clears what an earlier window left in the shared key tables before this one loads.
    glyphix::ResetKeyTables();
    Window = std::make_unique<frmTranslate>(std::move(folder));
    // Opening on a folder without compiled keys raises a message box, so a MessageBoxCatcher
    // should exist by now.
    Window->Load();
    Ok = ShowActive(*Window);
    // The window owns these controls, so the pointers are good only as long as Window is.
    Source = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtSourcePhrase"));
    Result = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtTranslatedPhrase"));
    Keys = Window->findChild<QComboBox*>(QStringLiteral("cboTranslation"));
    EncodeButton = TranslateButton(*Window, 1);
    DecodeButton = TranslateButton(*Window, 0);
}

QStringList MainWindow::Entries() const {
    QStringList texts;
    for (int i = 0; i < Keys->count(); ++i)
        texts << Keys->itemText(i);
    return texts;
}

// Goes through the pop-up list so that picking the entry already selected still counts as a pick.
void MainWindow::PickKey(int index) const {
    Keys->showPopup();
    QAbstractItemView* view = Keys->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // This only highlights the row; the Return key makes the pick.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // Waits for the list to close so that later input reaches the window.
    QTRY_VERIFY(!view->isVisible());
}

void MainWindow::Pick(const QString& text) const {
    // The match is exact, and the first of several equal entries is taken.
    const int index = Keys->findText(text);
    QVERIFY2(index >= 0, qPrintable(text + " is not listed"));
    PickKey(index);
}

void MainWindow::Type(const QString& text) const {
    Source->setFocus();
    QTest::keyClicks(Source, text);
}

QString MainWindow::EncodeTyped(const QString& text) const {
    // Typing inserts into what is there, so the old text goes first.
    Source->clear();
    Type(text);
    QTest::mouseClick(EncodeButton, Qt::LeftButton);
    // Read straight after the click, which relies on the translation being finished when the click
    // returns.
    return Result->toPlainText();
}

QString MainWindow::Encode(const QString& text) const {
    // Sets the text in one step without key events, unlike EncodeTyped.
    Source->setPlainText(text);
    QTest::mouseClick(EncodeButton, Qt::LeftButton);
    return Result->toPlainText();
}

CompileWindow::CompileWindow(const ProgramDirectory& dir) {
    // Made without a parent, so it runs without a main window.
    Window = std::make_unique<frmCompile>(dir.FsPath());
    Window->Load();
    Ok = ShowActive(*Window);
    List = Window->findChild<QListWidget*>(QStringLiteral("lstKeyList"));
    Compile = Window->findChild<QPushButton*>(QStringLiteral("cmdCompile"));
    Close = Window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
}

QStringList CompileWindow::Entries() const {
    QStringList texts;
    for (int i = 0; i < List->count(); ++i)
        texts << List->item(i)->text();
    return texts;
}
