/*
 * Creates and sets up the widgets that the windows share, so that they agree in object names,
 * geometry and keyboard use. SetUpFixedWindow returns the TwipsLayout it sized the window with, so
 * a caller can measure the controls on the same scale and pass the resulting rectangles to the
 * Make functions. Those create a child that its Qt parent owns, while the other functions change a
 * widget that already exists.
 */
#include "windows/controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "windows/long_lines.h"
#include "windows/program_icon.h"
#include "windows/screen_fit.h"
#include "windows/twips.h"

TwipsLayout SetUpFixedWindow(QDialog* window, const char* name, const QString& title,
                             Qt::WindowFlags kind, int widthTwips, int heightTwips) {
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(title);
    window->setWindowIcon(ProgramIcon());
    // Asked for one by one, the title and the close button come without minimize and maximize.
    window->setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setModal(true);
    const TwipsLayout twips = TwipsLayout::ForDefaultFont();
    const QSize designed = twips.Size(widthTwips, heightTwips);
    window->setFixedSize(designed);
    KeepOnScreen(*window, designed);
    return twips;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Outside a dialog Qt makes buttons answer Space only; a focused button takes Enter too.
    button->setAutoDefault(true);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    // Under the default AutoText, a caption that looks like HTML would be drawn as rich text,
    // which has no access key.
    label->setTextFormat(Qt::PlainText);
    // The caption's access key moves the focus to buddy; without a buddy, an "&" is shown as it
    // stands.
    if (buddy) label->setBuddy(buddy);
    return label;
}

// Call it once the menus are in the bar and titled, as one added later gets no name. Entries
// without a menu are passed over.
void NameMenusForScreenReaders(QMenuBar& bar) {
    bar.setAccessibleName(QCoreApplication::translate("Controls", "Menu bar"));
    for (QAction* action : bar.actions()) {
        if (QMenu* menu = action->menu()) {
            QString title = menu->title();
            // Drops each "&" that isn't followed by another: "&File" becomes "File", and "Save &&
            // Exit" becomes "Save & Exit".
            title.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            menu->setAccessibleName(title);
        }
    }
}

// Call it after the box has its standard buttons: button() returns null for one that isn't there,
// and that caption is skipped. The English access letters all differ, so no combination of these
// buttons clashes.
void GiveAccessKeys(QMessageBox& box) {
    // QT_TRANSLATE_NOOP only marks a caption for the translation tools; translate() looks it up
    // below, and its "Controls" context has to match.
    const struct {
        QMessageBox::StandardButton Button;
        const char* Caption;
    } captions[] = {
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("Controls", "&OK")},
        {QMessageBox::Save, QT_TRANSLATE_NOOP("Controls", "&Save")},
        {QMessageBox::Discard, QT_TRANSLATE_NOOP("Controls", "&Discard")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("Controls", "&Cancel")},
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("Controls", "&Yes")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("Controls", "&No")},
    };
    for (const auto& caption : captions) {
        if (QAbstractButton* button = box.button(caption.Button))
            button->setText(QCoreApplication::translate("Controls", caption.Caption));
    }
}

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect geometry,
                            const QString& accessibleName) {
    return SetUpTextBox(new QPlainTextEdit(parent), name, geometry, accessibleName);
}

QPlainTextEdit* SetUpTextBox(QPlainTextEdit* box, const char* name, QRect geometry,
                             const QString& accessibleName) {
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    // With the bar always there, the text width stays the same when the text outgrows the box, so
    // lines don't wrap anew.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab; pasted text keeps its tabs.
    box->setTabChangesFocus(true);
    box->setAccessibleName(accessibleName);
    KeepLongLinesLaidOut(*box);
    return box;
}
