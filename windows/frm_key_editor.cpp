/*
 * Runs a window in which the user edits a source key as a name, a version and a table of pairs,
 * then saves and compiles it. Field and table edits go on one undo stack, whose clean state
 * decides the title's mark and the question asked on closing. A change starts a short timer; when
 * it runs out, UpdateNow takes one snapshot of the rows, lists its problems and hands its pairs to
 * a trial that later reports to ShowTrial. Open keeps the file's parsed lines, its exact bytes and
 * a disk stamp, and the save path uses them to carry over what wasn't edited, to skip needless
 * writes and to notice changes by other programs. Compiling works on the saved file, so it goes
 * through Save first.
 */
#include "windows/frm_key_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QUndoCommand>
#include <QVBoxLayout>

#include "core/key_compiler.h"
#include "core/messages.h"
#include "glyphix/program_info.h"
#include "keys/replace_file.h"
#include "keys/source_key.h"
#include "keys/source_key_writer.h"
#include "windows/controls.h"
#include "windows/edited_key.h"
#include "windows/event_guard.h"
#include "windows/key_pair_model.h"
#include "windows/key_problems.h"
#include "windows/key_sheet_output.h"
#include "windows/key_trial.h"
#include "windows/pair_table.h"
#include "windows/program_icon.h"
#include "windows/screen_fit.h"
#include "windows/text_convert.h"
#include "windows/twips.h"
#include "windows/window_messages.h"

using glyphix::window_messages::kNoMemoryToCompile;
using glyphix::window_messages::kNoMemoryToPaste;

namespace {

// How long typing may pause before the problems and the sample are brought up to date: short
// enough to feel immediate, long enough that a burst of keys costs one check. Reasoned, not
// measured.
constexpr int kUpdatePauseMs = 120;

// How much of a tried text the boxes show. Laying out a line costs time in its length: a line of
// 1 MB held the window 0.35 s and one of 10 MB 3.8 s (measured on a 10 MB sample), so longer
// results are cut here, which keeps each box under about 0.1 s; the round trip is still
// compared whole.
constexpr qsizetype kShownTrialLength = 200000;

// The first kShownTrialLength characters of text, never half a surrogate pair.
QString ShownPart(const QString& text) {
    // A text of exactly kShownTrialLength characters is still shown whole.
    if (text.size() <= kShownTrialLength) return text;
    qsizetype length = kShownTrialLength;
    // When the last unit kept, at index 199,999, is the first half of a pair, the cut moves one
    // back and 199,999 units are returned.
    if (text[length - 1].isHighSurrogate()) --length;
    return text.left(length);
}

// SaveAs adds the ending itself when the chosen name lacks it, so nothing depends on the dialog
// applying this filter.
const QString kSourceKeyFilter = QStringLiteral("Source keys (*.eky);;All files (*)");

// The row data of a problem about the key name, which selects the name field.
constexpr int kNameRow = -2;
// The item data of a problem said once for several rows: those rows.
constexpr int kAlsoRowsRole = Qt::UserRole + 1;

// The undo stack offers two edits for merging when their ids are equal. No other kind of command
// on this stack may use these two ids, as mergeWith casts on the id alone.
constexpr int kKeyNameCommand = 1;
constexpr int kVersionCommand = 2;

// An edit of the name or the version field. Typing in one field merges into one edit, so that
// undo takes back what was typed since the last other edit.
class FieldEditCommand : public QUndoCommand {
public:
    // before and after are copies, while applying and lastText are references to the window's own
    // members, so a command may not outlive the window that owns them.
    FieldEditCommand(QLineEdit* field, QString before, QString after, int id, bool& applying,
                     QString& lastText)
        : QUndoCommand(QObject::tr("Edit %1").arg(field->accessibleName())),
          field_(field),
          before_(std::move(before)),
          after_(std::move(after)),
          id_(id),
          applying_(applying),
          lastText_(lastText) {}

    int id() const override { return id_; }
    // Keeps its own before_ and takes over the later after_. Typing "a" and then "b" into an empty
    // field makes the edits "" to "a" and "a" to "ab", which merge into "" to "ab", so one undo
    // empties the field. An edit of the other field has another id and stays separate.
    bool mergeWith(const QUndoCommand* other) override {
        if (other->id() != id_) return false;
        after_ = static_cast<const FieldEditCommand*>(other)->after_;
        return true;
    }
    void redo() override { Apply(after_); }
    void undo() override { Apply(before_); }

private:
    // Serves redo and undo alike. lastText_ is set before the early return, because FieldEdited
    // compares the next change with it even when the field itself needs no change.
    void Apply(const QString& text) {
        lastText_ = text;
        // When the command is first pushed, the field already reads what was typed.
        if (!field_ || field_->text() == text) return;
        // setText emits textChanged, which runs FieldEdited. The flag makes that call return at
        // once; without it, an undo would push a new edit on the stack it is walking.
        applying_ = true;
        field_->setText(text);
        applying_ = false;
        field_->setFocus();
    }

    // Becomes null when the field is destroyed, which Apply checks before it touches the field.
    QPointer<QLineEdit> field_;
    QString before_;
    QString after_;
    int id_;
    bool& applying_;
    QString& lastText_;
};

// The whole of a key file, which the editor keeps to write back what it doesn't change.
glyphix::Result<std::string> ReadKeyFileBytes(const QString& path) {
    // Opened without QIODevice::Text, so that line endings arrive unchanged. The bytes are later
    // compared exactly with those of the last read or save.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return glyphix::Error{(QDir::toNativeSeparators(path) +
                               QStringLiteral(" could not be read: %1.").arg(file.errorString()))
                                  .toStdString()};
    }
    // readAll returns what it got even when it fails partway, so the error is asked for
    // afterwards. Otherwise a part of the file could pass for the whole.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return glyphix::Error{(QDir::toNativeSeparators(path) +
                               QStringLiteral(" could not be read: %1.").arg(file.errorString()))
                                  .toStdString()};
    }
    return bytes.toStdString();
}

// Turns a key name into a file name without its ending: "A/B v1.2" becomes "A-B v1-2". A name that
// is empty or only spaces gives "New Key".
QString SafeFileStem(const QString& keyName) {
    QString stem;
    for (const QChar character : keyName) {
        // A dot would end the compiled file's name early; a slash would make a folder.
        if (character == QLatin1Char('/') || character == QLatin1Char('.') ||
            character.category() == QChar::Other_Control) {
            stem += QLatin1Char('-');
        } else {
            stem += character;
        }
    }
    // Trimmed after the replacement, so a tab at either end has already become a hyphen and stays.
    stem = stem.trimmed();
    return stem.isEmpty() ? QStringLiteral("New Key") : stem;
}

}  // namespace

// The order matters: CreateControls puts model_ into the table and adds the actions to widgets,
// and CreateConnections connects the model, the trial, the timer, the actions and the controls, so
// each must exist by then.
frmKeyEditor::frmKeyEditor(std::filesystem::path keyFolder, QWidget* parent)
    : QMainWindow(parent), keyFolder_(std::move(keyFolder)) {
    setObjectName(QStringLiteral("frmKeyEditor"));
    setWindowIcon(ProgramIcon());
    // A window of its own, which closes with the main window but never blocks it.
    setWindowFlag(Qt::Window);
    // Closing only hides the window; whoever owns it deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    model_ = new KeyPairModel(undoStack_, this);
    trial_ = new KeyTrial(this);
    updateTimer_ = new QTimer(this);
    // Single shot, so that one pause in typing gives one update and the timer then rests until
    // ScheduleUpdate starts it again.
    updateTimer_->setSingleShot(true);
    updateTimer_->setInterval(kUpdatePauseMs);

    CreateActions();
    CreateMenus();
    CreateControls();
    CreateConnections();

    // Held in a member, so that SaveAs gets its path through this call alone. It returns the
    // chosen path, or an empty string when the user cancels.
    saveAsChooser_ = [](QWidget* window, const QString& suggested) {
        return QFileDialog::getSaveFileName(window, tr("Save Key As"), suggested, kSourceKeyFilter);
    };

    // A new key starts with one empty row, so that there is a cell to type into.
    model_->Reset({PairRow{}});
    UpdateTitle();
    // Fills the problem list and the verdict before the window is first shown, and stops the timer
    // that the reset above has started.
    UpdateNow();
    txtKeyName->setFocus();
}

