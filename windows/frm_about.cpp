#include "windows/frm_about.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "glyphix/program_info.h"
#include "windows/controls.h"
#include "windows/program_icon.h"
#include "windows/text_convert.h"
#include "windows/twips.h"

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    // As a dialog with a parent it stays out of the taskbar, and opens centred over that parent.
    const TwipsLayout twips = SetUpFixedWindow(
        this, "frmAbout", tr("About"), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint, 5640, 3855);

    CreateControls(twips);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->setFocus();
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // A QDialog takes Esc for its reject(); this window has no cancel button, so Esc is dropped.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::CreateControls(const TwipsLayout& twips) {
    // Made in the order they show from top to bottom, which is the order a screen reader reads
    // them in; cmdOK, the only control that takes the focus, comes last.
    lblTitle = MakeLabel(this, "lblTitle", QStringFromUtf8(glyphix::kProgramName),
                         twips.Rect(180, 300, 1275, 375));
    // The font of the original design; where it isn't installed, the nearest sans-serif one.
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setStyleHint(QFont::SansSerif);
    // 13.5 points beside the 8-point design font, so larger with a larger font, as the rest of
    // the window is, and never smaller than the text under it.
    titleFont.setWeight(QFont::Normal);
    const double bodyPoints = QApplication::font().pointSizeF();
    double points = std::max(13.5 * twips.Scale(), bodyPoints);
    titleFont.setPointSizeF(points);
    // The scale goes by whole pixels of the body font, so the title may come out a pixel taller
    // than its label: a quarter point less, until it fits.
    lblTitle->setFont(titleFont);
    while (points - 0.25 >= bodyPoints && lblTitle->sizeHint().height() > lblTitle->height()) {
        points -= 0.25;
        titleFont.setPointSizeF(points);
        lblTitle->setFont(titleFont);
    }

    // The emblem grows with the layout, drawn sharp for the screen's density.
    Picture1 = MakeLabel(this, "Picture1", QString(), twips.Rect(4680, 300, 555, 555));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(ProgramEmblem(twips.Scale(), devicePixelRatioF()));
    Picture1->setAccessibleName(tr("%1 emblem").arg(QStringFromUtf8(glyphix::kProgramName)));

    lblVersion = MakeLabel(
        this, "lblVersion",
        QStringLiteral("Version %1 \u00DF").arg(QStringFromUtf8(glyphix::kProgramVersion)),
        twips.Rect(180, 720, 1155, 255));

    lblAbout = MakeLabel(this, "lblAbout", tr("Encodes and decodes text with keys of your own."),
                         twips.Rect(180, 1260, 5115, 255));

    lblThanks =
        MakeLabel(this, "lblThanks", tr("Thanks to everyone who writes a key and shares it."),
                  twips.Rect(180, 1800, 5115, 255));

    lblDisclaimer = MakeLabel(this, "lblDisclaimer",
                              tr("Use of this program does not guarantee that data you encrypt "
                                 "cannot be decoded by a third party."),
                              twips.Rect(180, 2400, 5175, 435));
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // It answers Enter while it has the focus, and Space like any button; it is never a
    // dialog-wide default.
    cmdOK = MakeButton(this, "cmdOK", tr("Okey-Dokey"), twips.Rect(2100, 3180, 1335, 495));
}
