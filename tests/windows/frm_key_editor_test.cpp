/*
 * Drives the Key Editor as a user would, with keys, clicks and menu entries, and checks its table,
 * problem list, sample boxes, message boxes and the bytes it saves. The Editor helper wraps a
 * window, either its own or one the main window opened, and replaces the Save As dialog with a
 * path that the test sets. The table and the tests share one KeyPairModel, so rows can be typed in
 * or set directly. Problems and sample texts are brought up to date later than the edit, so tests
 * wait for them with the QTRY macros. A handler for a modal box must be registered before the
 * action that opens the box.
 */
#include "windows/frm_key_editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>

#include "core/key_check.h"
#include "core/key_compiler.h"
#include "core/messages.h"
#include "keys/compiled_key.h"
#include "keys/source_key.h"
#include "window_test_support.h"
#include "windows/disk_stamp.h"
#include "windows/frm_choose_key.h"
#include "windows/key_editors.h"
#include "windows/key_pair_model.h"
#include "windows/pair_table.h"

// Lets a list of rows be a column of test data, which QFETCH reads back by type. The macro has to
// stand at global scope.
Q_DECLARE_METATYPE(PairRows)

// How a failed comparison shows a row.
// NOLINTNEXTLINE(readability-identifier-naming): the name Qt Test looks for
char* toString(const PairRow& row) {
    // Qt Test frees the returned text with delete[], so it has to come from QTest::toString and
    // can't be a literal. The row e to 3 shows as (e|3).
    return QTest::toString(QStringLiteral("(%1|%2)").arg(row.Plain, row.Coded));
}

namespace {

// Types text into whatever has the focus, one key at a time, as a user does: the first key on a
// table cell opens its editor, which takes the rest.
void Type(const QString& text) {
    // The focus is looked up again for each character, because the first one moves it from the
    // table to the cell's editor. toLatin1 gives 0 for a character outside Latin-1, so other
    // scripts have to be set as text and not typed with this.
    for (const QChar character : text)
        QTest::keyClick(QApplication::focusWidget(), character.toLatin1());
}

// A key pressed where the focus is. Enter commits a cell only once the editor has seen it, on
// the next turn of the event loop, which runs before this returns.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

// Reads without text mode, so that CR LF stays as it is on every platform. A file that can't be
// opened gives an empty array, which then fails the comparison with the expected bytes.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Key Editor over a key folder of its own, shown and active, saving where the test says.
struct Editor {
    // Without a window it makes one and deletes it at the end. A window passed in, such as one
    // that the main window opened, stays with its owner.
    explicit Editor(const ProgramDirectory& dir, frmKeyEditor* window = nullptr)
        : Window(window ? window : new frmKeyEditor(dir.FsPath())), Owned(!window) {
        // Stands in for the file dialog, which would block the test. SaveAsPath is read at the
        // time of the call, so a test can set it at any point before it saves. Each call adds to
        // SuggestedPaths, whose size therefore tells how often the editor asked for a path.
        Window->SetSaveAsChooser([this](QWidget*, const QString& suggested) {
            SuggestedPaths << suggested;
            return SaveAsPath;
        });
        // Key presses go to the focus widget of the active window, and activation may come some
        // time after showing. Without the wait the first typed keys could have no widget to go to.
        Ok = ShowActive(*Window) &&
             QTest::qWaitFor([this] { return QApplication::activeWindow() == Window; });
        Name = Window->findChild<QLineEdit*>(QStringLiteral("txtKeyName"));
        Version = Window->findChild<QLineEdit*>(QStringLiteral("txtVersion"));
        Table = Window->findChild<PairTable*>(QStringLiteral("tblPairs"));
        // Taken from the table, so a change made through Model is what the table shows and what
        // the window saves.
        Model = qobject_cast<KeyPairModel*>(Table->model());
        Problems = Window->findChild<QListWidget*>(QStringLiteral("lstProblems"));
        Sample = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtSample"));
        Encoded = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtEncoded"));
        Decoded = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtDecoded"));
        RoundTrip = Window->findChild<QLabel*>(QStringLiteral("lblRoundTrip"));
    }
    ~Editor() {
        // Window is a QPointer, which turns null once the window has been deleted elsewhere; then
        // there is nothing left to delete. Deleting doesn't go through close(), so a key with
        // unsaved changes raises no question here.
        if (Owned && Window) {
            // The chooser set in the constructor holds a pointer to this object, which is going
            // away. An empty path takes its place.
            Window->SetSaveAsChooser([](QWidget*, const QString&) { return QString(); });
            delete Window.data();
        }
    }
    // A copy would share ownership of the window, while the chooser kept pointing at the original
    // object.
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    PairRows Rows() const { return Model->Rows(); }
    // Rows and columns count from 0. The whole row becomes selected, and the cell in the given
    // column becomes the current one.
    void Focus(int row, int column) const {
        Table->setFocus();
        Table->SelectRows({row}, column);
    }
    // The rows, typed in from the first cell on with Tab between the cells.
    void TypeRows(const PairRows& rows) const {
        // An empty side types nothing, and Tab just moves on. The Tab after the last coded side
        // opens one more row, so typing {a, 4} into a new table leaves two rows, the second one
        // empty. A row with both sides empty can't be typed this way, as Tab leaves the table from
        // there.
        Focus(0, KeyPairModel::PlainColumn);
        for (const PairRow& row : rows) {
            Type(row.Plain);
            Press(Qt::Key_Tab);
            Type(row.Coded);
            Press(Qt::Key_Tab);
        }
    }
    // A new key, typed in: name, version and pairs.
    void TypeKey(const QString& name, const QString& version, const PairRows& rows) const {
        // Relies on the tab order, which leads from the name to the version. The text goes in at
        // the cursor, so the fields are expected to be those of a new key.
        Name->setFocus();
        Type(name);
        Press(Qt::Key_Tab);
        Type(version);
        TypeRows(rows);
    }

    QPointer<frmKeyEditor> Window;
    // Whether the destructor deletes the window.
    bool Owned = true;
    // What the Save As chooser answers; empty until a test sets it.
    QString SaveAsPath;
    QStringList SuggestedPaths;
    QLineEdit* Name = nullptr;
    QLineEdit* Version = nullptr;
    PairTable* Table = nullptr;
    KeyPairModel* Model = nullptr;
    QListWidget* Problems = nullptr;
    QPlainTextEdit* Sample = nullptr;
    QPlainTextEdit* Encoded = nullptr;
    QPlainTextEdit* Decoded = nullptr;
    QLabel* RoundTrip = nullptr;
    bool Ok = false;
};

// The order counts: an earlier pair takes its text first. With e and t in front, 'elite' would
// become '3li73' and the longer pair would have nothing left to match.
const PairRows kLeetRows = {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}};

// Clicks the button of the unsaved-changes box once it opens, and says what it asked.
void AnswerUnsavedChanges(QMessageBox::StandardButton answer, QString* asked) {
    // The text is copied before the click, which closes the box. asked is written when the box
    // opens, some time after this function has returned, so the string it points to has to live
    // until then.
    WhenModalOpens<QMessageBox>([answer, asked](QMessageBox* box) {
        *asked = box->text();
        box->button(answer)->click();
    });
}

}  // namespace

class FrmKeyEditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    // Runs before each test and each row of test data. Otherwise the last key remembered by one
    // test could choose a key in the next test's main window, where some tests expect none to be
    // chosen.
    void init() { ClearProgramSettings(); }

    void EveryControlIsNamedForScreenReaders();
    void TabFillsTheTableRowByRowAndLeavesOnAnEmptyRow();
    void EachEditIsUndoneAndRedone_data();
    void EachEditIsUndoneAndRedone();
    void TypingInTheNameFieldUndoesAsOneEdit();
    void RowActionsActWhereTheCursorIs_data();
    void RowActionsActWhereTheCursorIs();
    void RowKeysStayInTheTable();
    void ReturnGoesDownAndShiftReturnUp();
    void CopiedRowsPasteBackExactly();
    void PastedTextBecomesRows_data();
    void PastedTextBecomesRows();
    void InvisibleCharactersAreShownAndSpoken();
    void SelectedCellsTakeTheTextColourOfTheirWindowsState_data();
    void SelectedCellsTakeTheTextColourOfTheirWindowsState();
    void EachProblemIsShownAtItsRowAndGoesWhenMended_data();
    void EachProblemIsShownAtItsRowAndGoesWhenMended();
    void ProblemsComeErrorsFirstAndMarkTheirRows();
    void CurrentProblemStaysWhileItsRowHasIt();
    void CompileWithErrorsAsksFirst();
    void EditorAndCheckAgree_data();
    void EditorAndCheckAgree();
    void TryItShowsTheRoundTripAndMarksWhereItDiffers();
    void TryItShowsTheStartOfALongText();
    void SaveWritesTheSourceKeyBytes_data();
    void SaveWritesTheSourceKeyBytes();
    void OpenReadsAKeyAndSaveKeepsIt();
    void OpenAndSaveKeepQuotedSides();
    void OpenRefusesWhatIsNoSourceKey_data();
    void OpenRefusesWhatIsNoSourceKey();
    void SaveAsOntoAFileOpenInAnotherEditorIsRefused();
    void AChangeOnDiskIsNoticed_data();
    void AChangeOnDiskIsNoticed();
    void OpenRefusesWhatItCantRead();
    void UnsavedChangesAskBeforeClosing_data();
    void UnsavedChangesAskBeforeClosing();
    void CompileAddsTheKeyToTheMainWindowSelected();
    void EditKeyOpensTheSourceOfTheChosenKey();
    void EditKeyOffersTheSourceKeysWhenNoneMatches();
    void OpenKeyFileEditsAFileAnywhere();
};