// takeCentralWidget gives up the window's ownership, so the widget has to be deleted here. Both
// steps must come before the members are destroyed, since closing controls can still reach them.
frmKeyEditor::~frmKeyEditor() {
    // A cell's editor closes as the table goes, after the timer it would start has gone.
    disconnect(delegate_, nullptr, this, nullptr);
    // The controls go while the undo stack that their last edit would go on is still there.
    delete takeCentralWidget();
}

// The actions belong to the window and are made once. The menus, the table's context menu and the
// buttons all share them, so a command has one handler however it is reached.
void frmKeyEditor::CreateActions() {
    const auto make = [this](const char* name, const QString& text,
                             const QKeySequence& shortcut = {}) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        // Without this test an action would be given an empty key sequence. Actions made without a
        // shortcut either get a list of them afterwards or have none.
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        return action;
    };
    mnuKey_Save = make("mnuKey_Save", tr("&Save"), QKeySequence::Save);
    mnuKey_SaveAs =
        make("mnuKey_SaveAs", tr("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuKey_Compile = make("mnuKey_Compile", tr("&Compile"));
    // Return and the keypad's Enter are different keys to Qt, so both are listed.
    mnuKey_Compile->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    mnuKey_PrintKey = make("mnuKey_PrintKey", tr("&Print Key\u2026"), QKeySequence::Print);
    mnuKey_ExportKey = make("mnuKey_ExportKey", tr("Export Key as P&DF\u2026"));
    mnuKey_Close = make("mnuKey_Close", tr("C&lose"), QKeySequence(Qt::CTRL | Qt::Key_W));

    mnuEdit_Undo = make("mnuEdit_Undo", tr("&Undo"), QKeySequence::Undo);
    mnuEdit_Redo = make("mnuEdit_Redo", tr("&Redo"));
    // eventFilter looks these sequences up in the action, so a shortcut changed here also works
    // from the name and version fields.
    mnuEdit_Redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    mnuEdit_Cut = make("mnuEdit_Cut", tr("Cu&t"), QKeySequence::Cut);
    mnuEdit_Copy = make("mnuEdit_Copy", tr("&Copy"), QKeySequence::Copy);
    mnuEdit_Paste = make("mnuEdit_Paste", tr("&Paste"), QKeySequence::Paste);
    mnuEdit_AddRow = make("mnuEdit_AddRow", tr("&Add Row"));
    // Ctrl+= too: on most layouts + is a shifted =.
    mnuEdit_AddRow->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    mnuEdit_InsertRow = make("mnuEdit_InsertRow", tr("&Insert Row"), QKeySequence(Qt::Key_Insert));
    // Delete and Backspace clear cells, as in a spreadsheet; rows go with Ctrl+minus.
    mnuEdit_DeleteRows =
        make("mnuEdit_DeleteRows", tr("&Delete Rows"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    // The menu's U is Undo's.
    mnuEdit_MoveUp = make("mnuEdit_MoveUp", tr("&Move Up"), QKeySequence(Qt::ALT | Qt::Key_Up));
    mnuEdit_MoveDown =
        make("mnuEdit_MoveDown", tr("Move Do&wn"), QKeySequence(Qt::ALT | Qt::Key_Down));
}

// Needs the actions from CreateActions. It only places them; what they do is connected in
// CreateConnections.
void frmKeyEditor::CreateMenus() {
    mnuKey = menuBar()->addMenu(tr("&Key"));
    mnuKey->setObjectName(QStringLiteral("mnuKey"));
    mnuKey->addActions({mnuKey_Save, mnuKey_SaveAs, mnuKey_Compile});
    mnuKey->addSeparator();
    mnuKey->addActions({mnuKey_PrintKey, mnuKey_ExportKey});
    mnuKey->addSeparator();
    mnuKey->addAction(mnuKey_Close);

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEdit->addActions({mnuEdit_Undo, mnuEdit_Redo});
    mnuEdit->addSeparator();
    mnuEdit->addActions({mnuEdit_Cut, mnuEdit_Copy, mnuEdit_Paste});
    mnuEdit->addSeparator();
    mnuEdit->addActions(
        {mnuEdit_AddRow, mnuEdit_InsertRow, mnuEdit_DeleteRows, mnuEdit_MoveUp, mnuEdit_MoveDown});
    // Comes last, when both menus are in the bar.
    NameMenusForScreenReaders(*menuBar());
}

// Builds the window from top to bottom: the fields, the pairs beside the problems, the sample with
// its two results, and the verdict with the main buttons. Lengths are given in twips and turned
// into pixels for the default font, so that the layout grows with it.
void frmKeyEditor::CreateControls() {
    const TwipsLayout twips = TwipsLayout::ForDefaultFont();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);
    const int gap = twips.Pixels(90);
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(gap, gap, gap, gap);
    outer->setSpacing(gap);

    // Created in tab order, each label beside or above the control it names.
    txtKeyName = new QLineEdit(client);
    txtKeyName->setObjectName(QStringLiteral("txtKeyName"));
    txtKeyName->setAccessibleName(tr("Key name"));
    txtVersion = new QLineEdit(client);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    txtVersion->setAccessibleName(tr("Version"));
    lblKeyName = MakeLabel(client, "lblKeyName", tr("Key &name:"), {}, txtKeyName);
    lblVersion = MakeLabel(client, "lblVersion", tr("&Version:"), {}, txtVersion);
    auto* header = new QHBoxLayout;
    header->addWidget(lblKeyName);
    header->addWidget(txtKeyName, 3);
    header->addSpacing(gap);
    header->addWidget(lblVersion);
    header->addWidget(txtVersion, 1);
    outer->addLayout(header);

    auto* splitter = new QSplitter(Qt::Horizontal, client);
    splitter->setObjectName(QStringLiteral("splitPairsProblems"));
    // Neither pane can be dragged down to nothing, so the pairs and the problems both stay in
    // view.
    splitter->setChildrenCollapsible(false);

    auto* pairsPane = new QWidget(splitter);
    auto* pairsLayout = new QVBoxLayout(pairsPane);
    pairsLayout->setContentsMargins(0, 0, 0, 0);
    tblPairs = new PairTable(pairsPane);
    tblPairs->setObjectName(QStringLiteral("tblPairs"));
    tblPairs->setAccessibleName(tr("Pairs"));
    tblPairs->setModel(model_);
    // Kept in a member because CreateConnections listens to it for text being typed in a cell, and
    // the destructor has to stop that listening.
    delegate_ = new PairCellDelegate(tblPairs);
    tblPairs->setItemDelegate(delegate_);
    tblPairs->verticalHeader()->setDefaultSectionSize(tblPairs->fontMetrics().height() +
                                                      twips.Pixels(120));
    lblPairs = MakeLabel(pairsPane, "lblPairs", tr("&Pairs, in key order:"), {}, tblPairs);
    pairsLayout->addWidget(lblPairs);
    pairsLayout->addWidget(tblPairs, 1);

    cmdAddRow = MakeButton(pairsPane, "cmdAddRow", tr("&Add Row"), {});
    cmdInsertRow = MakeButton(pairsPane, "cmdInsertRow", tr("&Insert Row"), {});
    cmdDeleteRows = MakeButton(pairsPane, "cmdDeleteRows", tr("&Delete Rows"), {});
    cmdMoveUp = MakeButton(pairsPane, "cmdMoveUp", tr("Move &Up"), {});
    cmdMoveDown = MakeButton(pairsPane, "cmdMoveDown", tr("Move Do&wn"), {});
    auto* rowButtons = new QHBoxLayout;
    // As wide and tall as the main window's buttons at any font, not squeezed to their captions.
    for (QPushButton* button : {cmdAddRow, cmdInsertRow, cmdDeleteRows, cmdMoveUp, cmdMoveDown}) {
        button->setMinimumSize(twips.Size(1215, 375));
        rowButtons->addWidget(button);
    }
    rowButtons->addStretch(1);
    pairsLayout->addLayout(rowButtons);

    auto* problemsPane = new QWidget(splitter);
    auto* problemsLayout = new QVBoxLayout(problemsPane);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    lstProblems = new QListWidget(problemsPane);
    lstProblems->setObjectName(QStringLiteral("lstProblems"));
    lstProblems->setAccessibleName(tr("Problems"));
    // Long problem texts wrap over several lines instead of being cut off or needing a sideways
    // scroll bar, which is why eliding and that bar are turned off below.
    lstProblems->setWordWrap(true);
    lstProblems->setTextElideMode(Qt::ElideNone);
    lstProblems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lblProblems = MakeLabel(problemsPane, "lblProblems", tr("P&roblems:"), {}, lstProblems);
    problemsLayout->addWidget(lblProblems);
    problemsLayout->addWidget(lstProblems, 1);

    // Added in this order so that index 0 is the pairs pane and index 1 the problems pane, as the
    // stretch factors below assume. Extra width is shared 3 to 2.
    splitter->addWidget(pairsPane);
    splitter->addWidget(problemsPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    outer->addWidget(splitter, 3);
    splitter->setAccessibleName(tr("Pairs and problems"));
    // Qt keeps a hidden handle before the first pane too.
    for (int i = 0; i < splitter->count(); ++i)
        splitter->handle(i)->setAccessibleName(tr("Divider between the pairs and the problems"));

    txtSample = MakeTextBox(client, "txtSample", {}, tr("Sample text"));
    txtEncoded = MakeTextBox(client, "txtEncoded", {}, tr("Encoded"));
    txtEncoded->setReadOnly(true);
    txtDecoded = MakeTextBox(client, "txtDecoded", {}, tr("Decoded back"));
    txtDecoded->setReadOnly(true);
    for (QPlainTextEdit* box : {txtSample, txtEncoded, txtDecoded}) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Leaves room for about three lines of text at the box's own font, plus its frame and
        // margins.
        box->setMinimumHeight(box->fontMetrics().lineSpacing() * 3 + twips.Pixels(150));
    }
    lblSample = MakeLabel(client, "lblSample", tr("Try a sa&mple text:"), {}, txtSample);
    lblEncoded = MakeLabel(client, "lblEncoded", tr("Enc&oded:"), {}, txtEncoded);
    lblDecoded = MakeLabel(client, "lblDecoded", tr("Decoded &back:"), {}, txtDecoded);
    auto* trial = new QGridLayout;
    trial->setHorizontalSpacing(gap);
    trial->addWidget(lblSample, 0, 0);
    trial->addWidget(lblEncoded, 0, 1);
    trial->addWidget(lblDecoded, 0, 2);
    trial->addWidget(txtSample, 1, 0);
    trial->addWidget(txtEncoded, 1, 1);
    trial->addWidget(txtDecoded, 1, 2);
    // The stretch of 1 stands against the splitter's 3, so the pairs and problems take three
    // quarters of the extra height.
    outer->addLayout(trial, 1);

    lblRoundTrip = MakeLabel(client, "lblRoundTrip", {}, {});
    lblRoundTrip->setWordWrap(true);
    // The verdict is the label's description, so that a screen reader says it under the name.
    lblRoundTrip->setAccessibleName(tr("Round trip"));

    cmdSave = MakeButton(client, "cmdSave", tr("&Save"), {});
    cmdCompile = MakeButton(client, "cmdCompile", tr("&Compile"), {});
    cmdClose = MakeButton(client, "cmdClose", tr("Close"), {});
    for (QPushButton* button : {cmdSave, cmdCompile, cmdClose})
        button->setMinimumSize(twips.Size(1335, 375));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblRoundTrip, 1);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdCompile);
    bottom->addWidget(cmdClose);
    outer->addLayout(bottom);

    // The row keys belong to the table alone: Delete in the name field deletes a letter.
    for (QAction* action :
         {mnuEdit_InsertRow, mnuEdit_DeleteRows, mnuEdit_MoveUp, mnuEdit_MoveDown}) {
        // With this context the shortcut works while the table itself has the focus. The action
        // must also be added to the table, as a widget shortcut belongs to the widgets that hold
        // its action.
        action->setShortcutContext(Qt::WidgetShortcut);
        tblPairs->addAction(action);
    }
    // Held by the window as well as by the menus, so that these shortcuts don't depend on the menu
    // bar. Exporting has no shortcut and so isn't listed.
    for (QAction* action :
         {mnuKey_Save, mnuKey_SaveAs, mnuKey_Compile, mnuKey_PrintKey, mnuKey_Close, mnuEdit_Undo,
          mnuEdit_Redo, mnuEdit_Cut, mnuEdit_Copy, mnuEdit_Paste, mnuEdit_AddRow})
        addAction(action);
    // Makes the table emit customContextMenuRequested, which CreateConnections answers with the
    // edit menu.
    tblPairs->setContextMenuPolicy(Qt::CustomContextMenu);

    // Each call places its second control right after its first, so the chain has to be built from
    // front to back. A new control needs both its neighbours' lines changed.
    QWidget::setTabOrder(txtKeyName, txtVersion);
    QWidget::setTabOrder(txtVersion, tblPairs);
    QWidget::setTabOrder(tblPairs, cmdAddRow);
    QWidget::setTabOrder(cmdAddRow, cmdInsertRow);
    QWidget::setTabOrder(cmdInsertRow, cmdDeleteRows);
    QWidget::setTabOrder(cmdDeleteRows, cmdMoveUp);
    QWidget::setTabOrder(cmdMoveUp, cmdMoveDown);
    QWidget::setTabOrder(cmdMoveDown, lstProblems);
    QWidget::setTabOrder(lstProblems, txtSample);
    QWidget::setTabOrder(txtSample, txtEncoded);
    QWidget::setTabOrder(txtEncoded, txtDecoded);
    QWidget::setTabOrder(txtDecoded, cmdSave);
    QWidget::setTabOrder(cmdSave, cmdCompile);
    QWidget::setTabOrder(cmdCompile, cmdClose);

    // At most the screen's available area when shown.
    resize(twips.Size(11400, 8400));
    KeepOnScreen(*this);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setAccessibleName(tr("Status"));
    for (QSizeGrip* grip : statusBar()->findChildren<QSizeGrip*>())
        grip->setAccessibleName(tr("Resize the window"));
}

