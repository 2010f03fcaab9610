#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TwipsLayout;

// The About window: title, version, description, thanks, disclaimer and emblem. Okey-Dokey,
// Esc and the title-bar close button close it.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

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