void FrmKeyEditorTest::EveryControlIsNamedForScreenReaders() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    // [*] is Qt's placeholder for the modified mark. windowTitle() returns it as set, so the
    // expected titles hold it whether or not the key has changed.
    QCOMPARE(editor.Window->windowTitle(), QStringLiteral("New Key[*] - Key Editor - Glyphix!"));
    QVERIFY(editor.Window->minimumSize() != editor.Window->maximumSize());
    QCOMPARE(QApplication::focusWidget(), editor.Name);
    QStringList unnamed;
    // Gathers the controls that Tab reaches and that have no accessible name, so that a failure
    // lists them together. Buttons are left out, since their own text names them.
    for (QWidget* control : editor.Window->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(control))
            continue;
        if (control->accessibleName().isEmpty()) unnamed << control->objectName();
    }
    QCOMPARE(unnamed, QStringList{});
}

void FrmKeyEditorTest::TabFillsTheTableRowByRowAndLeavesOnAnEmptyRow() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.TypeKey(QStringLiteral("Leet"), QStringLiteral("2"), kLeetRows);
    // Tab has opened a fourth row; Tab twice more across it, left empty, leaves the table.
    QCOMPARE(editor.Rows(), kLeetRows + PairRows{PairRow{}});
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    // The empty row is what ends the table for Tab: the focus goes on to the button after it, and
    // no fifth row is opened.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdAddRow"));
    QCOMPARE(editor.Rows().size(), 4);
    QCOMPARE(editor.Name->text(), QStringLiteral("Leet"));
    QCOMPARE(editor.Version->text(), QStringLiteral("2"));
    QVERIFY(editor.Window->isWindowModified());
}

void FrmKeyEditorTest::EachEditIsUndoneAndRedone_data() {
    QTest::addColumn<std::function<void(Editor&)>>("edit");
    QTest::addColumn<PairRows>("after");
    // Each starts on the rows of kLeetRows, the second row current.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return std::function<void(Editor&)>([k, m](Editor&) { Press(k, m); });
    };
    // Typing on a cell replaces its text, so 'e' becomes 'E' and not 'eE'.
    QTest::newRow("edit a cell") << std::function<void(Editor&)>([](Editor&) {
        Type(QStringLiteral("E"));
        Press(Qt::Key_Return);
    }) << PairRows{{"elite", "l33t"}, {"E", "3"}, {"t", "7"}};
    QTest::newRow("Insert") << key(Qt::Key_Insert)
                            << PairRows{{"elite", "l33t"}, {}, {"e", "3"}, {"t", "7"}};
    // Delete and Backspace empty the selected cells, Ctrl+minus takes the rows, as in a
    // spreadsheet.
    QTest::newRow("Delete") << key(Qt::Key_Delete) << PairRows{{"elite", "l33t"}, {}, {"t", "7"}};
    // The test selects the whole row, which is why Delete empties both of its cells. Setting the
    // current index narrows the selection to one cell, so the plain side 'e' stays.
    QTest::newRow("Backspace on one cell") << std::function<void(Editor&)>([](Editor& e) {
        e.Table->setCurrentIndex(e.Model->index(1, KeyPairModel::CodedColumn));
        Press(Qt::Key_Backspace);
    }) << PairRows{{"elite", "l33t"}, {"e", ""}, {"t", "7"}};
    QTest::newRow("Ctrl+minus") << key(Qt::Key_Minus, Qt::ControlModifier)
                                << PairRows{{"elite", "l33t"}, {"t", "7"}};
    QTest::newRow("Alt+Up") << key(Qt::Key_Up, Qt::AltModifier)
                            << PairRows{{"e", "3"}, {"elite", "l33t"}, {"t", "7"}};
    QTest::newRow("Alt+Down") << key(Qt::Key_Down, Qt::AltModifier)
                              << PairRows{{"elite", "l33t"}, {"t", "7"}, {"e", "3"}};
    // The two rows move as a block past 't' and keep their order.
    QTest::newRow("two rows down") << std::function<void(Editor&)>([](Editor& e) {
        e.Table->SelectRows({0, 1}, 0);
        Press(Qt::Key_Down, Qt::AltModifier);
    }) << PairRows{{"t", "7"}, {"elite", "l33t"}, {"e", "3"}};
    // The button adds its row at the end although the second row is current; Insert puts one above
    // the current row.
    QTest::newRow("Add Row button") << std::function<void(Editor&)>([](Editor& e) {
        QTest::mouseClick(e.Window->findChild<QPushButton*>(QStringLiteral("cmdAddRow")),
                          Qt::LeftButton);
    }) << kLeetRows + PairRows{PairRow{}};
    // Ctrl+= as well as Ctrl++, which most layouts type with Shift.
    QTest::newRow("Ctrl+=") << key(Qt::Key_Equal, Qt::ControlModifier)
                            << kLeetRows + PairRows{PairRow{}};
    QTest::newRow("Ctrl++") << key(Qt::Key_Plus, Qt::ControlModifier)
                            << kLeetRows + PairRows{PairRow{}};
    QTest::newRow("Delete on every row") << std::function<void(Editor&)>([](Editor& e) {
        e.Table->SelectRows({0, 1, 2}, 0);
        Press(Qt::Key_Delete);
    }) << PairRows{{}, {}, {}};
    // Taking out the last rows leaves one empty row, so that there is still a cell to type into.
    QTest::newRow("Ctrl+minus on every row") << std::function<void(Editor&)>([](Editor& e) {
        e.Table->SelectRows({0, 1, 2}, 0);
        Press(Qt::Key_Minus, Qt::ControlModifier);
    }) << PairRows{PairRow{}};
    // The selected rows needn't be next to each other: rows 0 and 2 go, and the one between them
    // stays.
    QTest::newRow("Delete Rows button, two rows") << std::function<void(Editor&)>([](Editor& e) {
        e.Table->SelectRows({0, 2}, 0);
        QTest::mouseClick(e.Window->findChild<QPushButton*>(QStringLiteral("cmdDeleteRows")),
                          Qt::LeftButton);
    }) << PairRows{{"e", "3"}};
    QTest::newRow("Move Up button") << std::function<void(Editor&)>([](Editor& e) {
        QTest::mouseClick(e.Window->findChild<QPushButton*>(QStringLiteral("cmdMoveUp")),
                          Qt::LeftButton);
    }) << PairRows{{"e", "3"}, {"elite", "l33t"}, {"t", "7"}};
    QTest::newRow("cut") << key(Qt::Key_X, Qt::ControlModifier)
                         << PairRows{{"elite", "l33t"}, {"t", "7"}};
    // Paste writes over the rows from the current one on, growing the table as it must.
    QTest::newRow("paste") << std::function<void(Editor&)>([](Editor&) {
        QGuiApplication::clipboard()->setText(QStringLiteral("x\tX\ny\tY\nz\tZ\n"));
        Press(Qt::Key_V, Qt::ControlModifier);
    }) << PairRows{{"elite", "l33t"}, {"x", "X"}, {"y", "Y"}, {"z", "Z"}};
    // The [keyname=K] line is no pair and takes up no row, so the one pair replaces the current
    // row alone.
    QTest::newRow("paste a key's lines") << std::function<void(Editor&)>([](Editor&) {
        QGuiApplication::clipboard()->setText(QStringLiteral("[keyname=K]\r\nx,X\r\n"));
        Press(Qt::Key_V, Qt::ControlModifier);
    }) << PairRows{{"elite", "l33t"}, {"x", "X"}, {"t", "7"}};
    // Text without a tab or a comma isn't a row. It goes into the current cell and leaves the
    // coded side '3' beside it.
    QTest::newRow("paste a word into a cell") << std::function<void(Editor&)>([](Editor&) {
        QGuiApplication::clipboard()->setText(QStringLiteral("word"));
        Press(Qt::Key_V, Qt::ControlModifier);
    }) << PairRows{{"elite", "l33t"}, {"word", "3"}, {"t", "7"}};
}