void frmKeyEditor::CreateConnections() {
    // Every handler that can run out of memory says so and leaves things as they were.
    const auto guarded = [this](std::string_view outOfMemory, auto body) {
        // The returned handler holds its own copy of body but only a view of the message, so the
        // message text must live as long as the connection.
        return [this, outOfMemory, body] { RunEventHandler(messages_, outOfMemory, body); };
    };
    const std::string_view noMemory = glyphix::window_messages::kNoMemoryToFinish;
    connect(mnuKey_Save, &QAction::triggered, this, guarded(noMemory, [this] { Save(); }));
    connect(mnuKey_SaveAs, &QAction::triggered, this, guarded(noMemory, [this] { SaveAs(); }));
    connect(mnuKey_Compile, &QAction::triggered, this,
            guarded(kNoMemoryToCompile, [this] { Compile(); }));
    connect(mnuKey_PrintKey, &QAction::triggered, this,
            guarded(noMemory, [this] { PrintKeySheet(*this, CurrentSheet()); }));
    connect(mnuKey_ExportKey, &QAction::triggered, this,
            guarded(noMemory, [this] { ExportKeySheetAsPdf(*this, messages_, CurrentSheet()); }));
    connect(mnuKey_Close, &QAction::triggered, this, &QWidget::close);
    // An open cell's text is committed first, so that it is an edit on the stack and undo takes
    // back that text rather than the edit before it.
    connect(mnuEdit_Undo, &QAction::triggered, this, guarded(noMemory, [this] {
                tblPairs->CommitEdit();
                undoStack_.undo();
            }));
    // Text committed here is a new edit, and a new edit drops whatever could be redone. Redo then
    // has nothing to do, rather than replaying edits over rows that have changed since.
    connect(mnuEdit_Redo, &QAction::triggered, this, guarded(noMemory, [this] {
                tblPairs->CommitEdit();
                undoStack_.redo();
            }));
    connect(mnuEdit_Cut, &QAction::triggered, this, guarded(noMemory, [this] { CutRows(); }));
    connect(mnuEdit_Copy, &QAction::triggered, this, guarded(noMemory, [this] { CopyRows(); }));
    connect(mnuEdit_Paste, &QAction::triggered, this,
            guarded(kNoMemoryToPaste, [this] { PasteRows(); }));
    connect(mnuEdit_AddRow, &QAction::triggered, this, guarded(noMemory, [this] { AddRow(); }));
    connect(mnuEdit_InsertRow, &QAction::triggered, this,
            guarded(noMemory, [this] { InsertRow(); }));
    connect(mnuEdit_DeleteRows, &QAction::triggered, this,
            guarded(noMemory, [this] { DeleteRows(); }));
    // The argument is the direction: -1 towards the top of the table, 1 towards its end.
    connect(mnuEdit_MoveUp, &QAction::triggered, this, guarded(noMemory, [this] { MoveRows(-1); }));
    connect(mnuEdit_MoveDown, &QAction::triggered, this,
            guarded(noMemory, [this] { MoveRows(1); }));

    // The buttons trigger the actions instead of calling the methods, so the handlers with their
    // out-of-memory guard are connected in one place.
    connect(cmdAddRow, &QPushButton::clicked, mnuEdit_AddRow, &QAction::trigger);
    connect(cmdInsertRow, &QPushButton::clicked, mnuEdit_InsertRow, &QAction::trigger);
    connect(cmdDeleteRows, &QPushButton::clicked, mnuEdit_DeleteRows, &QAction::trigger);
    connect(cmdMoveUp, &QPushButton::clicked, mnuEdit_MoveUp, &QAction::trigger);
    connect(cmdMoveDown, &QPushButton::clicked, mnuEdit_MoveDown, &QAction::trigger);
    connect(cmdSave, &QPushButton::clicked, mnuKey_Save, &QAction::trigger);
    connect(cmdCompile, &QPushButton::clicked, mnuKey_Compile, &QAction::trigger);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // The position comes in the viewport's coordinates, not the table's, so it is the viewport
    // that maps it to the screen; the table's own would be off by the headers.
    connect(tblPairs, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addActions({mnuEdit_Cut, mnuEdit_Copy, mnuEdit_Paste});
        menu.addSeparator();
        menu.addActions({mnuEdit_AddRow, mnuEdit_InsertRow, mnuEdit_DeleteRows, mnuEdit_MoveUp,
                         mnuEdit_MoveDown});
        menu.exec(tblPairs->viewport()->mapToGlobal(at));
    });
    // Appends a row straight through the model, without the commit and the change of focus that
    // AddRow makes.
    connect(tblPairs, &PairTable::AddRowWanted, this,
            [this] { model_->InsertRows(model_->rowCount(), {PairRow{}}, tr("Add Row")); });
    connect(model_, &KeyPairModel::RowsToSelect, tblPairs, &PairTable::SelectRows);
    connect(tblPairs, &PairTable::ClearCellsWanted, this,
            guarded(noMemory, [this] { ClearCells(); }));

    // Whatever changes the key brings the problems and the sample up to date.
    connect(model_, &QAbstractItemModel::dataChanged, this, &frmKeyEditor::ScheduleUpdate);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &frmKeyEditor::ScheduleUpdate);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &frmKeyEditor::ScheduleUpdate);
    connect(model_, &QAbstractItemModel::modelReset, this, &frmKeyEditor::ScheduleUpdate);
    // What is typed in an open cell isn't in the model yet. pendingCell_ holds it meanwhile and
    // CurrentRows lays it over the model's rows, so that the problems and the sample follow the
    // typing before the cell is committed.
    connect(delegate_, &PairCellDelegate::EditorTextChanged, this,
            [this](const QModelIndex& index, const QString& text) {
                pendingCell_ = PendingCell{index.row(), index.column(), text};
                ScheduleUpdate();
            });
    // Once the editor has closed, the model's rows count alone. The update is needed even when
    // nothing was committed, because the last one may have used the dropped text.
    connect(delegate_, &PairCellDelegate::EditorClosed, this, [this] {
        pendingCell_.reset();
        ScheduleUpdate();
    });
    connect(txtSample, &QPlainTextEdit::textChanged, this, &frmKeyEditor::ScheduleUpdate);
    connect(updateTimer_, &QTimer::timeout, this, &frmKeyEditor::UpdateNow);
    // The trial answers through this signal rather than as a return value, so UpdateNow ends
    // without a verdict to show.
    connect(trial_, &KeyTrial::Finished, this, &frmKeyEditor::ShowTrial);

    // Each field goes with its own last text and command id; mixing them up would merge the edits
    // of one field into the other's.
    connect(txtKeyName, &QLineEdit::textChanged, this,
            [this] { FieldEdited(txtKeyName, lastKeyName_, kKeyNameCommand); });
    connect(txtVersion, &QLineEdit::textChanged, this,
            [this] { FieldEdited(txtVersion, lastVersion_, kVersionCommand); });
    // Ctrl+Z in a field undoes the key's edits, not the field's own.
    txtKeyName->installEventFilter(this);
    txtVersion->installEventFilter(this);

    // Enter or a double click goes to the problem; a click shows its row and stays in the list.
    connect(lstProblems, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ProblemChosen(item, true); });
    connect(lstProblems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ProblemChosen(item, false); });

    // The clean state changes on saving and when undo or redo crosses the saved point, so the
    // modified mark in the title follows from this one signal.
    connect(&undoStack_, &QUndoStack::cleanChanged, this, &frmKeyEditor::UpdateTitle);
    connect(&undoStack_, &QUndoStack::canUndoChanged, mnuEdit_Undo, &QAction::setEnabled);
    connect(&undoStack_, &QUndoStack::canRedoChanged, mnuEdit_Redo, &QAction::setEnabled);
    // The stack reports only changes of state, so the starting state, with nothing to undo or
    // redo, is set by hand.
    mnuEdit_Undo->setEnabled(false);
    mnuEdit_Redo->setEnabled(false);
}

