#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class QDialog;
class QLabel;
class QMenuBar;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TwipsLayout;

// Every window but the main one: a fixed border of widthTwips by heightTwips with a close
// button only, neither minimize nor maximize, modal, with the program's icon. kind is the window
// type (Qt::Dialog or Qt::Window) with any hints of its own. Returns the layout for the
// application's default font, on which the window's controls are placed.
TwipsLayout SetUpFixedWindow(QDialog* window, const char* name, const QString& title,
                             Qt::WindowFlags kind, int widthTwips, int heightTwips);

// The controls of every window, made the same way everywhere: named for the tests and the
// accessibility tools, placed at a geometry of the window's TwipsLayout.

// A push button that clicks on Enter while it has the focus, as on the desktop the windows come
// from. It is never a window's default button unless the window makes it one.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry);

// A label that shows its caption as plain text. A buddy takes the focus for the label's access
// key and is announced under the label's caption by screen readers.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  QWidget* buddy = nullptr);

// Names the menu bar and each of its menus for screen readers, which Qt leaves unnamed: a menu
// by its title without the access key's mark.
void NameMenusForScreenReaders(QMenuBar& bar);

// Gives each standard button of the box an access key (Alt+S Save, Alt+D Discard, Alt+O OK...),
// which the platform's own captions leave out.
void GiveAccessKeys(QMessageBox& box);

// A multi-line text box with a vertical scroll bar, in which Tab moves on to the next control;
// accessibleName is what a screen reader announces for it.
QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect geometry,
                            const QString& accessibleName);
// The same for a box of a type of QPlainTextEdit's own, made by the caller.
QPlainTextEdit* SetUpTextBox(QPlainTextEdit* box, const char* name, QRect geometry,
                             const QString& accessibleName);