void FrmKeyEditorTest::EachEditIsUndoneAndRedone() {
    QFETCH(std::function<void(Editor&)>, edit);
    QFETCH(PairRows, after);
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\ne,3\r\nt,7\r\n"));
    Editor editor(dir);
    QVERIFY(editor.Ok);
    MessageBoxCatcher catcher;
    // The temporary message box lives until the end of the full expression, and so through the
    // whole call to Open.
    QVERIFY(
        editor.Window->Open(dir.FilePath("Leet.eky"), *std::make_unique<QtMessageBox>(nullptr)));
    // Opening leaves an empty row at the end to type into; these edits work without it.
    editor.Model->RemoveRows({3}, {});
    // Taking out the empty row was itself an edit. Saving makes this state the unmodified one,
    // which is what lets the test see the modified mark go away again on undo.
    editor.Window->Save();
    const PairRows before = editor.Rows();
    QCOMPARE(before, kLeetRows);
    QVERIFY(!editor.Window->isWindowModified());
    editor.Focus(1, KeyPairModel::PlainColumn);

    edit(editor);
    QCOMPARE(editor.Rows(), after);
    QVERIFY(editor.Window->isWindowModified());
    // One undo has to take back the whole edit, also where it touched several rows or made the
    // table grow.
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.Rows(), before);
    QVERIFY(!editor.Window->isWindowModified());
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.Rows(), after);
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmKeyEditorTest::RowActionsActWhereTheCursorIs_data() {
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<PairRows>("after");
    // Each starts on rows a to f with the cursor on d, where Down from c has taken it.
    const PairRow a{"a", "1"}, b{"b", "2"}, c{"c", "3"}, d{"d", "4"}, e{"e", "5"}, f{"f", "6"};
    // Delete clears cells; Ctrl+minus takes the rows.
    const QKeyCombination del(Qt::CTRL | Qt::Key_Minus);
    QTest::newRow("Ctrl+Home, Delete")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_Home, del} << PairRows{b, c, d, e, f};
    QTest::newRow("Ctrl+End, Delete")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_End, del} << PairRows{a, b, c, d, e};
    // Ctrl with an arrow by default moves the current cell in a Qt table and leaves the selection
    // where it was. Here the selection has to follow: up from d is c, so c is the row that goes,
    // not d.
    QTest::newRow("Ctrl+Up, Delete")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_Up, del} << PairRows{a, b, d, e, f};
    // The cursor goes from d to e, and then e changes places with f.
    QTest::newRow("Ctrl+Down, Alt+Down")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_Down, Qt::ALT | Qt::Key_Down}
        << PairRows{a, b, c, d, f, e};
    // The moved row is where Shift extends from, not the place it left.
    QTest::newRow("Alt+Up, Shift+Down, Delete")
        << QList<QKeyCombination>{Qt::ALT | Qt::Key_Up, Qt::SHIFT | Qt::Key_Down, del}
        << PairRows{a, b, e, f};
    // d moves below e, giving a b c e d f with the cursor on d. Shift+Up extends the selection
    // from there to e, so d and e go and a b c f stay.
    QTest::newRow("Alt+Down, Shift+Up, Delete")
        << QList<QKeyCombination>{Qt::ALT | Qt::Key_Down, Qt::SHIFT | Qt::Key_Up, del}
        << PairRows{a, b, c, f};
    // Paste starts at the row that Ctrl+Home went to, so a is replaced and d, where the cursor
    // came from, is left alone.
    QTest::newRow("Ctrl+Home, Paste")
        << QList<QKeyCombination>{Qt::CTRL | Qt::Key_Home, Qt::CTRL | Qt::Key_V}
        << PairRows{{"x", "X"}, b, c, d, e, f};
}

void FrmKeyEditorTest::RowActionsActWhereTheCursorIs() {
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(PairRows, after);
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    // Sets the rows without the trailing empty one, so Ctrl+End lands on f.
    editor.Model->Reset({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}});
    QGuiApplication::clipboard()->setText(QStringLiteral("x\tX\n"));
    // Starts one row higher and goes down by key, so that the cursor reaches d the way a user
    // moves it.
    editor.Focus(2, KeyPairModel::PlainColumn);
    Press(Qt::Key_Down);

    for (const QKeyCombination key : keys)
        Press(key.key(), key.keyboardModifiers());

    QCOMPARE(editor.Rows(), after);
    // The cursor stands on a cell that is selected.
    QVERIFY(editor.Table->selectionModel()->isSelected(editor.Table->currentIndex()));
}

void FrmKeyEditorTest::TypingInTheNameFieldUndoesAsOneEdit() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    // The letters of the name merge into one undo step. The edits in the table come between this
    // typing and the later ' 2', which keeps the two from merging.
    editor.Name->setFocus();
    Type(QStringLiteral("Leet"));
    editor.TypeRows({{"a", "4"}});
    editor.Name->setFocus();
    Type(QStringLiteral(" 2"));
    QCOMPARE(editor.Name->text(), QStringLiteral("Leet 2"));

    // Ctrl+Z in the field takes back the key's last edit, the typing since the pair.
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.Name->text(), QStringLiteral("Leet"));
    QCOMPARE(editor.Rows().front(), (PairRow{"a", "4"}));
    Press(Qt::Key_Z, Qt::ControlModifier);  // the new row that Tab opened
    Press(Qt::Key_Z, Qt::ControlModifier);  // "4"
    Press(Qt::Key_Z, Qt::ControlModifier);  // "a"
    QCOMPARE(editor.Rows(), PairRows{PairRow{}});
    // The fourth undo after the one for ' 2' takes back the whole name at once and reaches the
    // state of a new key, so the modified mark goes too.
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.Name->text(), QString());
    QVERIFY(!editor.Window->isWindowModified());
    Press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.Name->text(), QStringLiteral("Leet"));
}

// Delete and Insert in the name field edit the name; in the table they delete and insert rows.
void FrmKeyEditorTest::RowKeysStayInTheTable() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.TypeRows(kLeetRows);
    editor.Name->setFocus();
    Type(QStringLiteral("Leet"));
    // Puts the cursor before the L, so that Delete has a letter to take. Insert must do nothing to
    // the table, which keeps its three typed rows and the empty one after them.
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Insert);
    QCOMPARE(editor.Name->text(), QStringLiteral("eet"));
    QCOMPARE(editor.Rows().size(), 4);

    // While a cell is being edited, Delete deletes a letter.
    editor.Focus(0, KeyPairModel::CodedColumn);
    Press(Qt::Key_F2);
    QVERIFY(editor.Table->IsEditing());
    // With the cursor at the start, Delete takes the 'l' of 'l33t'. Had the table handled the key,
    // the cell would have been emptied.
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Return);
    QCOMPARE(editor.Rows().front(), (PairRow{"elite", "33t"}));
    QCOMPARE(editor.Rows().size(), 4);
}

// In a cell's editor Return commits and goes down the column, Shift+Return up, as in a
// spreadsheet.
void FrmKeyEditorTest::ReturnGoesDownAndShiftReturnUp() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Model->Reset(kLeetRows);
    editor.Focus(1, KeyPairModel::CodedColumn);
    Type(QStringLiteral("E"));
    Press(Qt::Key_Return);
    QCOMPARE(editor.Table->currentIndex(), editor.Model->index(2, KeyPairModel::CodedColumn));
    Type(QStringLiteral("T"));
    Press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(editor.Table->currentIndex(), editor.Model->index(1, KeyPairModel::CodedColumn));
    // Return moves to the next cell without opening an editor there. The next typed letter opens
    // it and replaces the text, which is how 'T' took the place of '7'.
    QVERIFY(!editor.Table->IsEditing());
    QCOMPARE(editor.Rows(), (PairRows{{"elite", "l33t"}, {"e", "E"}, {"t", "T"}}));
}

void FrmKeyEditorTest::CopiedRowsPasteBackExactly() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    // Texts that plain "plain,coded" lines can't carry: a comma in the plain side, spaces at the
    // ends, a tab.
    const PairRows tricky = {{"a,b", " x "}, {" ", "\t"}, {"[", "y"}};
    // Inserted above the empty row that the editor opens with, which thereby becomes row 3.
    editor.Model->InsertRows(0, tricky, {});
    editor.Table->setFocus();
    editor.Table->SelectRows({0, 1, 2}, 0);
    Press(Qt::Key_C, Qt::ControlModifier);
    // Tab-separated columns for a spreadsheet, and the key's lines beside them.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(copied->text(), QStringLiteral("a,b\t x \n \t\t\n[\ty\n"));
    // These lines alone can't give the rows back: 'a,b, x ' parted at its first comma gives 'a'
    // and 'b, x '.
    QCOMPARE(QString::fromUtf8(copied->data(QString::fromLatin1(kKeyLinesMimeType))),
             QStringLiteral("a,b, x \n ,\t\n[,y\n"));

    // The first pasted row goes over the empty one and two more are added, six in all. The
    // selection then covers what was pasted.
    editor.Focus(3, KeyPairModel::PlainColumn);
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.Rows(), tricky + tricky);
    QCOMPARE(editor.Table->SelectedRows(), (QList<int>{3, 4, 5}));
}

void FrmKeyEditorTest::PastedTextBecomesRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<PairRows>("rows");
    // A tab parts the columns, so the comma in '3, or so' is ordinary text. The blank line gives
    // no row, while 't' followed by a tab gives one with an empty coded side.
    QTest::newRow("spreadsheet columns") << QStringLiteral("a\t4\r\ne\t3, or so\r\n\r\nt\t\r\n")
                                         << PairRows{{"a", "4"}, {"e", "3, or so"}, {"t", ""}};
    // Once the text has tab-separated columns, a line without a tab is a row too, with an empty
    // coded side. Spaces are kept, unlike in a key's lines.
    QTest::newRow("spreadsheet cells keep their spaces")
        << QStringLiteral(" \t_\nonly plain\n") << PairRows{{" ", "_"}, {"only plain", ""}};
    // Without tabs the text is read as a key file: spaces around the sides are trimmed, and the
    // first comma parts them, so 'e,3,x' gives 'e' and '3,x'. A lone CR ends a line too. Bracketed
    // lines, lines without a comma and pairs with an empty plain side are passed over.
    QTest::newRow("a key file's lines")
        << QStringLiteral("[keyname=Leet]\r\n[version=1]\r\nelite , l33t\r\ne,3,x\rno comma\n,x\n")
        << PairRows{{"elite", "l33t"}, {"e", "3,x"}};
    QTest::newRow("nothing that is a pair") << QStringLiteral("hello\n[x,y]\n") << PairRows{};
}

void FrmKeyEditorTest::PastedTextBecomesRows() {
    QFETCH(QString, text);
    QFETCH(PairRows, rows);
    // The parser is checked by itself first, so that a failure below points to the pasting.
    QCOMPARE(RowsFromText(text), rows);

    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Focus(0, 0);
    QGuiApplication::clipboard()->setText(text);
    Press(Qt::Key_V, Qt::ControlModifier);
    // Over the empty row the editor opens with, and on from there.
    QCOMPARE(editor.Rows(), rows.isEmpty() ? PairRows{PairRow{}} : rows);
}