// Before a shortcut fires, Qt asks the focused widget in a ShortcutOverride event whether it wants
// the key itself. A QLineEdit says yes to its undo keys, so the event is stopped here before the
// field sees it.
bool frmKeyEditor::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtKeyName || watched == txtVersion) &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The platform's standard Redo keys need not include both of the menu's sequences, so the
        // action's own list is looked up too.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            mnuEdit_Redo->shortcuts().contains(QKeySequence(key->keyCombination()))) {
            // Left unaccepted, the shortcut goes to the window's Undo and Redo.
            event->ignore();
            // Stops the override alone; an ordinary key press isn't held back and goes on to the
            // field.
            return event->type() == QEvent::ShortcutOverride;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Loads path into the window and returns whether it now stands for that file. Every refusal shows
// its reason and returns before a member has changed, so a failed open leaves the key already in
// the window as it was. Keep new checks above the point where the fields are set.
bool frmKeyEditor::Open(const QString& path, glyphix::MessageBox& messages) {
    const std::filesystem::path file = PathFromQString(path);
    std::error_code error;
    // A failed check isn't taken for a missing file: with an error set, the code goes on to the
    // reading below instead of starting a new key.
    if (!std::filesystem::exists(file, error) && !error) {
        // A new key that the first Save writes under this name.
        path_ = QFileInfo(path).absoluteFilePath();
        model_->Reset({PairRow{}});
        UpdateTitle();
        return true;
    }
    // Refuses a pipe or a device before anything is read.
    const glyphix::Result<glyphix::SourceKeyHeader> header = glyphix::ReadSourceKeyHeader(file);
    if (!header) {
        messages.ShowMessage(glyphix::FileErrorMessage(header.error()));
        return false;
    }
    // The whole content is kept, not just its pairs, as saving and CheckFileOnDisk compare byte
    // for byte.
    const glyphix::Result<std::string> bytes = ReadKeyFileBytes(path);
    if (!bytes) {
        messages.ShowMessage(bytes.error().Message);
        return false;
    }
    // A save would put a key in place of what the file holds.
    switch (glyphix::KindOfKeyFile(*bytes)) {
        case glyphix::KeyFileKind::SourceKey:
            break;
        case glyphix::KeyFileKind::CompiledKey:
            messages.ShowMessage(glyphix::CompiledKeyNotEditableMessage(Utf8FromPath(file)));
            return false;
        case glyphix::KeyFileKind::Binary:
            messages.ShowMessage(
                glyphix::NotASourceKeyMessage(Utf8FromPath(file), glyphix::kNotATextFileReason));
            return false;
        case glyphix::KeyFileKind::NoHeader:
            messages.ShowMessage(
                glyphix::NotASourceKeyMessage(Utf8FromPath(file), glyphix::kNoKeyHeaderReason));
            return false;
    }
    // Parsed from the bytes checked above, not from a second read of the disk, so that lines_ and
    // savedBytes_ describe the same content.
    glyphix::SourceKeyLines lines = glyphix::ReadSourceKeyLines(*bytes);
    // Points into lines, so it may be used only until lines is moved into lines_ below.
    const glyphix::SourceKeyPairs* read = &lines.Read;
    // The reader keeps no more pairs than a key holds; the editor would save the file without
    // the rest.
    if (read->PairCount > read->Pairs.size()) {
        messages.ShowMessage(glyphix::TooManyPairsMessage(Utf8FromPath(file), read->PairCount));
        return false;
    }
    // Read as it stands, the character would become '?' and be saved so.
    if (read->Unstorable) {
        messages.ShowMessage(
            glyphix::UnstorableCharacterMessage(Utf8FromPath(file), *read->Unstorable));
        return false;
    }

    PairRows rows;
    // One more than the pairs, for the empty row added at the end to type into: a key of 3 pairs
    // shows 4 rows.
    rows.reserve(static_cast<qsizetype>(read->Pairs.size()) + 1);
    for (const glyphix::CodePair& pair : read->Pairs)
        rows.append(RowOfPair(pair));
    rows.append(PairRow{});

    // Loading isn't an edit. The flag keeps FieldEdited from putting the two setText calls on the
    // undo stack.
    applyingField_ = true;
    txtKeyName->setText(QStringFromHeaderText(read->Header.KeyName));
    txtVersion->setText(QStringFromHeaderText(read->Header.Version));
    applyingField_ = false;
    // Read back from the fields, not from the header, because FieldEdited compares these with the
    // text the field holds.
    lastKeyName_ = txtKeyName->text();
    lastVersion_ = txtVersion->text();
    // Made absolute, because SaveAs compares it with the absolute form of the chosen path to see
    // whether both are the same file.
    path_ = QFileInfo(path).absoluteFilePath();
    model_->Reset(rows);
    // The base for the next save: RewriteSourceKeyLines is given these lines along with the edited
    // text.
    lines_ = std::move(lines);
    savedBytes_ = *bytes;
    diskStamp_ = DiskStampOf(path_);
    UpdateTitle();
    UpdateNow();
    tblPairs->setFocus();
    tblPairs->SelectRows({0}, KeyPairModel::PlainColumn);
    return true;
}

