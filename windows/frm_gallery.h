#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/gallery.h"
#include "keys/code_pair.h"
#include "windows/qt_platform.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class KeyTrial;
struct TrialResult;
class TwipsLayout;

// Key > Add Key from Gallery…: the gallery's keys, each with its description and what it makes
// of a sample text the user may change, and the two ways to take one: Add copies it into the
// key folder and compiles it, Edit a Copy copies it for the Key Editor. Opened modally over the
// main window.
class frmGallery : public QDialog {
    Q_OBJECT

public:
    // Asks for another key name after a clash: the name, or nothing when the user cancels.
    using NameAsker = std::function<std::optional<QString>(QWidget* parent, const QString& message,
                                                           const QString& offered)>;

    frmGallery(std::filesystem::path galleryFolder, std::filesystem::path keyFolder,
               QWidget* parent = nullptr);
    ~frmGallery() override;

    // The window's Load event: lists the gallery and selects its first key.
    void Load();

    void SetNameAsker(NameAsker asker) { nameAsker_ = std::move(asker); }

    // The source key that Edit a Copy made, once the window has closed for it.
    const std::optional<QString>& CopyToEdit() const { return copyToEdit_; }

signals:
    // Add compiled a key into the key folder, as this bare file name.
    void KeyAdded(const QString& compiledFileName);

private:
    void CreateControls(const TwipsLayout& twips);
    void CreateConnections();

    const glyphix::GalleryKey* SelectedKey() const;
    void ShowChosenKey();
    void TrySample();
    void ShowTrial(const TrialResult& result);
    // Copies the selected key, asking for another name as long as the one tried is taken.
    std::optional<glyphix::GalleryAddOutcome> CopySelected(glyphix::GalleryCopyKind kind);
    void cmdAdd_Click();
    void cmdEditCopy_Click();

    std::filesystem::path galleryFolder_;
    std::filesystem::path keyFolder_;
    std::vector<glyphix::GalleryKey> keys_;
    std::vector<glyphix::CodePair> pairs_;
    // The sample the window put in; once the user changes it, it stays theirs.
    QString offeredSample_;
    std::optional<QString> copyToEdit_;

    QLabel* lblGallery = nullptr;
    QListWidget* lstGallery = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblSample = nullptr;
    QPlainTextEdit* txtSample = nullptr;
    QLabel* lblEncoded = nullptr;
    QPlainTextEdit* txtEncoded = nullptr;
    QLabel* lblDecoded = nullptr;
    QPlainTextEdit* txtDecoded = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEditCopy = nullptr;
    QPushButton* cmdClose = nullptr;

    QtMessageBox messages_{this};
    std::unique_ptr<KeyTrial> trial_;
    NameAsker nameAsker_;
};
