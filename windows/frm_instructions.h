#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class TwipsLayout;

// The Instructions window: how to write a source key, in a text box the keyboard can't change.
class frmInstructions : public QDialog {
    Q_OBJECT

public:
    // keyFolder, when not empty, is named as the place for source keys in place of the
    // program's own directory.
    explicit frmInstructions(QWidget* parent = nullptr, QString keyFolder = {});

protected:
    // Discards every key and typed character meant for txtInstructions, except Tab, Shift+Tab
    // and Esc, so that the focus still moves and the window still closes, and the keys that
    // move, select and copy, so that the whole text can be read and copied from the keyboard.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls(const TwipsLayout& twips);
    // The window's Load event: fills the text box with the help text, shown from its top.
    void Load();

    QString keyFolder_;
    QPushButton* cmdThanks = nullptr;
    QPlainTextEdit* txtInstructions = nullptr;
};