// A selected cell's text takes the colour of the selection it is drawn on: the style draws an
// inactive window's selection in the inactive colours (light grey on Windows), where the active
// window's selected text (white) would vanish.
void FrmKeyEditorTest::SelectedCellsTakeTheTextColourOfTheirWindowsState_data() {
    QTest::addColumn<bool>("active");
    QTest::newRow("active window") << true;
    QTest::newRow("inactive window") << false;
}

void FrmKeyEditorTest::SelectedCellsTakeTheTextColourOfTheirWindowsState() {
    QFETCH(bool, active);
    // One cell of a plain Qt model is enough: the delegate is given the item and the option
    // directly, without a Key Editor.
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("elite"));
    QTableView view;
    view.setModel(&model);
    PairCellDelegate delegate;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 160, 40);
    // Assigned rather than added to what initFrom took from the view, so that State_Active is set
    // in the active case alone, whatever state the real window is in.
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    if (active) option.state |= QStyle::State_Active;
    // Pure colours, told apart whatever the font's antialiasing blends them with.
    const QColor activeText(255, 0, 0);
    const QColor inactiveText(0, 0, 255);
    option.palette.setColor(QPalette::Active, QPalette::HighlightedText, activeText);
    option.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, inactiveText);
    // A white selection on a white image leaves the text as the one source of colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        option.palette.setColor(group, QPalette::Highlight, Qt::white);

    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter, and with it the painting, before the pixels are read.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    int reddish = 0;
    int bluish = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Looks for pixels mostly covered by the text. Red blended half and half with white is
            // about (255, 128, 128) and isn't counted, while the full (255, 0, 0) is.
            if (pixel.red() > 128 && pixel.green() < 100 && pixel.blue() < 100) ++reddish;
            if (pixel.blue() > 128 && pixel.green() < 100 && pixel.red() < 100) ++bluish;
        }
    }
    QVERIFY2((active ? reddish : bluish) > 0, "the text is not drawn in its colour");
    // Some of the right colour isn't enough: the colour of the other window state must not appear.
    QCOMPARE(active ? bluish : reddish, 0);
}

void FrmKeyEditorTest::InvisibleCharactersAreShownAndSpoken() {
    const auto shown = [](const QString& text) {
        QStringList pieces;
        for (const ShownPiece& piece : ShownPieces(text))
            pieces << (piece.Mark ? QStringLiteral("[%1]").arg(piece.Text) : piece.Text);
        return pieces.join(QString());
    };
    QCOMPARE(shown(QStringLiteral(" ")), QStringLiteral("[\u2423]"));
    QCOMPARE(shown(QStringLiteral("a b\tc")), QStringLiteral("a[\u2423]b[\u21E5]c"));
    // The carriage return and the no-break space are shown by signs of their own. The zero-width
    // space is shown by its code point, and the letter after it stays unmarked.
    QCOMPARE(shown(QStringLiteral("\r\u00A0\u200B\u00E9")),
             QStringLiteral("[\u240D][\u237D][U+200B]\u00E9"));
    QCOMPARE(shown(QStringLiteral("\U0001F600")), QStringLiteral("\U0001F600"));
    // Pictures the font draws as one stay whole: a family joined by zero-width joiners, a
    // country's flag, England's flag of tag characters. A joiner that joins nothing is marked.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QCOMPARE(shown(family), family);
    QCOMPARE(shown(QStringLiteral("\U0001F1EB\U0001F1F7")), QStringLiteral("\U0001F1EB\U0001F1F7"));
    const QString england =
        QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    QCOMPARE(shown(england), england);
    // A joiner needs a neighbour on both sides to join anything, so it is marked at the end of a
    // text and at its start.
    QCOMPARE(shown(QStringLiteral("a\u200D")), QStringLiteral("a[U+200D]"));
    QCOMPARE(shown(QStringLiteral("\u200Da")), QStringLiteral("[U+200D]a"));

    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Model->InsertRows(0, {{" ", "_"}, {"a\u200B", ""}, {family, "f"}}, {});
    const QAbstractItemModel& model = *editor.Table->model();
    // The spoken text uses words where the cell shows signs, so that a screen reader has something
    // to say for a lone space and for an empty cell.
    QCOMPARE(model.index(0, 0).data(KeyPairModel::kSpokenRole).toString(), QStringLiteral("space"));
    QCOMPARE(model.index(1, 0).data(KeyPairModel::kSpokenRole).toString(),
             QStringLiteral("a U+200B"));
    QCOMPARE(model.index(1, 1).data(KeyPairModel::kSpokenRole).toString(), QStringLiteral("empty"));
    QCOMPARE(model.index(2, 0).data(KeyPairModel::kSpokenRole).toString(), family);
}

namespace {

// The texts of the problem list's entries.
QStringList ProblemTexts(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

// The entry that holds fragment, or -1.
int ProblemWith(const QListWidget& list, const QString& fragment) {
    // Gives the first match from the top. The -1 for no match is what the tests wait for after
    // mending a problem.
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text().contains(fragment)) return i;
    }
    return -1;
}

using Mend = std::function<void(Editor&)>;

Mend SetCell(int row, int column, const QString& text) {
    // Captured by value, because the step runs in the test function, after the data function and
    // its arguments are gone.
    return [=](Editor& e) { e.Model->SetCell(row, column, text); };
}

Mend MoveToTop(int row) {
    return [=](Editor& e) {
        // Moves the row up one place at a time: from row 2 it goes to 1 and then to 0. The others
        // keep their order.
        for (int at = row; at > 0; --at)
            e.Model->MoveRows({at}, -1);
    };
}

}  // namespace

void FrmKeyEditorTest::EachProblemIsShownAtItsRowAndGoesWhenMended_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<PairRows>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<Mend>("mend");
    // Two pairs that swap a and b have no problem; each case adds one to them.
    const PairRows swap = {{"a", "b"}, {"b", "a"}};
    const auto with = [&swap](const PairRow& row) { return swap + PairRows{row}; };
    const int plain = KeyPairModel::PlainColumn;
    const int coded = KeyPairModel::CodedColumn;
    // A row of -1 stands for a problem of the whole key, which has no row to go to.
    QTest::newRow("no name") << QString() << swap << -1 << QStringLiteral("The key has no name")
                             << Mend([](Editor& e) { e.Name->setText(QStringLiteral("K")); });
    // Two blank rows count as no pairs. Text in one plain side is enough to make this problem go.
    QTest::newRow("no pairs") << QStringLiteral("K") << PairRows{{}, {}} << -1
                              << QStringLiteral("The key holds no pairs") << SetCell(1, plain, "a");
    // The row is 2 counted from 0, and the message counts from 1.
    QTest::newRow("empty plain side")
        << QStringLiteral("K") << with({"", "c"}) << 2
        << QStringLiteral("Row 3: The pair ',c' has an empty plain side") << SetCell(2, plain, "c");
    // Pairs 1 and 2 already turn 'ab' into 'ba', the very text this pair would give. Placed first,
    // it gets to match.
    QTest::newRow("pair hidden") << QStringLiteral("K") << with({"ab", "ba"}) << 2
                                 << QStringLiteral("does nothing") << MoveToTop(2);
    // Both 'a' and 'c' encode to 'b', so decoding 'b' gives the earlier one, 'a'.
    QTest::newRow("same coded side")
        << QStringLiteral("K") << with({"c", "b"}) << 2
        << QStringLiteral("has the same coded side as pair 1") << SetCell(2, coded, "c");
    QTest::newRow("empty coded side")
        << QStringLiteral("K") << with({"c", ""}) << 2 << QStringLiteral("has an empty coded side")
        << SetCell(2, coded, "c");
    // Pair 1 takes the 'a' first, so 'ac' as a whole is never matched. Unlike in the hidden pair
    // above, the result differs from the coded side: 'bc' and not 'c'.
    QTest::newRow("plain side consumed") << QStringLiteral("K") << with({"ac", "c"}) << 2
                                         << QStringLiteral("never encodes") << MoveToTop(2);
    QTest::newRow("plain side repeated")
        << QStringLiteral("K") << with({"a", "c"}) << 2
        << QStringLiteral("repeats the plain side of pair 1") << SetCell(2, plain, "c");
    // When decoding, pair 1 takes the 'b' out of 'cb' before this pair can match it; at the top of
    // the table it comes first.
    QTest::newRow("coded side consumed") << QStringLiteral("K") << with({"c", "cb"}) << 2
                                         << QStringLiteral("doesn't decode") << MoveToTop(2);
    // No pair encodes 'z', so a text 'zz' passes through unchanged, and decoding then turns it
    // into 'c'.
    QTest::newRow("coded side in plain text")
        << QStringLiteral("K") << with({"c", "zz"}) << 2
        << QStringLiteral("A text holding 'zz' doesn't decode back") << SetCell(2, coded, "c");
    QTest::newRow("line break") << QStringLiteral("K") << with({"c", "c\nd"}) << 2
                                << QStringLiteral("coded side holds a line break")
                                << SetCell(2, coded, "c");
    // Plain and coded sides of one length and one alphabet, so that the count is all that is
    // wrong.
    PairRows many;
    // Runs to 32768 inclusive and so gives 32,769 pairs, one more than can be compiled. Each coded
    // side is the next plain side, and the last, 32768, wraps round to 00000. Removing the last
    // row mends the key.
    for (int i = 0; i <= 32768; ++i) {
        many.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg((i + 1) % 32769, 5, 10, QLatin1Char('0'))});
    }
    QTest::newRow("too many pairs")
        << QStringLiteral("K") << many << 32768 << QStringLiteral("too many to compile")
        << Mend([](Editor& e) { e.Model->RemoveRows({32768}, {}); });
}