// Returns whether the caller may go on with the key as the window shows it. A differing stamp
// alone raises no question: the bytes are compared first, so a file rewritten with the same
// content just has its new stamp noted. saving adds a Cancel button, because then there is a save
// to call off.
bool frmKeyEditor::CheckFileOnDisk(bool saving) {
    // There is nothing to compare for a key without a file or a stamp, and a second question must
    // not open over the first.
    if (path_.isEmpty() || !diskStamp_.Known || checkingDisk_) return true;
    const DiskStamp now = DiskStampOf(path_);
    // A file that is gone is written again by the next save.
    if (!now.Known || now == diskStamp_) return true;
    // When the read fails, the content can't be shown to be the same, so the user is asked.
    const glyphix::Result<std::string> bytes = ReadKeyFileBytes(path_);
    if (bytes && *bytes == savedBytes_) {
        diskStamp_ = now;
        return true;
    }
    // Closing the box activates this window again, and event would then call this method once
    // more. The flag makes that inner call return at once, and the rollback clears it on every way
    // out.
    const QScopedValueRollback guard(checkingDisk_, true);
    QMessageBox box(QMessageBox::Warning, QStringFromUtf8(glyphix::kProgramName),
                    tr("%1 has changed on disk.").arg(QFileInfo(path_).fileName()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("changedOnDiskBox"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(IsModified()
                               ? tr("Reload it and lose your changes, or keep yours?")
                               : tr("Reload it, or keep the key as this window shows it?"));
    QPushButton* reload = box.addButton(tr("&Reload"), QMessageBox::AcceptRole);
    reload->setObjectName(QStringLiteral("reloadButton"));
    QPushButton* keep = box.addButton(tr("&Keep Mine"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepButton"));
    // Without a save to cancel there is no third button, and Esc then means keeping the window's
    // version.
    QPushButton* cancel = saving ? box.addButton(QMessageBox::Cancel) : nullptr;
    // Enter keeps the user's own edits, so losing them takes a deliberate choice.
    box.setDefaultButton(keep);
    box.setEscapeButton(cancel ? cancel : keep);
    box.exec();
    if (box.clickedButton() == reload) {
        QtMessageBox messages(this);
        Open(path_, messages);
        // False even when the reload went well: a save that asked must stop here, since the window
        // now shows the file's content and not what was to be saved.
        return false;
    }
    if (cancel && box.clickedButton() == cancel) return false;
    // Kept: the next save writes this version over the other program's.
    diskStamp_ = now;
    // WriteTo skips a save whose bytes equal savedBytes_. With the old bytes left here, keeping an
    // unedited key and saving it would report no changes and leave the other program's version on
    // disk.
    if (bytes) savedBytes_ = *bytes;
    // No point in the undo history matches the disk any more, so the key counts as modified until
    // it is saved, even if every edit is undone.
    undoStack_.resetClean();
    return true;
}

bool frmKeyEditor::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    // Noticed as the window comes back, as other editors notice it.
    if (event->type() == QEvent::WindowActivate) {
        // The answer is dropped because no save is waiting for it; the question itself has already
        // reloaded the file or kept the key.
        RunEventHandler(messages_, glyphix::window_messages::kNoMemoryToFinish,
                        [this] { static_cast<void>(CheckFileOnDisk()); });
    }
    return handled;
}

void frmKeyEditor::closeEvent(QCloseEvent* event) {
    // Starts as false, so that a MaybeSave broken off for want of memory leaves the window open
    // with its edits.
    bool close = false;
    RunEventHandler(messages_, glyphix::window_messages::kNoMemoryToFinish,
                    [&] { close = MaybeSave(); });
    if (close) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Returns whether the window may close. Any way out that isn't a finished save or a deliberate
// discard returns false.
bool frmKeyEditor::MaybeSave() {
    // Done before the clean test, or text still being typed in a cell wouldn't count as a change
    // and would be lost without a question.
    tblPairs->CommitEdit();
    if (undoStack_.isClean()) return true;
    const QString subject = path_.isEmpty() ? tr("the new key") : QFileInfo(path_).fileName();
    QMessageBox box(QMessageBox::Warning, QStringFromUtf8(glyphix::kProgramName),
                    tr("Save the changes to %1 before closing?").arg(subject),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedChangesBox"));
    GiveAccessKeys(box);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(tr("If you don't save them, your changes are lost."));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            // A save that fails or is cancelled gives false here, which keeps the window open.
            return Save();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

// Returns true only when the file holds the key as shown. MaybeSave and Compile both rely on that
// before they go on.
bool frmKeyEditor::Save() {
    tblPairs->CommitEdit();
    if (path_.isEmpty()) return SaveAs();
    // Another program's change is never overwritten unasked.
    if (!CheckFileOnDisk(true)) return false;
    return WriteTo(path_);
}

// The ending is settled before the path is compared with the other windows and with path_, since
// those comparisons need the final name. "Greek.txt" becomes "Greek.txt.eky", while "Greek.EKY"
// stays as it is, because case is ignored.
bool frmKeyEditor::SaveAs() {
    tblPairs->CommitEdit();
    QString chosen = saveAsChooser_(this, SuggestedPath());
    if (chosen.isEmpty()) return false;
    // Only files whose names end in "eky" are offered for compiling.
    if (!chosen.endsWith(QStringLiteral("eky"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".eky");
    // Two editors on one file would each overwrite what the other saved.
    if (frmKeyEditor* other =
            otherEditorOf_ ? otherEditorOf_(QFileInfo(chosen).absoluteFilePath()) : nullptr) {
        // The other window is brought to the front after the message, so that the user lands where
        // the file can be saved or closed. Nothing has been written by then.
        messages_.ShowMessage(tr("%1 is open in another Key Editor window. Save it there, or "
                                 "close that window first.")
                                  .arg(QDir::toNativeSeparators(chosen))
                                  .toStdString());
        other->show();
        other->raise();
        other->activateWindow();
        return false;
    }
    // Choosing the window's own file is an ordinary save, so it gets the same check as Save.
    if (QFileInfo(chosen).absoluteFilePath() == path_ && !CheckFileOnDisk(true)) return false;
    return WriteTo(chosen);
}

// A key with a file suggests that file again. A new one takes its name from the name field: "Morse
// 1.0" suggests "Morse 1-0.eky" in keyFolder_.
QString frmKeyEditor::SuggestedPath() const {
    if (!path_.isEmpty()) return path_;
    return QDir(QStringFromPath(keyFolder_))
        .filePath(SafeFileStem(txtKeyName->text()) + QStringLiteral(".eky"));
}

// Both ways of saving end here. The members that describe the file on disk change only after the
// write has succeeded, so after a failure the key is still modified and can be saved again.
bool frmKeyEditor::WriteTo(const QString& path) {
    glyphix::SourceKeyBytes bytes = glyphix::RewriteSourceKeyLines(
        lines_, SourceKeyTextOf(txtKeyName->text(), txtVersion->text(), model_->Rows()));
    // The comparison needs the same path as well as the same bytes, so an unchanged key saved
    // under a new name is still written.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A key saved as it was read leaves its file alone.
    if (absolute == path_ && bytes.Bytes == savedBytes_) {
        // The undo stack may hold edits that cancel each other out, such as a letter typed and
        // deleted by hand. The content equals the file's, so this point becomes the clean one.
        undoStack_.setClean();
        UpdateTitle();
        statusBar()->showMessage(tr("No changes to save."));
        return true;
    }
    const glyphix::Result<void> written = glyphix::ReplaceFile(PathFromQString(path), bytes.Bytes);
    if (!written) {
        messages_.ShowMessage(glyphix::FileErrorMessage(written.error()));
        return false;
    }
    // Taken before lines_ is replaced below; afterwards the former encoding is gone and a change
    // to UTF-8 couldn't be reported.
    const bool wasCp1252 = lines_.Read.Form.Encoding == glyphix::SourceEncoding::Windows1252;
    // Parsed again from what was written, so that the next save builds on the new file. It has to
    // come before the next line, which moves the bytes away.
    lines_ = glyphix::ReadSourceKeyLines(bytes.Bytes);
    savedBytes_ = std::move(bytes.Bytes);
    path_ = absolute;
    // Taken after the write. With the old stamp, the window's own save would look like another
    // program's change.
    diskStamp_ = DiskStampOf(path_);
    undoStack_.setClean();
    UpdateTitle();
    // bytes.Encoding may still be read, as only the Bytes member was moved. A file that was
    // Windows-1252 and no longer is gets its own message, because its encoding changed without
    // being asked for.
    if (bytes.Encoding == glyphix::SourceEncoding::Windows1252) {
        statusBar()->showMessage(tr("Saved as Windows-1252 text."));
    } else if (wasCp1252) {
        statusBar()->showMessage(
            tr("Saved as UTF-8 text: some characters are not in Windows-1252."));
    } else {
        statusBar()->showMessage(tr("Saved as UTF-8 text."));
    }
    return true;
}

// Checks the key, saves it and compiles the saved file. Some errors stop it outright, while for
// others the user may go on. Each step that fails or is declined ends it, with nothing compiled.
void frmKeyEditor::Compile() {
    tblPairs->CommitEdit();
    // Brings firstRefusal_ and errorCount_ up to date at once. The timer may still be waiting, and
    // its figures would be those of the key before the last edit.
    UpdateNow();
    // A key that a compile refuses, or one without a name, which no list would show, isn't
    // compiled; the other errors lose a pair, which the user may accept.
    if (!firstRefusal_.isEmpty()) {
        messages_.ShowMessage(
            tr("This key can't be compiled: %1.").arg(firstRefusal_).toStdString());
        lstProblems->setFocus();
        return;
    }
    if (errorCount_ > 0) {
        QMessageBox box(QMessageBox::Warning, QStringFromUtf8(glyphix::kProgramName),
                        errorCount_ == 1
                            ? tr("This key has an error that keeps it from compiling or loses a "
                                 "pair.")
                            : tr("This key has %1 errors that keep it from compiling or lose "
                                 "pairs.")
                                  .arg(errorCount_),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("compileWithErrorsBox"));
        GiveAccessKeys(box);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(tr("The first: %1\n\nCompile it as it is?").arg(firstError_));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) {
            lstProblems->setFocus();
            return;
        }
    }
    // The compiler reads the file, not the window, so compiling without this would use an older
    // key.
    if (!Save()) return;
    const std::filesystem::path source = PathFromQString(path_);
    // The header too is read from the file just saved, so that it belongs to the same content as
    // the pairs.
    const glyphix::Result<glyphix::SourceKeyHeader> header = glyphix::ReadSourceKeyHeader(source);
    if (!header) {
        messages_.ShowMessage(glyphix::FileErrorMessage(header.error()));
        return;
    }
    const glyphix::CompileOutcome outcome =
        glyphix::CompileSourceKey(source, header->Header, keyFolder_);
    if (!outcome.Created()) {
        messages_.ShowMessage(outcome.Message);
        return;
    }
    // Sent once the compiled file exists and before the message, so listeners know of it by the
    // time the user reads about it.
    emit KeyCompiled(QStringFromPath(std::filesystem::path(outcome.CompiledFileName)));
    messages_.ShowMessage(
        glyphix::KeyCreatedWithPairsMessage(outcome.CompiledFileName, outcome.PairCount));
}

void frmKeyEditor::UpdateTitle() {
    // In the title below, Qt shows the modified mark in place of "[*]" while setWindowModified is
    // true. Both texts go into one arg call, so a file name that contains "%2" isn't filled in by
    // mistake.
    const QString name = path_.isEmpty() ? tr("New Key") : QFileInfo(path_).fileName();
    // The program's name too, as the desktop's window list and task switcher show titles alone.
    setWindowTitle(tr("%1[*] - Key Editor - %2").arg(name, QStringFromUtf8(glyphix::kProgramName)));
    setWindowFilePath(path_);
    setWindowModified(!undoStack_.isClean());
}

// Built from CurrentRows, so that a printed or exported sheet includes the text of a cell still
// open for editing.
glyphix::KeySheet frmKeyEditor::CurrentSheet() const {
    return {txtKeyName->text().toStdString(), txtVersion->text().toStdString(),
            PairsOfRows(CurrentRows()).Pairs};
}

PairRows frmKeyEditor::CurrentRows() const {
    // A copy, so that the pending text is laid over it without becoming an edit in the model.
    PairRows rows = model_->Rows();
    // The row may have been removed since the text was typed, so it is checked against the present
    // count.
    if (pendingCell_ && pendingCell_->Row < rows.size()) {
        PairRow& row = rows[pendingCell_->Row];
        (pendingCell_->Column == KeyPairModel::PlainColumn ? row.Plain : row.Coded) =
            pendingCell_->Text;
    }
    return rows;
}

void frmKeyEditor::ScheduleUpdate() {
    // Starting a running timer begins its wait again. Letters typed 50 ms apart keep putting the
    // update off, and it comes once, 120 ms after the last.
    updateTimer_->start();
}

// Does at once what ScheduleUpdate puts off. It is called directly where the result must not lag
// behind, as when a key is opened or compiled.
void frmKeyEditor::UpdateNow() {
    RunEventHandler(messages_, glyphix::window_messages::kNoMemoryToFinish, [this] {
        // Drops an update that is already waiting, which would only repeat this one.
        updateTimer_->stop();
        // One snapshot serves both the problems and the trial, so they can't describe different
        // states of the key.
        const PairRows rows = CurrentRows();
        ShowProblems(ProblemsOfKey(txtKeyName->text(), txtVersion->text(), rows));
        EditedPairs pairs = PairsOfRows(rows);
        const QString sample = txtSample->toPlainText();
        trial_->Try(std::move(pairs.Pairs), sample);
    });
}

// Works in two passes: the first counts the problems and picks out what Compile needs, the second
// rebuilds the list. Between them it returns early when the list would look the same.
void frmKeyEditor::ShowProblems(const QList<ShownProblem>& problems) {
    errorCount_ = 0;
    firstError_.clear();
    firstRefusal_.clear();
    QStringList texts;
    QHash<int, bool> problemRows;
    for (const ShownProblem& problem : problems) {
        // This longer text serves only the comparison below. It adds the row numbers to the
        // problem's text, so a problem that now concerns rows 3 and 8 instead of 3 and 7 differs
        // even when its wording is the same.
        QString shown = problem.Text;
        for (const int row : problem.AlsoRows)
            shown += QLatin1Char(' ') + QString::number(row);
        texts.append(shown);
        // A row not yet in the table starts as false, so a row with warnings alone is present with
        // false, and one error among them turns it to true. Problems with a negative row belong to
        // no single row and are left out.
        if (problem.Row >= 0) problemRows[problem.Row] |= problem.IsError;
        if (problem.IsError) {
            ++errorCount_;
            // The problems' own order decides which error is named first; Compile quotes this
            // text.
            if (firstError_.isEmpty()) firstError_ = problem.Text;
            if (problem.RefusesCompile && firstRefusal_.isEmpty()) firstRefusal_ = problem.Text;
        }
    }
    // Done before the early return, so that the row marks are refreshed even when the list stays
    // as it is.
    model_->SetProblemRows(std::move(problemRows));
    const int warningCount = static_cast<int>(problems.size()) - errorCount_;
    lblProblems->setText(
        problems.isEmpty()
            ? tr("P&roblems:")
            : tr("P&roblems (%1, %2):")
                  .arg(errorCount_ == 1 ? tr("1 error") : tr("%1 errors").arg(errorCount_))
                  .arg(warningCount == 1 ? tr("1 warning") : tr("%1 warnings").arg(warningCount)));
    // The same problems as before (a cell's editor opened and closed, a letter typed and
    // taken back) leave the list, its current entry and its scroll position alone.
    if (texts == shownProblemTexts_ && (!problems.isEmpty() || lstProblems->count() == 1)) return;
    // Also reached on the first call without problems: the texts match, but the list doesn't hold
    // its "No problems" entry yet, which the count of 1 above tests for.
    shownProblemTexts_ = texts;

    // The entry the user is on stays current while its row still has it, or any problem there.
    const QListWidgetItem* current = lstProblems->currentItem();
    // The text and the row are copied now, because clear() deletes the item. After that, current
    // only tells whether there was one and must not be followed.
    const QString currentText = current ? current->text() : QString();
    const QVariant currentRow = current ? current->data(Qt::UserRole) : QVariant();
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    lstProblems->clear();
    // keep finds the entry with the same text, and keepByRow the first entry for the same row. If
    // the user was on one of two problems in a row and has just fixed it, the other becomes
    // current.
    int keep = -1;
    int keepByRow = -1;
    for (const ShownProblem& problem : problems) {
        auto* item = new QListWidgetItem(problem.IsError ? error : warning, problem.Text);
        item->setData(Qt::UserRole, problem.AboutName ? kNameRow : problem.Row);
        if (!problem.AlsoRows.isEmpty())
            item->setData(kAlsoRowsRole, QVariant::fromValue(problem.AlsoRows));
        // On screen only the icon tells errors from warnings, so the word is added for screen
        // readers.
        item->setData(Qt::AccessibleTextRole,
                      (problem.IsError ? tr("Error: ") : tr("Warning: ")) + problem.Text);
        lstProblems->addItem(item);
        if (!current) continue;
        if (keep < 0 && problem.Text == currentText) keep = lstProblems->count() - 1;
        if (keepByRow < 0 && currentRow.toInt() >= 0 && item->data(Qt::UserRole) == currentRow)
            keepByRow = lstProblems->count() - 1;
    }
    if (problems.isEmpty()) {
        // Carries no row data, which is how ProblemChosen knows to ignore it, and it can't be
        // selected.
        auto* none = new QListWidgetItem(tr("No problems: every pair encodes and decodes back."));
        none->setFlags(Qt::ItemIsEnabled);
        lstProblems->addItem(none);
    }
    if (keep < 0) keep = keepByRow;
    if (keep >= 0) {
        // Changes the current entry without a click or an activation, the two signals
        // ProblemChosen is connected to, so the table's selection doesn't move.
        lstProblems->setCurrentRow(keep);
        lstProblems->scrollToItem(lstProblems->item(keep));
    }
}

// Shows one result of the trial: both texts, a verdict in words and, where decoding goes wrong, a
// mark in the decoded text.
void frmKeyEditor::ShowTrial(const TrialResult& result) {
    const QString shownDecoded = ShownPart(result.Decoded);
    txtEncoded->setPlainText(ShownPart(result.Encoded));
    txtDecoded->setPlainText(shownDecoded);
    // Either text can be the long one, so the note appears when at least one of them was cut.
    const bool cut =
        result.Encoded.size() > kShownTrialLength || result.Decoded.size() > kShownTrialLength;
    const QString shownNote =
        cut ? tr(" The boxes show the first %L1 characters.").arg(kShownTrialLength) : QString();
    QList<QTextEdit::ExtraSelection> marks;
    if (result.OutOfMemory) {
        lblRoundTrip->setText(tr("Not enough memory to try this text."));
    } else if (result.Sample.isEmpty()) {
        lblRoundTrip->setText(tr("Type a sample text to see what the key makes of it."));
    } else if (result.FirstDifference < 0) {
        lblRoundTrip->setText(tr("Decoding gives the sample text back.") + shownNote);
    } else {
        lblRoundTrip->setText(
            tr("Decoding doesn't give the sample text back: it differs from character %1 on.")
                .arg(result.FirstDifferentCharacter) +
            shownNote);
        // Past the part shown, the label alone says where.
        const qsizetype at = result.FirstDifference;
        // The position may equal the length: when the decoded text just ends too soon, as "abc"
        // does for "abcd", the difference is at 3, right after its last character.
        if (at <= shownDecoded.size()) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(txtDecoded->document());
            mark.cursor.setPosition(static_cast<int>(at));
            // At the very end there is no character to select, so the whole line is marked
            // instead, through FullWidthSelection below.
            if (at < shownDecoded.size()) {
                mark.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            }
            // Background and text colour are set together, so that the mark stays readable
            // whatever colours the desktop theme uses.
            mark.format.setBackground(QColor(255, 190, 190));
            mark.format.setForeground(Qt::black);
            mark.format.setProperty(QTextFormat::FullWidthSelection, at >= shownDecoded.size());
            marks.append(mark);
            // A second cursor without a selection scrolls the box to the difference; with the
            // first one, the character would also appear selected by the user.
            QTextCursor cursor(txtDecoded->document());
            cursor.setPosition(static_cast<int>(at));
            txtDecoded->setTextCursor(cursor);
            txtDecoded->ensureCursorVisible();
        }
    }
    // Set in every case, as an empty list is what removes the mark of an earlier result.
    txtDecoded->setExtraSelections(marks);
    lblRoundTrip->setAccessibleDescription(lblRoundTrip->text());
}

// Turns a change of text into an undoable edit. lastText is the window's record of what the field
// held before, since the signal comes when the old text is gone.
void frmKeyEditor::FieldEdited(QLineEdit* field, QString& lastText, int commandId) {
    // The text was set by an undo, a redo or Open, so there is no new edit to record.
    if (applyingField_) return;
    const QString text = field->text();
    if (text == lastText) return;
    // push runs redo at once, which sets lastText to the new text; the command has copied the old
    // one by then. Going from "Ab" to "Abc" stores "Ab" as before and leaves lastText at "Abc" for
    // the next letter.
    undoStack_.push(
        new FieldEditCommand(field, lastText, text, commandId, applyingField_, lastText));
    ScheduleUpdate();
}

// goThere tells an activation, which moves the focus to the place to correct, from a click, which
// leaves the focus in the list.
void frmKeyEditor::ProblemChosen(QListWidgetItem* item, bool goThere) {
    if (!item) return;
    const QVariant row = item->data(Qt::UserRole);
    // The "No problems" entry has no row data and leads nowhere.
    if (!row.isValid()) return;
    if (row.toInt() == kNameRow) {
        if (goThere) txtKeyName->setFocus();
        return;
    }
    // A problem of one row selects that row; one that stands for several takes them from the
    // second role. With neither, the list comes out empty and the table keeps its selection.
    const QList<int> rows =
        row.toInt() >= 0 ? QList<int>{row.toInt()} : item->data(kAlsoRowsRole).value<QList<int>>();
    if (rows.isEmpty()) return;
    tblPairs->SelectRows(rows, KeyPairModel::PlainColumn);
    if (goThere) tblPairs->setFocus();
}

void frmKeyEditor::AddRow() {
    tblPairs->CommitEdit();
    model_->InsertRows(model_->rowCount(), {PairRow{}}, tr("Add Row"));
    tblPairs->setFocus();
}

void frmKeyEditor::InsertRow() {
    tblPairs->CommitEdit();
    const QList<int> rows = tblPairs->SelectedRows();
    // With rows selected, the new row goes in at the first index of that list, pushing that row
    // down; with none, it goes at the end.
    model_->InsertRows(rows.isEmpty() ? model_->rowCount() : rows.front(), {PairRow{}},
                       tr("Insert Row"));
    tblPairs->setFocus();
}

void frmKeyEditor::DeleteRows() {
    tblPairs->CommitEdit();
    // One edit to undo, even when the table gets its empty row back: a key always has a row to
    // type into.
    undoStack_.beginMacro(tr("Delete Rows"));
    // The selection is read after the commit above, so it is the one the table has once the cell's
    // editor is closed.
    model_->RemoveRows(tblPairs->SelectedRows(), tr("Delete Rows"));
    if (model_->rowCount() == 0) model_->InsertRows(0, {PairRow{}}, tr("Delete Rows"));
    undoStack_.endMacro();
    tblPairs->setFocus();
}

void frmKeyEditor::ClearCells() {
    tblPairs->CommitEdit();
    // Taken before any cell is cleared, so that the loop works through a fixed list.
    const QModelIndexList cells = tblPairs->SelectedCells();
    // One edit to undo, however many cells it empties.
    undoStack_.beginMacro(tr("Clear Cells"));
    for (const QModelIndex& cell : cells)
        model_->SetCell(cell.row(), cell.column(), QString());
    undoStack_.endMacro();
    // The selection goes back to the first cleared cell's row and column, so that typing can go on
    // there.
    if (!cells.isEmpty()) tblPairs->SelectRows({cells.front().row()}, cells.front().column());
}

// The selected rows are read after the commit and passed on with the direction; what happens at
// the table's first and last row is left to the model.
void frmKeyEditor::MoveRows(int delta) {
    tblPairs->CommitEdit();
    model_->MoveRows(tblPairs->SelectedRows(), delta);
}

void frmKeyEditor::CutRows() {
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        field->cut();
        return;
    }
    CopyRows();
    DeleteRows();
}

// The focus decides what is copied: the selected text of a field or a text box, otherwise the
// table's selected rows.
void frmKeyEditor::CopyRows() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        field->copy();
        return;
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(focus)) {
        box->copy();
        return;
    }
    tblPairs->CommitEdit();
    PairRows rows;
    for (int row : tblPairs->SelectedRows())
        rows.append(model_->Rows()[row]);
    // With nothing selected, the clipboard keeps what it holds.
    if (rows.isEmpty()) return;
    QGuiApplication::clipboard()->setMimeData(MimeDataOfRows(rows));
}

void frmKeyEditor::PasteRows() {
    // As in CopyRows, a field or a text box with the focus handles the paste itself, and the table
    // isn't touched.
    QWidget* focus = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        field->paste();
        return;
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(focus)) {
        box->paste();
        return;
    }
    tblPairs->CommitEdit();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    const PairRows rows = RowsFromMimeData(*mime);
    // A text of one line that is no pair goes into the current cell, as into a spreadsheet's.
    const QString text = mime->text();
    if (rows.isEmpty() && !text.isEmpty() && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')) && tblPairs->currentIndex().isValid()) {
        // The text replaces the whole cell, as one edit through the model.
        const QModelIndex cell = tblPairs->currentIndex();
        model_->SetCell(cell.row(), cell.column(), text);
        tblPairs->setFocus();
        return;
    }
    if (rows.isEmpty()) {
        // The message goes away by itself after 5 seconds.
        statusBar()->showMessage(tr("The clipboard holds no pairs to paste."), 5000);
        return;
    }
    // Over the rows from the current one on, both sides, growing the table as far as they go,
    // as a spreadsheet pastes two columns: one edit to undo.
    const QModelIndex current = tblPairs->currentIndex();
    // Without a current cell the rows are added after the last one.
    const int first = current.isValid() ? current.row() : model_->rowCount();
    undoStack_.beginMacro(tr("Paste"));
    // How many rows the table is short of. With 5 rows, the current row at index 3 and 4 rows to
    // paste, 3 + 4 - 5 gives 2 new rows, and indexes 3 to 6 are filled. Zero or less means that
    // they fit.
    const int missing = first + static_cast<int>(rows.size()) - model_->rowCount();
    // The new rows must exist before SetCell writes to them, and they are inside the macro, so one
    // undo removes them together with the pasted text.
    if (missing > 0) model_->InsertRows(model_->rowCount(), PairRows(missing), tr("Paste"));
    QList<int> pasted;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = first + static_cast<int>(i);
        model_->SetCell(row, KeyPairModel::PlainColumn, rows[i].Plain);
        model_->SetCell(row, KeyPairModel::CodedColumn, rows[i].Coded);
        pasted.append(row);
    }
    undoStack_.endMacro();
    // Selects all the rows just written, so that the user sees how far the paste went.
    tblPairs->SelectRows(pasted, KeyPairModel::PlainColumn);
    tblPairs->setFocus();
}
