#pragma once

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/key_folder.h"
#include "core/key_sheet.h"
#include "windows/qt_platform.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QMenu;
class QAction;
class QKeyEvent;
class QCloseEvent;
class KeyEditors;
class LiveTranslation;

namespace glyphix {
class KeyCatalogue;
}

// The main window: the source box, the key list, Encode and Decode, the result box and the
// menus. The compiled keys are those of the key folder.
class frmTranslate : public QMainWindow {
    Q_OBJECT

public:
    // Whether translate as you type is on, in the settings file: "1" or "0".
    static constexpr std::string_view kTranslateAsYouTypeSetting = "TranslateAsYouType";

    explicit frmTranslate(glyphix::KeyFolder keyFolder, QWidget* parent = nullptr);
    ~frmTranslate() override;

    // The window's Load event: lists the compiled keys, which loads the remembered one, and
    // tells the user when there are none. Runs once, before the window is first shown.
    void Load();

    // The Key Editors opened from this window.
    KeyEditors& Editors() { return *keyEditors_; }
    // Lists the compiled keys again and selects, so loads, the one in this bare file name.
    void ShowCompiledKey(const QString& compiledFileName);
    // Where Add Key from Gallery finds the gallery: by default the one shipped with the program.
    void SetGalleryFolder(std::filesystem::path folder) { galleryFolder_ = std::move(folder); }
    // Where Key > Restore Sample Keys finds the samples: by default the program's own copies.
    void SetSampleFolder(std::filesystem::path folder) { sampleFolder_ = std::move(folder); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateConnections();
    void LoadListAndTell();
    // The text box that the Edit menu's entries act on: the one with the focus, or the one that
    // had it last.
    QPlainTextEdit* EditedTextBox() const;
    void UpdateEditMenu();

    void cmdTranslate_Click(int Index);
    void cmdClear_Click();
    void cmdCopyToClipboard_Click();
    void mnuFile_OpenText_Click();
    void mnuFile_SaveResultAs_Click();
    void mnuFile_Exit_Click();
    void mnuEdit_UseResultAsSource_Click();
    void ShowTranslationAsYouType(bool on);
    void TranslateAsYouTypeToggled(bool on);
    // The selected key, which is the active one, as a key sheet; none, with the message that
    // Encode gives, when no key is selected.
    std::optional<glyphix::KeySheet> SelectedKeySheet();
    void mnuFile_PrintKey_Click();
    void mnuFile_ExportKey_Click();
    void mnuKey_Compile_Click();
    void mnuKey_OpenFolder_Click();
    void mnuKey_EditKey_Click();
    void mnuKey_Gallery_Click();
    void mnuKey_RestoreSamples_Click();
    void mnuHelp_MakingKeys_Click();
    void mnuHelp_About_Click();

    glyphix::KeyFolder keyFolder_;
    std::filesystem::path galleryFolder_;
    std::filesystem::path sampleFolder_;
    // Where Open Text and Save Result As start: the folder used last, at first the home folder.
    QString textFolder_;
    QPlainTextEdit* lastTextBox_ = nullptr;

    QPlainTextEdit* txtSourcePhrase = nullptr;
    QComboBox* cboTranslation = nullptr;
    QPushButton* cmdEncode = nullptr;  // cmdTranslate, Index 1
    QPushButton* cmdDecode = nullptr;  // cmdTranslate, Index 0
    QPlainTextEdit* txtTranslatedPhrase = nullptr;
    QLabel* lblSourcePhrase = nullptr;
    QLabel* lblTranslation = nullptr;
    QLabel* lblKey = nullptr;
    QPushButton* cmdCopyToClipboard = nullptr;
    QPushButton* cmdClear = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuFile_OpenText = nullptr;
    QAction* mnuFile_SaveResultAs = nullptr;
    QAction* mnuFile_Line2 = nullptr;
    QAction* mnuFile_PrintKey = nullptr;
    QAction* mnuFile_ExportKey = nullptr;
    QAction* mnuFile_Line1 = nullptr;
    QAction* mnuFile_Exit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEdit_Undo = nullptr;
    QAction* mnuEdit_Redo = nullptr;
    QAction* mnuEdit_Cut = nullptr;
    QAction* mnuEdit_Copy = nullptr;
    QAction* mnuEdit_Paste = nullptr;
    QAction* mnuEdit_SelectAll = nullptr;
    QAction* mnuEdit_Line2 = nullptr;
    QAction* mnuEdit_UseResultAsSource = nullptr;
    QAction* mnuEdit_Line1 = nullptr;
    QAction* mnuEdit_TranslateAsYouType = nullptr;
    QLabel* lblLiveStatus = nullptr;
    QMenu* mnuKey = nullptr;
    QAction* mnuKey_Compile = nullptr;
    QAction* mnuKey_OpenFolder = nullptr;
    QAction* mnuKey_Line1 = nullptr;
    QAction* mnuKey_NewKey = nullptr;
    QAction* mnuKey_EditKey = nullptr;
    QAction* mnuKey_OpenKeyFile = nullptr;
    QAction* mnuKey_Gallery = nullptr;
    QAction* mnuKey_RestoreSamples = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelp_MakingKeys = nullptr;
    QAction* mnuHelp_Line1 = nullptr;
    QAction* mnuHelp_About = nullptr;

    std::unique_ptr<QtComboList> keyList_;
    QtMessageBox messages_{this};
    QtSettingsStore settings_;
    // The key used last, which the catalogue remembers: state, not a setting.
    QtSettingsStore state_{StateFileInUse()};
    QtWaitPointer waitPointer_;
    std::unique_ptr<glyphix::KeyCatalogue> catalogue_;
    std::unique_ptr<KeyEditors> keyEditors_;
    LiveTranslation* liveTranslation_ = nullptr;
};