void FrmKeyEditorTest::EachProblemIsShownAtItsRowAndGoesWhenMended() {
    QFETCH(QString, name);
    QFETCH(PairRows, rows);
    QFETCH(int, row);
    QFETCH(QString, problem);
    QFETCH(Mend, mend);
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Name->setText(name);
    editor.Model->Reset(rows);
    // The list is filled after the check has run, so the test waits, and prints the whole list if
    // the problem doesn't turn up.
    QTRY_VERIFY2(ProblemWith(*editor.Problems, problem) >= 0,
                 qPrintable(ProblemTexts(*editor.Problems).join(QLatin1Char('\n'))));

    // Choosing the problem selects its row, or the name field for a missing name.
    editor.Table->SelectRows({0}, 0);
    editor.Problems->setFocus();
    // Row 0 was selected just before, so a selection on the problem's row can only come from
    // choosing it here.
    editor.Problems->setCurrentRow(ProblemWith(*editor.Problems, problem));
    Press(Qt::Key_Return);
    if (name.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), editor.Name);
    } else if (row >= 0) {
        QCOMPARE(editor.Table->SelectedRows(), QList<int>{row});
        QCOMPARE(QApplication::focusWidget(), editor.Table);
    }

    // The mend changes the model or the name field directly, and the problem has to go without a
    // further action.
    mend(editor);
    QTRY_COMPARE(ProblemWith(*editor.Problems, problem), -1);
}

// A key whose warnings come before its errors in row order: the errors lead the list, the
// table's row header marks each row with a problem, and the label counts them in words that
// agree with the numbers.
void FrmKeyEditorTest::ProblemsComeErrorsFirstAndMarkTheirRows() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Name->setText(QStringLiteral("K"));
    // Row 3 repeats row 1's coded side (a warning); row 4 is hidden by rows 1 and 2 (an error);
    // rows 1 and 3's coded sides are characters no pair codes (one warning for the key).
    editor.Model->Reset({{"a", "1"}, {"b", "a"}, {"c", "1"}, {"ab", "1a"}, {}});
    const QStringList expected{
        QStringLiteral("Row 4: Pair 4 'ab,1a' does nothing: pair 1 'a,1' comes first and takes "
                       "the plain text 'a', and the coded text '1'"),
        QStringLiteral("A text holding '1' doesn't decode back: it becomes 'a' (no pair codes its "
                       "characters, so encoding leaves it as it is)"),
        QStringLiteral("Row 3: Pair 3 'c,1' has the same coded side as pair 1 'a,1': decoding "
                       "'1' always gives 'a'"),
    };
    QTRY_COMPARE(ProblemTexts(*editor.Problems), expected);
    QCOMPARE(editor.Window->findChild<QLabel*>(QStringLiteral("lblProblems"))->text(),
             QStringLiteral("P&roblems (1 error, 2 warnings):"));
    // Reads the row header's text for screen readers, which is empty for a row without a problem.
    const auto marked = [&](int row) {
        return editor.Model->headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString();
    };
    QCOMPARE(marked(0), QString());
    QCOMPARE(marked(1), QString());
    QVERIFY2(marked(2).contains(QStringLiteral("warning")), qPrintable(marked(2)));
    QVERIFY2(marked(3).contains(QStringLiteral("error")), qPrintable(marked(3)));
    QVERIFY(!editor.Model->headerData(3, Qt::Vertical, Qt::DecorationRole).isNull());
    QVERIFY(editor.Model->headerData(0, Qt::Vertical, Qt::DecorationRole).isNull());

    // The key-wide warning goes to the rows it is about.
    editor.Problems->setFocus();
    // This entry has no row of its own. Going to it selects rows 0 and 2, the two whose coded side
    // is '1'.
    editor.Problems->setCurrentRow(1);
    Press(Qt::Key_Return);
    QCOMPARE(editor.Table->SelectedRows(), (QList<int>{0, 2}));

    // Mended, the mark goes.
    editor.Model->SetCell(3, KeyPairModel::PlainColumn, QStringLiteral("d"));
    editor.Model->SetCell(3, KeyPairModel::CodedColumn, QStringLiteral("c"));
    QTRY_COMPARE(marked(3), QString());
}

// Alt+R, Down, Return goes to the problem the user moved to, however often the list is brought
// up to date meanwhile: a cell editor opened and closed, an edit elsewhere in the key.
void FrmKeyEditorTest::CurrentProblemStaysWhileItsRowHasIt() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Name->setText(QStringLiteral("K"));
    // Three warnings: rows 3 and 4 repeat coded sides of rows 1 and 2, and row 5 has an empty one.
    // The blank last row has none.
    editor.Model->Reset({{"a", "b"}, {"b", "a"}, {"c", "a"}, {"d", "b"}, {"x", ""}, {}});
    QTRY_COMPARE(editor.Problems->count(), 3);
    // Alt+R is the mnemonic in the label 'P&roblems', which hands the focus to the list.
    Press(Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), editor.Problems);
    editor.Problems->setCurrentRow(0);
    Press(Qt::Key_Down);
    const QString chosen = editor.Problems->currentItem()->text();
    QVERIFY2(chosen.startsWith(QStringLiteral("Row 4:")), qPrintable(chosen));

    // Another row's problem goes: the list changes, the current problem stays.
    editor.Model->SetCell(4, KeyPairModel::CodedColumn, QStringLiteral("c"));
    QTRY_COMPARE(editor.Problems->count(), 2);
    QVERIFY(editor.Problems->currentItem());
    QCOMPARE(editor.Problems->currentItem()->text(), chosen);
    // The same problems again leave the list as it stands.
    QListWidgetItem* before = editor.Problems->currentItem();
    editor.Name->setText(QStringLiteral("K2"));
    // There is no change to wait for, so the test gives the check a fixed time to run.
    QTest::qWait(300);
    QCOMPARE(editor.Problems->currentItem(), before);
    Press(Qt::Key_Return);
    QCOMPARE(editor.Table->SelectedRows(), QList<int>{3});
}

void FrmKeyEditorTest::CompileWithErrorsAsksFirst() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    // The third pair has an empty plain side, which is the error. Its first cell is passed with
    // Tab alone.
    editor.TypeKey(QStringLiteral("K"), QStringLiteral("1"), {{"a", "b"}, {"b", "a"}, {"", "c"}});
    // A real path, so that a save made in spite of the answer would leave a file for the checks
    // below to find.
    editor.SaveAsPath = dir.FilePath("K.eky");
    QString asked;
    WhenModalOpens<QMessageBox>([&asked](QMessageBox* box) {
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    Press(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!asked.isEmpty());
    QCOMPARE(asked,
             QStringLiteral("This key has an error that keeps it from compiling or loses a pair."));
    QVERIFY(!dir.Exists("K.eky"));
    QVERIFY(!dir.Exists("K.dek"));
}

void FrmKeyEditorTest::EditorAndCheckAgree_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("compiles");
    QTest::newRow("a good key") << QByteArray("[keyname=L]\r\n[version=1]\r\na,b\r\nb,a\r\n")
                                << true;
    QTest::newRow("warnings only")
        << QByteArray("[keyname=L]\r\ne,3\r\nt,7\r\nelite,l33t\r\na,\r\nc,3\r\n") << true;
    // A hidden pair is an error that loses the pair but doesn't keep the key from compiling, hence
    // true.
    QTest::newRow("pair hidden, and a repeat")
        << QByteArray("[keyname=L]\r\na,b\r\nb,a\r\nab,ba\r\na,x\r\n") << true;
    QTest::newRow("no name") << QByteArray("[version=1]\r\na,b\r\nb,a\r\n") << false;
    QTest::newRow("no pairs") << QByteArray("[keyname=L]\r\n[version=1]\r\n") << false;
    // Again 32,769 pairs, one over the limit, with sides of six digits from 100000 to 132768.
    QByteArray many("[keyname=Many]\r\n");
    for (int i = 0; i <= 32768; ++i)
        many += QByteArray::number(100000 + i) + ',' +
                QByteArray::number(100000 + (i + 1) % 32769) + "\r\n";
    QTest::newRow("one pair too many") << many << false;
    // Under the factor of 32,768 pairs, a plain side this long has codes past 32 bits.
    QByteArray longSide("[keyname=Long]\r\n" + QByteArray(70000, 'a') + ",b\r\n");
    // Starts at 1, so that together with the long pair the key holds exactly 32,768 pairs. It is
    // then the length of the side that refuses it and not the count.
    for (int i = 1; i < 32768; ++i)
        longSide += QByteArray::number(100000 + i) + ",x\r\n";
    QTest::newRow("a side too long to code") << longSide << false;
}

