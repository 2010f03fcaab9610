#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>

#include "windows/qt_platform.h"

class QLabel;
class QListWidget;
class QPushButton;
class TwipsLayout;

namespace glyphix {
class KeyCompiler;
}

// The Compile Key window: lists the source keys of programDirectory and compiles the one the
// user selects. Opened modally over the main window.
class frmCompile : public QDialog {
    Q_OBJECT

public:
    explicit frmCompile(std::filesystem::path programDirectory, QWidget* parent = nullptr);
    ~frmCompile() override;

    // The window's Load event: lists the source keys. Runs before the window is shown.
    void Load();

protected:
    // Lists the source keys again when the window gains the focus, so that a key saved meanwhile
    // in the Key Editor or another program shows; the selected key stays selected.
    bool event(QEvent* event) override;

private:
    void CreateControls(const TwipsLayout& twips);
    void CreateConnections();

    void RefreshRawList();
    void cmdCompile_Click();
    void cmdClose_Click();

    QListWidget* lstKeyList = nullptr;
    QLabel* lblKeyList = nullptr;
    QPushButton* cmdCompile = nullptr;
    QPushButton* cmdClose = nullptr;

    std::unique_ptr<QtListBox> keyList_;
    QtMessageBox messages_{this};
    std::unique_ptr<glyphix::KeyCompiler> compiler_;
    // The list is first filled by Load; only a later activation lists the keys again.
    bool activatedOnce_ = false;
};
