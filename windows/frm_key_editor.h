#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/key_sheet.h"
#include "core/source_key_lines.h"
#include "windows/disk_stamp.h"
#include "windows/pair_rows.h"
#include "windows/qt_platform.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class KeyPairModel;
class KeyTrial;
class PairCellDelegate;
class PairTable;
struct TrialResult;
struct ShownProblem;

// The Key Editor: a source key's name, version and pairs, with the problems its check finds and
// what it does to a sample text, all as the user types; Save writes the source key file, Compile
// also compiles it into the key folder. A window of its own, beside the main window.
class frmKeyEditor : public QMainWindow {
    Q_OBJECT

public:
    // Asks where to save a key: the chosen path, or an empty text when the user cancels.
    using SaveAsChooser = std::function<QString(QWidget* parent, const QString& suggestedPath)>;

    // A new key, compiled into keyFolder; its first Save asks where it goes.
    explicit frmKeyEditor(std::filesystem::path keyFolder, QWidget* parent = nullptr);
    ~frmKeyEditor() override;

    // Reads the source key at path into the editor, in place of what it holds, and saves to it
    // from then on. A file that doesn't exist yet starts an empty key of that name. What keeps
    // the file from being read is shown in messages; the editor then stays as it was.
    bool Open(const QString& path, glyphix::MessageBox& messages);

    // The file the key is saved to; empty for a key not saved yet.
    const QString& FilePath() const { return path_; }
    bool IsModified() const { return !undoStack_.isClean(); }

    // Save (Ctrl+S): to the key's file, or where the user chooses for a new key. False when
    // nothing was written: the user cancelled or the file can't be written (and was told so).
    bool Save();
    bool SaveAs();
    // Compile (Ctrl+Return): saves, then compiles the key into the key folder.
    void Compile();

    // The key as the editor holds it now, saved or not, as a key sheet: the pairs of the rows
    // in table order, blank rows left out.
    glyphix::KeySheet CurrentSheet() const;

    // Tests and other front ends put their own dialog in place of the file dialog.
    void SetSaveAsChooser(SaveAsChooser chooser) { saveAsChooser_ = std::move(chooser); }

    // The editor other than this one that has the file at an absolute path open, or nothing;
    // Save As refuses such a file and brings that editor forward.
    using OtherEditorOf = std::function<frmKeyEditor*(const QString& path)>;
    void SetOtherEditorOf(OtherEditorOf find) { otherEditorOf_ = std::move(find); }

    // Notices a change that another program made to the file since it was read or saved here,
    // and asks whether to reload it or keep what the editor holds (saving: or cancel the save).
    // False when the file was reloaded or the user cancelled, so a save must not go on.
    bool CheckFileOnDisk(bool saving = false);

signals:
    // A compile wrote the compiled key file of this bare name into the key folder.
    void KeyCompiled(const QString& compiledFileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateControls();
    void CreateConnections();

    // Save / Discard / Cancel for unsaved changes; true when the window may go on to close.
    bool MaybeSave();
    bool WriteTo(const QString& path);
    QString SuggestedPath() const;
    void UpdateTitle();

    // The rows as they read now, the cell being typed in included.
    PairRows CurrentRows() const;
    void ScheduleUpdate();
    void UpdateNow();
    void ShowTrial(const TrialResult& result);
    void ShowProblems(const QList<ShownProblem>& problems);

    void FieldEdited(QLineEdit* field, QString& lastText, int commandId);
    // goThere: the focus goes to the row or the field, not only the selection.
    void ProblemChosen(QListWidgetItem* item, bool goThere);

    void AddRow();
    void InsertRow();
    void DeleteRows();
    void ClearCells();
    void MoveRows(int delta);
    void CutRows();
    void CopyRows();
    void PasteRows();

    std::filesystem::path keyFolder_;
    QString path_;
    // The key's file as it was read or last saved, which a save rewrites only where the key has
    // changed, and its bytes.
    glyphix::SourceKeyLines lines_ = glyphix::ReadSourceKeyLines({});
    std::string savedBytes_;
    // What the file on disk was when it was read or saved here, to notice another program's
    // change.
    DiskStamp diskStamp_;
    bool checkingDisk_ = false;
    OtherEditorOf otherEditorOf_;
    QUndoStack undoStack_;
    SaveAsChooser saveAsChooser_;
    QtMessageBox messages_{this};

    KeyPairModel* model_ = nullptr;
    PairCellDelegate* delegate_ = nullptr;
    KeyTrial* trial_ = nullptr;
    QTimer* updateTimer_ = nullptr;
    // The cell being typed in and what it reads, before it is committed.
    struct PendingCell {
        int Row = 0;
        int Column = 0;
        QString Text;
    };
    std::optional<PendingCell> pendingCell_;
    QString lastKeyName_;
    QString lastVersion_;
    bool applyingField_ = false;
    int errorCount_ = 0;
    QString firstError_;
    // The first error that keeps the key from compiling, or empty.
    QString firstRefusal_;
    // The problems the list shows, so that an update that finds the same leaves it alone.
    QStringList shownProblemTexts_;

    QLabel* lblKeyName = nullptr;
    QLineEdit* txtKeyName = nullptr;
    QLabel* lblVersion = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLabel* lblPairs = nullptr;
    PairTable* tblPairs = nullptr;
    QPushButton* cmdAddRow = nullptr;
    QPushButton* cmdInsertRow = nullptr;
    QPushButton* cmdDeleteRows = nullptr;
    QPushButton* cmdMoveUp = nullptr;
    QPushButton* cmdMoveDown = nullptr;
    QLabel* lblProblems = nullptr;
    QListWidget* lstProblems = nullptr;
    QLabel* lblSample = nullptr;
    QPlainTextEdit* txtSample = nullptr;
    QLabel* lblEncoded = nullptr;
    QPlainTextEdit* txtEncoded = nullptr;
    QLabel* lblDecoded = nullptr;
    QPlainTextEdit* txtDecoded = nullptr;
    QLabel* lblRoundTrip = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCompile = nullptr;
    QPushButton* cmdClose = nullptr;

    QMenu* mnuKey = nullptr;
    QAction* mnuKey_Save = nullptr;
    QAction* mnuKey_SaveAs = nullptr;
    QAction* mnuKey_Compile = nullptr;
    QAction* mnuKey_PrintKey = nullptr;
    QAction* mnuKey_ExportKey = nullptr;
    QAction* mnuKey_Close = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEdit_Undo = nullptr;
    QAction* mnuEdit_Redo = nullptr;
    QAction* mnuEdit_Cut = nullptr;
    QAction* mnuEdit_Copy = nullptr;
    QAction* mnuEdit_Paste = nullptr;
    QAction* mnuEdit_AddRow = nullptr;
    QAction* mnuEdit_InsertRow = nullptr;
    QAction* mnuEdit_DeleteRows = nullptr;
    QAction* mnuEdit_MoveUp = nullptr;
    QAction* mnuEdit_MoveDown = nullptr;
};