// What glyphix-cli's check finds in a key file, the editor shows for the key it opens: the same
// problems in the same order, each at the row of its pair; and a key with an error that keeps
// it from compiling doesn't compile.
void FrmKeyEditorTest::EditorAndCheckAgree() {
    QFETCH(QByteArray, file);
    QFETCH(bool, compiles);
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Key.eky", file));
    const glyphix::Result<glyphix::SourceKeyPairs> read =
        glyphix::ReadSourceKeyPairs(dir.FsPath() / "Key.eky");
    QVERIFY(read);
    QStringList checked;
    for (const glyphix::KeyProblem& problem :
         glyphix::CheckSourceKey(*read, glyphix::ProblemWording::Editor)) {
        QString text = QString::fromStdString(problem.Message);
        // The editor starts an entry with a capital, or with the row when the problem belongs to a
        // pair. The letter is changed before the row is put in front: pair 2, counted from 0,
        // gives 'Row 3: Pair 3 ...'.
        text[0] = text[0].toUpper();
        if (problem.Pair) text = QStringLiteral("Row %1: ").arg(*problem.Pair + 1) + text;
        checked << text;
    }
    const std::vector<glyphix::KeyProblem> problems = glyphix::CheckSourceKey(*read);
    // Holds the expected result in the test data against the check's own causes, independently of
    // the window.
    QCOMPARE(std::none_of(problems.begin(), problems.end(),
                          [](const glyphix::KeyProblem& problem) {
                              return glyphix::RefusesCompile(problem.Cause);
                          }),
             compiles);

    MessageBoxCatcher catcher;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    QtMessageBox messages(nullptr);
    // PairCount is the number of pairs in the file and can be larger than the number read into
    // Pairs, as with the key of 32,769.
    if (read->PairCount > read->Pairs.size()) {
        // The editor would save the file without the pairs past the limit: it doesn't open it.
        QVERIFY(!editor.Window->Open(dir.FilePath("Key.eky"), messages));
        const QString refusal = QString::fromStdString(
            glyphix::TooManyPairsMessage((dir.FsPath() / "Key.eky").string(), read->PairCount));
        QCOMPARE(catcher.Texts(), QStringList{refusal});
        return;
    }
    QVERIFY(editor.Window->Open(dir.FilePath("Key.eky"), messages));
    if (checked.isEmpty()) {
        // A key without problems gets a single line that says so. It can't be selected, since it
        // leads to no row.
        QTRY_COMPARE(editor.Problems->count(), 1);
        QCOMPARE(editor.Problems->item(0)->flags() & Qt::ItemIsSelectable, Qt::NoItemFlags);
    } else {
        QTRY_COMPARE(ProblemTexts(*editor.Problems), checked);
    }
    if (!compiles) {
        QVERIFY(ShowActive(*editor.Window));
        editor.Window->Compile();
        // A single box, the refusal: an error that rules out compiling doesn't lead to a question
        // that could be answered with yes.
        QCOMPARE(catcher.Texts().size(), 1);
        QVERIFY2(catcher.Texts().front().startsWith(QStringLiteral("This key can't be compiled: ")),
                 qPrintable(catcher.Texts().front()));
        QVERIFY(!dir.Exists("Key.dek"));
    }
}

// The key that encodes "class" to "cl@ss" and decodes that to "claß": 'ss' in the coded text is
// taken for the coded side of 'ß'.
void FrmKeyEditorTest::TryItShowsTheRoundTripAndMarksWhereItDiffers() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.TypeRows({{"a", "@"}, {"\u00DF", "ss"}});
    editor.Sample->setFocus();
    Type(QStringLiteral("glass"));
    QTRY_COMPARE(editor.Encoded->toPlainText(), QStringLiteral("gl@ss"));
    QCOMPARE(editor.Decoded->toPlainText(), QStringLiteral("gla\u00DF"));
    QCOMPARE(editor.RoundTrip->text(),
             QStringLiteral("Decoding doesn't give the sample text back: it differs from "
                            "character 4 on."));
    const QList<QTextEdit::ExtraSelection> marks = editor.Decoded->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.front().cursor.selectionStart(), 3);
    QCOMPARE(marks.front().cursor.selectedText(), QStringLiteral("\u00DF"));

    // The sample follows the key as it is typed, before the cell is committed.
    editor.Focus(1, KeyPairModel::CodedColumn);
    // Replaces 'ss' as the coded side in the open cell. The encoded text stays 'gl@ss', so it
    // can't show that the preview has caught up; the round-trip text on the next line is what is
    // waited for.
    Type(QStringLiteral("%"));
    QTRY_COMPARE(editor.Encoded->toPlainText(), QStringLiteral("gl@ss"));
    QTRY_COMPARE(editor.RoundTrip->text(), QStringLiteral("Decoding gives the sample text back."));
    QCOMPARE(editor.Decoded->toPlainText(), QStringLiteral("glass"));
    QCOMPARE(editor.Decoded->extraSelections().size(), 0);

    // A decoded text that stops short is marked at its end: an empty coded side is never
    // decoded.
    Press(Qt::Key_Escape);
    // The sample is still 'glass', and the pair takes 'ss' away. Nothing in 'gla' brings it back,
    // so the difference lies at position 3, the end of the decoded text.
    editor.Model->Reset({{"ss", ""}});
    QTRY_COMPARE(editor.Encoded->toPlainText(), QStringLiteral("gla"));
    QCOMPARE(editor.Decoded->toPlainText(), QStringLiteral("gla"));
    QCOMPARE(editor.RoundTrip->text(),
             QStringLiteral("Decoding doesn't give the sample text back: it differs from "
                            "character 4 on."));
    QCOMPARE(editor.Decoded->extraSelections().size(), 1);
    QCOMPARE(editor.Decoded->extraSelections().front().cursor.position(), 3);
}

// A long result is cut for the boxes, which lay a long line out slowly; the round trip is still
// compared whole.
void FrmKeyEditorTest::TryItShowsTheStartOfALongText() {
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Model->Reset({{"e", "3"}});
    // Words on one line, as a pasted paragraph has them.
    const QString words = QStringLiteral("ab ").repeated(83334);
    editor.Sample->setPlainText(words + QStringLiteral("3\U0001F600"));
    QTRY_VERIFY(!editor.Encoded->toPlainText().isEmpty());
    QCOMPARE(editor.Encoded->toPlainText().size(), 200000);
    QCOMPARE(editor.Decoded->toPlainText().size(), 200000);
    QCOMPARE(editor.RoundTrip->text(),
             QStringLiteral("Decoding doesn't give the sample text back: it differs from character "
                            "%1 on. The boxes show the first 200,000 characters.")
                 .arg(words.size() + 1));
    // The difference lies in the part cut off, so there is nothing to mark.
    QCOMPARE(editor.Decoded->extraSelections().size(), 0);

    // An emoji is one character.
    editor.Sample->setPlainText(QStringLiteral("\U0001F600\U0001F600a3"));
    // In UTF-16 each emoji takes two units, so the '3' is unit 6 but character 4, and the message
    // counts characters. The mark still has to land on the right unit, which the selected 'e'
    // shows.
    QTRY_COMPARE(editor.RoundTrip->text(),
                 QStringLiteral("Decoding doesn't give the sample text back: it differs from "
                                "character 4 on."));
    QCOMPARE(editor.Decoded->extraSelections().front().cursor.selectedText(), QStringLiteral("e"));
}

void FrmKeyEditorTest::SaveWritesTheSourceKeyBytes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<PairRows>("rows");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin key: Windows-1252, CR LF")
        << QStringLiteral("Caf\u00E9") << PairRows{{"\u00E9", "3"}, {"[", "x"}, {"ss", "\u00DF"}}
        << QByteArray("[keyname=Caf\xE9]\r\n[version=1]\r\n\xE9,3\r\n [,x\r\nss,\xDF\r\n");
    QTest::newRow("beyond Windows-1252: UTF-8, CR LF")
        << QStringLiteral("\u0416uk") << PairRows{{"\u0436", "zh"}, {"\u00E9", "e"}}
        << QByteArray("[keyname=\xD0\x96uk]\r\n[version=1]\r\n\xD0\xB6,zh\r\n\xC3\xA9,e\r\n");
    // Sides that begin or end with a space or hold a comma are put in quotes, and the others stay
    // bare. The [sides=quoted] line tells the reader that quotes have this meaning.
    QTest::newRow("spaces at the ends and a comma: quoted sides")
        << QStringLiteral("Morse") << PairRows{{"a", ".- "}, {" ", "/ "}, {",", "--..--"}}
        << QByteArray(
               "[keyname=Morse]\r\n[version=1]\r\n[sides=quoted]\r\na,\".- \"\r\n"
               "\" \",\"/ \"\r\n\",\",--..--\r\n");
}

void FrmKeyEditorTest::SaveWritesTheSourceKeyBytes() {
    QFETCH(QString, name);
    QFETCH(PairRows, rows);
    QFETCH(QByteArray, bytes);
    ProgramDirectory dir;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.Name->setText(name);
    editor.Version->setText(QStringLiteral("1"));
    // Blank rows are no pairs.
    editor.Model->InsertRows(0, rows + PairRows{PairRow{}, PairRow{}}, {});
    // Given without an ending, so that the added '.eky' shows in the file name below.
    editor.SaveAsPath = dir.FilePath("Saved");
    editor.Window->setFocus();
    Press(Qt::Key_S, Qt::ControlModifier);

    // The key folder and the key name are offered; ".eky" is added to a name without it.
    QCOMPARE(editor.SuggestedPaths, QStringList{dir.FilePath(name + QStringLiteral(".eky"))});
    QCOMPARE(FileBytes(dir.FilePath("Saved.eky")), bytes);
    QCOMPARE(editor.Window->windowTitle(), QStringLiteral("Saved.eky[*] - Key Editor - Glyphix!"));
    QVERIFY(!editor.Window->isWindowModified());

    // Saved again in place, without asking.
    editor.Model->SetCell(0, KeyPairModel::CodedColumn, QStringLiteral("4"));
    Press(Qt::Key_S, Qt::ControlModifier);
    // Still one suggestion, so the second save didn't ask for a path.
    QCOMPARE(editor.SuggestedPaths.size(), 1);
    QVERIFY(FileBytes(dir.FilePath("Saved.eky")) != bytes);
}

