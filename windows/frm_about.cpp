#include "windows/frm_about.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "windows/program_icon.h"
#include "windows/twips.h"

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));
    setWindowIcon(ProgramIcon());
    // A fixed dialog border: a close button, neither minimize nor maximize. As a dialog with a
    // parent it stays out of the taskbar, and opens centred over that parent.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(TwipsSize(5640, 3855));

    createControls();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->setFocus();
}

void frmAbout::createControls() {
    // cmdOK is the only control that takes the focus. As an auto-default button it answers
    // Enter while it has the focus, and Space like any button; it is never a dialog-wide default.
    cmdOK = new QPushButton(tr("Okey-Dokey"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(2100, 3180, 1335, 495));
    cmdOK->setAutoDefault(true);

    lblVersion = new QLabel(QStringLiteral("Version 0.6 \u00DF"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(TwipsRect(180, 720, 1155, 255));

    lblTitle = new QLabel(QStringLiteral("Glyphix!"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(TwipsRect(180, 300, 1275, 375));
    // The font of the original design; where it isn't installed, the nearest sans-serif one.
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSizeF(13.5);
    titleFont.setWeight(QFont::Normal);
    lblTitle->setFont(titleFont);

    lblAbout = new QLabel(tr("Encodes and decodes text with keys of your own."), this);
    lblAbout->setObjectName(QStringLiteral("lblAbout"));
    lblAbout->setGeometry(TwipsRect(180, 1260, 5115, 255));

    lblDisclaimer = new QLabel(tr("Use of this program does not guarantee that data you encrypt "
                                  "cannot be decoded by a third party."),
                               this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setGeometry(TwipsRect(180, 2400, 5175, 435));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblThanks = new QLabel(tr("Thanks to everyone who writes a key and shares it."), this);
    lblThanks->setObjectName(QStringLiteral("lblThanks"));
    lblThanks->setGeometry(TwipsRect(180, 1800, 5115, 255));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(4680, 300, 555, 555));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(ProgramEmblem());
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
