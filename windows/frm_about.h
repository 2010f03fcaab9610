#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class TwipsLayout;

// The About window: title, version, description, thanks, disclaimer and emblem. Okey-Dokey
// (Enter or Space while it has the focus) and the title-bar close button close it; Esc does
// nothing, since the window has no cancel button.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls(const TwipsLayout& twips);

    QPushButton* cmdOK = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblAbout = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblThanks = nullptr;
    QLabel* Picture1 = nullptr;
};