void FrmKeyEditorTest::OpenReadsAKeyAndSaveKeepsIt() {
    ProgramDirectory dir;
    // Written on Linux: UTF-8, LF line ends; comment lines, a blank line and a line that is no
    // pair, all of which the user wrote and Save keeps.
    const QByteArray written(
        "[keyname=Caf\xC3\xA9]\n[comment=My Comments]\n[author=me]\n\n"
        "[version=2]\n\xC3\xA9lite,l33t\nno pair\n [,x\n");
    QVERIFY(dir.WriteText("Cafe.eky", written));
    MessageBoxCatcher catcher;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    QtMessageBox messages(nullptr);
    QVERIFY(editor.Window->Open(dir.FilePath("Cafe.eky"), messages));
    QCOMPARE(editor.Name->text(), QStringLiteral("Caf\u00E9"));
    QCOMPARE(editor.Version->text(), QStringLiteral("2"));
    // The comment lines, the blank line and 'no pair' give no rows, and the space before '[' is
    // taken off. The last row is the empty one for typing.
    QCOMPARE(editor.Rows(), (PairRows{{"\u00E9lite", "l33t"}, {"[", "x"}, {}}));
    QCOMPARE(editor.Window->windowTitle(), QStringLiteral("Cafe.eky[*] - Key Editor - Glyphix!"));
    QVERIFY(!editor.Window->isWindowModified());

    // Saved unchanged, and compiled, which saves first: the file is not even written.
    const DiskStamp before = DiskStampOf(dir.FilePath("Cafe.eky"));
    QVERIFY(before.Known);
    editor.Window->setFocus();
    Press(Qt::Key_S, Qt::ControlModifier);
    editor.Window->Compile();
    const DiskStamp after = DiskStampOf(dir.FilePath("Cafe.eky"));
    QVERIFY(after.Known);
    QCOMPARE(after.Inode, before.Inode);
    QCOMPARE(FileBytes(dir.FilePath("Cafe.eky")), written);
    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Cafe.dek, holding 2 pairs."});

    // A changed pair and name rewrite their own lines only, in the file's encoding and line ends.
    editor.Model->SetCell(0, KeyPairModel::CodedColumn, QStringLiteral("1337"));
    editor.Name->setText(QStringLiteral("Caf\u00E9 \u0416"));
    QVERIFY(editor.Window->Save());
    QCOMPARE(FileBytes(dir.FilePath("Cafe.eky")),
             QByteArray("[keyname=Caf\xC3\xA9 \xD0\x96]\n[comment=My Comments]\n[author=me]\n\n"
                        "[version=2]\n\xC3\xA9lite,1337\nno pair\n [,x\n"));
}

// A file that is no source key is not opened, so that no Save can put a key in its place.
void FrmKeyEditorTest::OpenRefusesWhatIsNoSourceKey_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Built with the program's own compiler, so that the file is a real compiled key.
    const glyphix::Result<glyphix::CompiledKey> compiled =
        glyphix::BuildCompiledKey("Caesar Shift", "3", {{U"a", U"d"}, {U"b", U"e"}});
    const std::string compiledBytes = glyphix::SerializeCompiledKey(*compiled);
    QTest::newRow("a compiled key")
        << "copy.dek" << QByteArray::fromStdString(compiledBytes)
        << " is a compiled key, which can't be edited. Open the source key (.eky) it was "
           "compiled from instead.";
    // Its text holds commas, one of them in 'from,to', so lines that look like pairs don't make a
    // file a source key.
    QTest::newRow("a README") << "README.md"
                              << QByteArray(
                                     "# Glyphix!\n\nA key holds a name, a version and pairs "
                                     "of from,to.\n")
                              << " is not a source key: it has no [keyname=...] or [version=...] "
                                 "line.";
    // The length is given because the bytes hold zeros, at the first of which a plain C string
    // would end.
    QTest::newRow("a picture") << "emblem.png" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                               << " is not a source key: it isn't a text file.";
}

void FrmKeyEditorTest::OpenRefusesWhatIsNoSourceKey() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ProgramDirectory dir;
    QVERIFY(dir.WriteText(file, bytes));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Drops what the main window said at its start, so that the refusal is the one text left to
    // compare.
    catcher.Forget();

    // As `glyphix FILE` and Open Key File reach it.
    QVERIFY(!main.Window->Editors().EditFile(dir.FilePath(file)));
    QCOMPARE(catcher.Texts(), QStringList{dir.FilePath(file) + message});
    QCOMPARE(main.Window->Editors().Editors().size(), 0);
    // The refused file has to keep its bytes.
    QCOMPARE(FileBytes(dir.FilePath(file)), bytes);
}

void FrmKeyEditorTest::SaveAsOntoAFileOpenInAnotherEditorIsRefused() {
    ProgramDirectory dir;
    const QByteArray original("[keyname=Glyph Test]\r\na,b\r\n");
    QVERIFY(dir.WriteText(QStringLiteral("Glyph Test.eky"), original));
    // Held by pointer so that it can be taken away before the end of the test, where a real
    // question has to be answered.
    auto catcher = std::make_unique<MessageBoxCatcher>();
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher->Forget();
    frmKeyEditor* first = main.Window->Editors().EditFile(dir.FilePath("Glyph Test.eky"));
    QVERIFY(first);
    // Open again by another way, it is the same editor.
    QCOMPARE(main.Window->Editors().EditFile(dir.FilePath("./Glyph Test.eky")), first);

    // Wraps a window that belongs to the main window's editors, because the refusal depends on the
    // two editors knowing of each other.
    Editor second(dir, main.Window->Editors().NewKey());
    QVERIFY(second.Ok);
    second.TypeKey(QStringLiteral("Other"), QStringLiteral("1"), {{"x", "y"}});
    second.SaveAsPath = dir.FilePath("Glyph Test.eky");
    QVERIFY(!second.Window->SaveAs());

    QCOMPARE(catcher->Texts(),
             QStringList{dir.FilePath("Glyph Test.eky") +
                         " is open in another Key Editor window. Save it there, or close that "
                         "window first."});
    // The refusal brings the editor that has the file to the front.
    QTRY_COMPARE(QApplication::activeWindow(), first);
    QCOMPARE(FileBytes(dir.FilePath("Glyph Test.eky")), original);
    // The second editor keeps its unsaved key and takes no path from the failed save.
    QVERIFY(second.Window->isWindowModified());
    QCOMPARE(second.Window->FilePath(), QString());
    // The catcher would answer Cancel to the unsaved-changes box.
    catcher.reset();
    QString asked;
    AnswerUnsavedChanges(QMessageBox::Discard, &asked);
    QVERIFY(second.Window->close());
    // The first editor is unchanged and closes without a question.
    QVERIFY(first->close());
}

void FrmKeyEditorTest::AChangeOnDiskIsNoticed_data() {
    QTest::addColumn<bool>("onSave");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<PairRows>("rows");
    QTest::addColumn<QByteArray>("onDisk");
    const QByteArray theirs("[keyname=K]\r\nt,theirs\r\n");
    const QByteArray mine("[keyname=K]\r\nt,mine\r\n");
    QTest::newRow("on focus: reload")
        << false << "reloadButton" << PairRows{{"t", "theirs"}, {}} << theirs;
    // Keeping leaves the file as it is until the next save, which the test makes itself before it
    // compares the bytes.
    QTest::newRow("on focus: keep mine")
        << false << "keepButton" << PairRows{{"t", "mine"}, {}} << mine;
    QTest::newRow("on save: reload")
        << true << "reloadButton" << PairRows{{"t", "theirs"}, {}} << theirs;
    // Here the save that noticed the change goes on after the answer and writes the editor's key.
    QTest::newRow("on save: keep mine")
        << true << "keepButton" << PairRows{{"t", "mine"}, {}} << mine;
}

// Another program changes the file while it is open: the editor notices when it comes back to
// the front, or at the latest when it saves, and asks.
void FrmKeyEditorTest::AChangeOnDiskIsNoticed() {
    QFETCH(bool, onSave);
    QFETCH(QString, answer);
    QFETCH(PairRows, rows);
    QFETCH(QByteArray, onDisk);
    ProgramDirectory dir;
    QVERIFY(dir.WriteText(QStringLiteral("K.eky"), "[keyname=K]\r\nt,1\r\n"));
    Editor editor(dir);
    QVERIFY(editor.Ok);
    QVERIFY(editor.Window->Open(dir.FilePath("K.eky"), *std::make_unique<QtMessageBox>(nullptr)));
    // Both sides change the same pair, so the row left at the end tells which of them was kept.
    editor.Model->SetCell(0, KeyPairModel::CodedColumn, QStringLiteral("mine"));
    QVERIFY(dir.WriteText(QStringLiteral("K.eky"), "[keyname=K]\r\nt,theirs\r\n"));

    QString asked;
    WhenModalOpens<QMessageBox>([&asked, answer](QMessageBox* box) {
        asked = box->text();
        // The box has buttons of its own, found by object name rather than by a standard role.
        box->findChild<QPushButton*>(answer)->click();
    });
    if (onSave) {
        editor.Window->Save();
    } else {
        // Sends the event that a window gets on coming to the front, without needing a second
        // window to switch from.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(editor.Window, &activate);
    }
    QTRY_COMPARE(asked, QStringLiteral("K.eky has changed on disk."));
    QCOMPARE(editor.Rows(), rows);
    // Kept: the next save writes the editor's key over the other program's.
    if (!onSave) QVERIFY(editor.Window->Save());
    QCOMPARE(FileBytes(dir.FilePath("K.eky")), onDisk);
    // After a reload the rows match the file, and after a save they match it too, so the mark is
    // gone in each case.
    QVERIFY(!editor.Window->isWindowModified());
}

