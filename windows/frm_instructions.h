#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The Instructions window: how to write a source key, in a text box the keyboard can't change.
class frmInstructions : public QDialog {
    Q_OBJECT

public:
    explicit frmInstructions(QWidget* parent = nullptr);

protected:
    // Discards every key and typed character meant for txtInstructions, except Tab, Shift+Tab
    // and Esc, so that the focus still moves and the window still closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // The window's Load event: fills the text box with the help text, shown from its top.
    void Load();

    QPushButton* cmdThanks = nullptr;
    QPlainTextEdit* txtInstructions = nullptr;
};