// A key with quoted sides opens with its spaces, commas and quotes, and is saved as it was.
void FrmKeyEditorTest::OpenAndSaveKeepQuotedSides() {
    ProgramDirectory dir;
    // Within a quoted side a doubled quote stands for one, so the last line gives ',' and 'say
    // \"hi\"'.
    const QByteArray bytes(
        "[keyname=Q]\r\n[version=1]\r\n[sides=quoted]\r\na,\".- \"\r\n"
        "\" \",\"/ \"\r\n\",\",\"say \"\"hi\"\"\"\r\n");
    QVERIFY(dir.WriteText("Q.eky", bytes));
    MessageBoxCatcher catcher;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    QtMessageBox messages(nullptr);
    QVERIFY(editor.Window->Open(dir.FilePath("Q.eky"), messages));
    QCOMPARE(editor.Rows(), (PairRows{{"a", ".- "}, {" ", "/ "}, {",", "say \"hi\""}, {}}));
    QVERIFY(editor.Window->Save());
    QCOMPARE(FileBytes(dir.FilePath("Q.eky")), bytes);
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmKeyEditorTest::OpenRefusesWhatItCantRead() {
    ProgramDirectory dir;
    // A folder with a key's ending exists but can't be read as a file, unlike the path further
    // down that doesn't exist.
    QVERIFY(QDir(dir.Path()).mkdir(QStringLiteral("Folder.eky")));
    MessageBoxCatcher catcher;
    Editor editor(dir);
    QVERIFY(editor.Ok);
    QtMessageBox messages(nullptr);
    QVERIFY(!editor.Window->Open(dir.FilePath("Folder.eky"), messages));
    QCOMPARE(catcher.Texts().size(), 1);
    QVERIFY2(catcher.Texts().front().contains(dir.FilePath("Folder.eky")),
             qPrintable(catcher.Texts().front()));
    // The failed Open must leave the editor as a new key without a path, since a later Save would
    // otherwise go to the folder.
    QCOMPARE(editor.Window->FilePath(), QString());
    QVERIFY(ShowActive(*editor.Window));

    // A file not there yet is a new key that saves under that name.
    QVERIFY(editor.Window->Open(dir.FilePath("Later.eky"), messages));
    QCOMPARE(editor.Window->windowTitle(), QStringLiteral("Later.eky[*] - Key Editor - Glyphix!"));
    QVERIFY(!dir.Exists("Later.eky"));
    editor.TypeKey(QStringLiteral("Later"), QStringLiteral("1"), {{"a", "b"}});
    QVERIFY(editor.Window->Save());
    QCOMPARE(FileBytes(dir.FilePath("Later.eky")),
             QByteArray("[keyname=Later]\r\n[version=1]\r\na,b\r\n"));
    // Save had its path from Open, so the chooser wasn't called.
    QCOMPARE(editor.SuggestedPaths, QStringList{});
}

void FrmKeyEditorTest::UnsavedChangesAskBeforeClosing_data() {
    // The button is passed as an int, which Qt Test can hold without a further declaration, and
    // turned back where it is used.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Save") << int(QMessageBox::Save) << true << true;
    QTest::newRow("Discard") << int(QMessageBox::Discard) << true << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
}

void FrmKeyEditorTest::UnsavedChangesAskBeforeClosing() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    ProgramDirectory dir;
    // Unchanged, it closes without asking.
    {
        Editor untouched(dir);
        QVERIFY(untouched.Window->close());
    }
    Editor editor(dir);
    QVERIFY(editor.Ok);
    editor.TypeKey(QStringLiteral("Leet"), QStringLiteral("1"), kLeetRows);
    // Needed for the Save answer: the key is new, so saving before closing asks for a path.
    editor.SaveAsPath = dir.FilePath("Leet.eky");

    QString asked;
    AnswerUnsavedChanges(QMessageBox::StandardButton(answer), &asked);
    Press(Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(!asked.isEmpty());
    QCOMPARE(asked, QStringLiteral("Save the changes to the new key before closing?"));
    // Cancel leaves the window open with its key, and the other two answers close it.
    QCOMPARE(editor.Window->isVisible(), !closes);
    QCOMPARE(dir.Exists("Leet.eky"), saved);
}

void FrmKeyEditorTest::CompileAddsTheKeyToTheMainWindowSelected() {
    ProgramDirectory dir;
    // With a key in the folder the main window starts without its word about an empty one. No key
    // is remembered, so none is chosen yet.
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "", {{U"o", U"0"}}));
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(main.Keys->currentIndex(), -1);

    QTest::keyClick(main.Window.get(), Qt::Key_N, Qt::ControlModifier);
    QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    // Takes over the window that Ctrl+N opened, so that compiling reaches the main window it
    // belongs to.
    Editor editor(dir, editors.front());
    QVERIFY(editor.Ok);
    editor.TypeKey(QStringLiteral("Leet"), QStringLiteral("2"), kLeetRows);
    editor.SaveAsPath = dir.FilePath("Leet.eky");

    MessageBoxCatcher catcher;
    Press(Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek, holding 3 pairs."});
    QCOMPARE(main.Entries(), (QStringList{"Leet v2", "Other"}));
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet v2"));
    QCOMPARE(LastKeySetting(), QStringLiteral("Leet"));
    // 'elite' goes as a whole to 'l33t'. In 'tea' the single pairs apply, t to 7 and e to 3, and
    // 'a' has no pair.
    QCOMPARE(main.Encode(QStringLiteral("elite tea")), QStringLiteral("l33t 73a"));
    QVERIFY(editor.Window->isVisible());
    QVERIFY(!editor.Window->isWindowModified());
}

void FrmKeyEditorTest::EditKeyOpensTheSourceOfTheChosenKey() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\ne,3\r\nt,7\r\n"));
    QVERIFY(dir.WriteText("Other.eky", "[keyname=Other]\r\no,0\r\n"));
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    // Set before the main window is built, which chooses the remembered key as it starts.
    SetLastKeySetting(QStringLiteral("Leet"));
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));

    QTest::keyClick(main.Window.get(), Qt::Key_E, Qt::ControlModifier);
    QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    // Two source keys lie in the folder, and the one whose name is that of the chosen key is
    // opened.
    QCOMPARE(editors.front()->FilePath(), dir.FilePath("Leet.eky"));
    Editor editor(dir, editors.front());
    QCOMPARE(editor.Rows(), kLeetRows + PairRows{PairRow{}});

    // Asked again, the same file brings its editor forward rather than a second one.
    QTest::keyClick(main.Window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(main.Window->Editors().Editors().size(), 1);
}

void FrmKeyEditorTest::EditKeyOffersTheSourceKeysWhenNoneMatches() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    QVERIFY(dir.WriteText("Other.eky", "[keyname=Other]\r\n[version=3]\r\no,0\r\n"));
    // A compiled key for which no source key in the folder has the name, so Ctrl+E has nothing to
    // open directly.
    QVERIFY(dir.WriteCompiledKey("Zed.dek", "Zed", "", {{U"z", U"2"}}));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    QStringList offered;
    // Runs while the dialog is open. The entries are copied out first, because Return chooses one
    // and closes it.
    WhenModalOpens<frmChooseKey>([&offered](frmChooseKey* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstSourceKeys"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Goes down from the first entry to the second, which is why Other.eky is the file opened.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    QTest::keyClick(main.Window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(offered, (QStringList{"Leet  (Leet.eky)", "Other  v3  (Other.eky)"}));
    QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.front()->FilePath(), dir.FilePath("Other.eky"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmKeyEditorTest::OpenKeyFileEditsAFileAnywhere() {
    ProgramDirectory keys;
    ProgramDirectory elsewhere;
    QVERIFY(elsewhere.WriteText("Mine.eky", "[keyname=Mine]\r\n[version=2]\r\nm,n\r\nn,m\r\n"));
    QVERIFY(keys.WriteCompiledKey("Other.dek", "Other", "", {{U"o", U"0"}}));
    MainWindow main(keys);
    QVERIFY(main.Ok);
    QString offeredFolder;
    // Stands in for the file dialog. It notes the folder the dialog would start in, the key
    // folder, and answers with a file from a different one.
    main.Window->Editors().SetOpenChooser([&](QWidget*, const QString& folder) {
        offeredFolder = folder;
        return elsewhere.FilePath("Mine.eky");
    });
    main.Window->findChild<QAction*>(QStringLiteral("mnuKey_OpenKeyFile"))->trigger();
    QCOMPARE(offeredFolder, keys.Path());
    QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    Editor editor(keys, editors.front());
    QCOMPARE(editor.Name->text(), QStringLiteral("Mine"));
    QCOMPARE(editor.Rows(), (PairRows{{"m", "n"}, {"n", "m"}, {}}));

    // Compiled into the key folder, wherever the source key is.
    MessageBoxCatcher catcher;
    // The key is unchanged and has a path already, so it compiles without a question about saving.
    Press(Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(catcher.Texts(), QStringList{"Key Created: Mine.dek, holding 2 pairs."});
    QVERIFY(keys.Exists("Mine.dek"));
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Mine v2"));
}

// Makes the main function with a QApplication, which the windows need. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FrmKeyEditorTest)
#include "frm_key_editor_test.moc"
