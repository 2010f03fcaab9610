/*
 * Runs Qt Test checks on two dialogs, on the help text one of them shows, and on the program's
 * icon and emblem images. Text tests work on the built string directly, while window tests create
 * a dialog on the spot, look up its children by object name and read their state, so renaming a
 * widget breaks its tests. Tests that send keys or check focus first call ShowActive, because key
 * and focus results depend on an active window. No fixture carries state from one test to the
 * next, but the clipboard is shared, so the tests that rely on it fill it first.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <memory>

#include "window_test_support.h"
#include "windows/frm_about.h"
#include "windows/frm_instructions.h"
#include "windows/instructions_text.h"
#include "windows/program_icon.h"

namespace {

// Used both to split the help text and to count its breaks. The text box reports line breaks as a
// single \n, so comparisons with it need a conversion first.
const QString kCrLf = QStringLiteral("\r\n");

// Cuts the text at blank lines, which are two breaks in a row. N separators give N + 1 blocks, so
// a separator too many shows up as an empty block instead of vanishing.
QStringList HelpBlocks() {
    return BuildInstructionsText().split(kCrLf + kCrLf);
}

}  // namespace

// Qt Test finds tests by slot name. A slot ending in _data is not a test itself: it fills the
// table for the slot with the same name without the suffix, which then runs once per row and reads
// its columns with QFETCH.
class HelpWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void HelpTextHasFourteenBlocksEndingWithoutLineBreak();
    void HelpTextSampleBlocksAreVerbatim_data();
    void HelpTextSampleBlocksAreVerbatim();
    void HelpTextEveryLineBreakIsCrLf();

    void InstructionsShowsHelpTextFromItsTop();
    void InstructionsKeyboardLeavesTextUnchanged_data();
    void InstructionsKeyboardLeavesTextUnchanged();
    void InstructionsTabMovesFocusOutOfText();
    void InstructionsKeyboardReadsTheWholeText();
    void InstructionsKeyboardSelectsAndCopies_data();
    void InstructionsKeyboardSelectsAndCopies();
    void InstructionsContextMenuAndDropsLeaveTextUnchanged();
    void InstructionsEscCloses_data();
    void InstructionsEscCloses();
    void InstructionsFixedWindowWithoutMaximize();

    void AboutLabelsAndTitleFont();
    void AboutEmblemIsTransparent34By35();
    void AboutKeysOnOkButton_data();
    void AboutKeysOnOkButton();
    void AboutTitleBarCloseStillCloses();
    void AboutReadsFromTopToBottomWithANamedEmblem();

    void BothWindowsOpenCentredOverTheirParent_data();
    void BothWindowsOpenCentredOverTheirParent();

    void ProgramIconHasEverySize();
    void ProgramEmblemSharpAtEveryDensity_data();
    void ProgramEmblemSharpAtEveryDensity();
};

void HelpWindowsTest::HelpTextHasFourteenBlocksEndingWithoutLineBreak() {
    const QString text = BuildInstructionsText();
    const QStringList blocks = HelpBlocks();
    // QCOMPARE leaves the test on failure, so this count also guards the fixed indexes used
    // further down.
    QCOMPARE(blocks.size(), 14);
    for (const QString& block : blocks)
        QVERIFY2(!block.isEmpty(), "no block is empty");
    // A single trailing break would stay attached to the last block and create no new one, so the
    // end of the text is checked on its own.
    QVERIFY(!text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')));
    QCOMPARE(blocks.last(), QStringLiteral("Well , that 's about it!"));
    // Only the four sample blocks break inside themselves.
    for (int index : {0, 1, 2, 4, 5, 6, 8, 10, 12, 13}) {
        // The missing indexes 3, 7, 9 and 11 are the sample blocks that
        // HelpTextSampleBlocksAreVerbatim checks. Inserting a block means shifting the numbers in
        // both tests.
        QVERIFY2(!blocks[index].contains(QLatin1Char('\n')), qPrintable(blocks[index]));
    }
    // Only these fragments are pinned; the remaining wording of the block can change without
    // failing here.
    QVERIFY(blocks[1].contains(QStringLiteral("Glyphix!")));
    QVERIFY(blocks[1].contains(QStringLiteral("eky")));
    QVERIFY(blocks[1].contains(QStringLiteral("any line ends, as Windows-1252 or as UTF-8")));
    QVERIFY(
        blocks[1].contains(QStringLiteral("outside Windows-1252 can't be read by a program that "
                                          "knows only that set, so save such a key as UTF-8")));
    // The header's paragraph stands apart from the one about writing keys.
    QCOMPARE(
        blocks[2],
        QStringLiteral("A key file starts with a header, and two fields should always be in it."));
    QVERIFY(blocks[5].contains(QStringLiteral("[comment=My Comments]")));
}

void HelpWindowsTest::HelpTextSampleBlocksAreVerbatim_data() {
    QTest::addColumn<int>("block");  // zero-based
    // A null entry stands for a line that must be there and hold some text but whose wording is
    // free. An entry that is empty but not null would be compared literally.
    QTest::addColumn<QStringList>("lines");
    // The header block starts with a line of prose; only its two header lines are fixed.
    QTest::newRow("header") << 3
                            << QStringList{QString(), QStringLiteral("[keyname=My Key]"),
                                           QStringLiteral("[version=1.0]")};
    QTest::newRow("pairs") << 7
                           << QStringList{QStringLiteral("a,%8f&"), QStringLiteral("b,J^u!"),
                                          QStringLiteral("c,JK(3")};
    QTest::newRow("ambiguous") << 9
                               << QStringList{QStringLiteral("a,&yu"), QStringLiteral("b,ui("),
                                              QStringLiteral("c,ui(")};
    QTest::newRow("order") << 11
                           << QStringList{QStringLiteral("elite,l33t"), QStringLiteral("e,3"),
                                          QStringLiteral("t,7")};
}

void HelpWindowsTest::HelpTextSampleBlocksAreVerbatim() {
    QFETCH(int, block);
    QFETCH(QStringList, lines);
    // value() gives an empty string for an index past the end, and splitting that yields one empty
    // line. A missing block therefore fails the size check below, 1 against 3, instead of indexing
    // out of range.
    const QStringList actual = HelpBlocks().value(block).split(kCrLf);
    QCOMPARE(actual.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // isNull() and not isEmpty() picks the free-wording case, matching how the rows are built.
        if (lines[i].isNull()) {
            QVERIFY(!actual[i].isEmpty());
        } else {
            QCOMPARE(actual[i], lines[i]);
        }
    }
}

void HelpWindowsTest::HelpTextEveryLineBreakIsCrLf() {
    const QString text = BuildInstructionsText();
    QString withoutCrLf = text;
    // With the proper pairs taken out, a leftover \r or \n is a lone one: "a\r\nb\nc" becomes
    // "ab\nc" and fails.
    withoutCrLf.remove(kCrLf);
    QVERIFY(!withoutCrLf.contains(QLatin1Char('\r')));
    QVERIFY(!withoutCrLf.contains(QLatin1Char('\n')));
    // 13 separators of two breaks, and two breaks inside each of the four sample blocks.
    QCOMPARE(text.count(kCrLf), 13 * 2 + 4 * 2);
}

void HelpWindowsTest::InstructionsShowsHelpTextFromItsTop() {
    QString expected = BuildInstructionsText();
    expected.replace(kCrLf, QStringLiteral("\n"));
    // Scrolled to the end the first time, the window shows the text from its top the next time.
    for (int opening = 0; opening < 2; ++opening) {
        // Built and destroyed within each pass, so the second opening is a new object. A scroll
        // position could reach it only through something kept outside the window.
        frmInstructions window;
        QVERIFY(ShowActive(window));
        auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), expected);
        QCOMPARE(text->textCursor().position(), 0);
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        // Focus starts on the button, not in the text box, so the keyboard tests that type into
        // the text set focus there themselves.
        QCOMPARE(QApplication::focusWidget(),
                 window.findChild<QPushButton*>(QStringLiteral("cmdThanks")));
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        window.close();
    }
}

void HelpWindowsTest::InstructionsKeyboardLeavesTextUnchanged_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Characters sent after the key itself; an empty string sends nothing more.
    QTest::addColumn<QString>("typed");
    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("letter") << int(Qt::Key_A) << none << QStringLiteral("x");
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QString();
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QString();
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << QString();
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << QString();
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::ControlModifier)
                            << QString();
}

void HelpWindowsTest::InstructionsKeyboardLeavesTextUnchanged() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    // Gives Ctrl+V something to paste. With an empty clipboard that row would pass whether or not
    // pasting was blocked.
    QApplication::clipboard()->setText(QStringLiteral("pasted over the help"));

    frmInstructions window;
    QVERIFY(ShowActive(window));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
    QVERIFY(text);
    const QString before = text->toPlainText();
    text->setFocus();
    // With everything selected, any key that reached the text box would replace or cut it all.
    text->selectAll();

    QTest::keyClick(text, Qt::Key(key), modifiers);
    if (!typed.isEmpty()) QTest::keyClicks(text, typed);

    QCOMPARE(text->toPlainText(), before);
    // A key the text box ignores is passed on to the dialog, where Enter can press a default
    // button. The window must stay open and the focus must stay put.
    QVERIFY(window.isVisible());
    QCOMPARE(QApplication::focusWidget(), text);
}

void HelpWindowsTest::InstructionsTabMovesFocusOutOfText() {
    frmInstructions window;
    QVERIFY(ShowActive(window));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
    auto* thanks = window.findChild<QPushButton*>(QStringLiteral("cmdThanks"));
    QVERIFY(text && thanks);
    const QString before = text->toPlainText();

    // The two widgets form a ring: Tab leads from the button to the text and from the text back to
    // the button. The comparison at the end shows that no tab character was typed on the way.
    QTest::keyClick(thanks, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), text);
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), thanks);
    // Returns to the text box so that Shift+Tab has something to leave.
    QTest::keyClick(thanks, Qt::Key_Tab);
    QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), thanks);
    QCOMPARE(text->toPlainText(), before);
}

void HelpWindowsTest::InstructionsKeyboardReadsTheWholeText() {
    frmInstructions window;
    QVERIFY(ShowActive(window));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
    QVERIFY(text);
    QScrollBar* scroll = text->verticalScrollBar();
    // Without room to scroll, the paging below would prove nothing.
    QVERIFY2(scroll->maximum() > 0, "the text is longer than the box");
    text->setFocus();

    QTest::keyClick(text, Qt::Key_Down);
    // The cursor itself has to move; a view that merely scrolled would leave the position at 0.
    QVERIFY(text->textCursor().position() > 0);
    // The limit of 50 ends the loop if Page Down stops making progress, so the comparison below
    // fails instead of the test hanging.
    for (int page = 0; page < 50 && scroll->value() < scroll->maximum(); ++page)
        QTest::keyClick(text, Qt::Key_PageDown);
    QCOMPARE(scroll->value(), scroll->maximum());

    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(text->textCursor().position(), 0);
    QCOMPARE(scroll->value(), 0);
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    // characterCount() includes the document's closing paragraph mark, so the last cursor position
    // is one less: "abc" counts 4 and ends at 3.
    QCOMPARE(text->textCursor().position(), text->document()->characterCount() - 1);
    QVERIFY(scroll->value() > 0);
    // cursorRect() is in viewport coordinates, so this shows that the view followed the cursor to
    // the end.
    QVERIFY(text->viewport()->rect().contains(text->cursorRect()));
    QVERIFY(window.isVisible());
}

void HelpWindowsTest::InstructionsKeyboardSelectsAndCopies_data() {
    QTest::addColumn<QKeySequence>("select");
    // These starts are cut from text with CR LF breaks but compared with text copied from the box,
    // so they should stay within the first line.
    QTest::addColumn<QString>("copied");  // the start of what Ctrl+C puts on the clipboard
    QTest::addColumn<int>("length");      // and its length; -1 for the whole text
    QTest::newRow("Shift+Right") << QKeySequence(Qt::SHIFT | Qt::Key_Right)
                                 << BuildInstructionsText().left(1) << 1;
    QTest::newRow("Ctrl+Shift+End") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End)
                                    << BuildInstructionsText().left(20) << -1;
    QTest::newRow("Ctrl+A") << QKeySequence(QKeySequence::SelectAll)
                            << BuildInstructionsText().left(20) << -1;
}

void HelpWindowsTest::InstructionsKeyboardSelectsAndCopies() {
    QFETCH(QKeySequence, select);
    QFETCH(QString, copied);
    QFETCH(int, length);
    // If copying did nothing, this text would still be on the clipboard and the checks below would
    // notice.
    QApplication::clipboard()->setText(QStringLiteral("held before"));
    frmInstructions window;
    QVERIFY(ShowActive(window));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
    QVERIFY(text);
    const QString before = text->toPlainText();
    text->setFocus();

    QTest::keySequence(text, select);
    QTest::keySequence(text, QKeySequence::Copy);

    const QString clipboard = QApplication::clipboard()->text();
    QVERIFY2(clipboard.startsWith(copied), qPrintable(clipboard.left(40)));
    // The whole-text length comes from the box, where a break is one character.
    // BuildInstructionsText() is longer by one for each of its breaks.
    QCOMPARE(clipboard.size(), length < 0 ? before.size() : length);
    QCOMPARE(text->toPlainText(), before);
}

void HelpWindowsTest::InstructionsContextMenuAndDropsLeaveTextUnchanged() {
    frmInstructions window;
    QVERIFY(ShowActive(window));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"));
    QVERIFY(text);
    const QString before = text->toPlainText();
    QVERIFY(text->isReadOnly());
    // With everything selected, Cut and Delete would be offered if the text could change.
    text->selectAll();

    // createStandardContextMenu() hands the menu to the caller, so it has to be deleted here.
    const std::unique_ptr<QMenu> menu(text->createStandardContextMenu());
    QStringList offered;
    for (const QAction* action : menu->actions()) {
        // Entries are identified by object name because their captions change with the language.
        // Disabled ones are skipped, since they cannot be used.
        if (action->isEnabled() && !action->isSeparator()) offered << action->objectName();
    }
    // Copying and selecting remain; nothing that edits is offered.
    QCOMPARE(offered, (QStringList{"edit-copy", "select-all"}));

    QMimeData mime;
    mime.setText(QStringLiteral("dropped over the help"));
    // Checks both the answer to the drop and its effect: DropOn must return false, and the text
    // must still match afterwards.
    QVERIFY(!DropOn(*text, mime, text->viewport()->rect().center()));
    QCOMPARE(text->toPlainText(), before);
}

void HelpWindowsTest::InstructionsEscCloses_data() {
    // Esc goes to the focused child first and reaches the dialog only if that child leaves it
    // unhandled, so both focus positions are tried.
    QTest::addColumn<QString>("focus");
    QTest::newRow("on Thanks") << QStringLiteral("cmdThanks");
    QTest::newRow("in the text") << QStringLiteral("txtInstructions");
}

void HelpWindowsTest::InstructionsEscCloses() {
    QFETCH(QString, focus);
    frmInstructions window;
    QVERIFY(ShowActive(window));
    auto* target = window.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QSignalSpy rejected(&window, &QDialog::rejected);

    QTest::keyClick(target, Qt::Key_Escape);

    // The signal shows that the dialog ended through reject(), exactly once, and was not merely
    // hidden.
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!window.isVisible());
}

void HelpWindowsTest::InstructionsFixedWindowWithoutMaximize() {
    // Put in place before the window is built, because the exact pixel sizes below are expected
    // under this font.
    const ScopedDefaultFont designFont(kDesignSizeFontPoints);
    frmInstructions window;
    QCOMPARE(FrameOf(window),
             (QStringList{"Instructions", "icon", "fixed size", "no minimize", "no maximize"}));
    // Equal minimum and maximum sizes are what keep the window from being resized; checking its
    // current size would not show that.
    QCOMPARE(window.minimumSize(), QSize(424, 354));
    QCOMPARE(window.maximumSize(), QSize(424, 354));
    auto* thanks = window.findChild<QPushButton*>(QStringLiteral("cmdThanks"));
    QVERIFY(thanks);
    QCOMPARE(thanks->text(), QStringLiteral("Thanks"));
    // A default button would be pressed by Enter from the text box, closing the window while
    // someone reads.
    QVERIFY(!thanks->isDefault());
}

void HelpWindowsTest::AboutLabelsAndTitleFont() {
    const ScopedDefaultFont designFont(kDesignSizeFontPoints);
    frmAbout window;
    QCOMPARE(FrameOf(window),
             (QStringList{"About", "icon", "fixed size", "no minimize", "no maximize"}));
    QCOMPARE(window.minimumSize(), QSize(376, 257));
    QCOMPARE(window.maximumSize(), QSize(376, 257));

    // Returns a marker such as "<missing lblTitle>" for an absent label, so a failed comparison
    // names the widget and no null pointer is followed.
    const auto label = [&](const char* name) {
        auto* found = window.findChild<QLabel*>(QString::fromLatin1(name));
        return found ? found->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    };
    QCOMPARE(label("lblVersion"), QStringLiteral("Version 0.6 ") + QChar(0x00DF));
    QCOMPARE(label("lblTitle"), QStringLiteral("Glyphix!"));
    QCOMPARE(label("lblDisclaimer"),
             QStringLiteral("Use of this program does not guarantee that data you encrypt cannot "
                            "be decoded by a third party."));
    // The wording of these two labels is free. The test for '<' rules out the marker that the
    // lambda returns for a missing label.
    QVERIFY(!label("lblAbout").isEmpty() && !label("lblAbout").startsWith(QLatin1Char('<')));
    QVERIFY(!label("lblThanks").isEmpty() && !label("lblThanks").startsWith(QLatin1Char('<')));
    // Used without a null check: the text comparisons above have already ended the test if this
    // label or lblTitle is missing.
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("lblDisclaimer"))->wordWrap());

    const QFont title = window.findChild<QLabel*>(QStringLiteral("lblTitle"))->font();
    // Read with pointSizeF() because pointSize() returns a whole number and would lose the half
    // point.
    QCOMPARE(title.pointSizeF(), 13.5);
    QCOMPARE(title.weight(), QFont::Normal);
    QVERIFY(!title.italic());

    auto* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("Okey-Dokey"));
}

void HelpWindowsTest::AboutEmblemIsTransparent34By35() {
    const ScopedDefaultFont designFont(kDesignSizeFontPoints);
    frmAbout window;
    auto* picture = window.findChild<QLabel*>(QStringLiteral("Picture1"));
    QVERIFY(picture);
    QCOMPARE(picture->frameShape(), QFrame::NoFrame);
    const QImage emblem = picture->pixmap().toImage();
    // QImage::size() counts device pixels, so this is the emblem at a pixel ratio of 1.
    QCOMPARE(emblem.size(), QSize(34, 35));
    QVERIFY(emblem.hasAlphaChannel());
    // The corners lie outside the drawing; the centre of a loop's band is painted.
    QCOMPARE(emblem.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(emblem.pixelColor(33, 34).alpha(), 0);
    QCOMPARE(emblem.pixelColor(11, 8).alpha(), 255);
}

void HelpWindowsTest::AboutKeysOnOkButton_data() {
    QTest::addColumn<int>("key");
    // Esc is the one row expected to leave the window open, unlike in the instructions window,
    // where it closes.
    QTest::addColumn<bool>("closes");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << true;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
}

void HelpWindowsTest::AboutKeysOnOkButton() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    frmAbout window;
    QVERIFY(ShowActive(window));
    auto* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QVERIFY(ok);
    // The button has focus as soon as the window opens, so Return, Enter and Space work without a
    // click or Tab first.
    QCOMPARE(QApplication::focusWidget(), ok);

    QTest::keyClick(ok, Qt::Key(key));

    QCOMPARE(!window.isVisible(), closes);
}

void HelpWindowsTest::AboutReadsFromTopToBottomWithANamedEmblem() {
    frmAbout window;
    QVERIFY(ShowActive(window));
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&window);
    QVERIFY(dialog);
    QStringList read;
    // Starts below zero so that a first child at the very top passes. The comparison allows equal
    // tops, so widgets may stand side by side.
    int previousTop = -1;
    for (int i = 0; i < dialog->childCount(); ++i) {
        QAccessibleInterface* child = dialog->child(i);
        read << child->object()->objectName() + QStringLiteral(": ") +
                    child->text(QAccessible::Name);
        // A screen reader meets the texts in the order the eye does.
        const int top = qobject_cast<QWidget*>(child->object())->geometry().top();
        QVERIFY2(top >= previousTop, qPrintable(read.last()));
        previousTop = top;
    }
    // Matches the six labels, the picture among them, and the one button that these tests look up
    // by name. A further child needs this count raised and a place in the reading order.
    QCOMPARE(read.size(), 7);
    QCOMPARE(read.first(), QStringLiteral("lblTitle: Glyphix!"));
    QCOMPARE(read[1], QStringLiteral("Picture1: Glyphix! emblem"));
    QCOMPARE(read.last(), QStringLiteral("cmdOK: Okey-Dokey"));
    // The focus still starts on the button.
    QCOMPARE(QApplication::focusWidget(), window.findChild<QPushButton*>(QStringLiteral("cmdOK")));
}

void HelpWindowsTest::AboutTitleBarCloseStillCloses() {
    frmAbout window;
    QVERIFY(ShowActive(window));
    // QDialog handles a close request by calling reject() and refuses it if the window is still
    // visible afterwards. Blocking Esc by making reject() do nothing would thus disable the title
    // bar button too; close() would then return false.
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
}

void HelpWindowsTest::BothWindowsOpenCentredOverTheirParent_data() {
    QTest::addColumn<bool>("about");
    QTest::newRow("About") << true;
    QTest::newRow("Instructions") << false;
}

void HelpWindowsTest::BothWindowsOpenCentredOverTheirParent() {
    QFETCH(bool, about);
    QWidget parent;
    // Off the screen's centre, so that centring on the screen would not pass for this.
    parent.setGeometry(40, 60, 700, 600);
    // Shown first because the frame around a window, which frameGeometry() includes, is known only
    // once the window is on screen.
    QVERIFY(ShowActive(parent));
    // Declared after parent, so it is destroyed first and leaves the parent's child list. In the
    // reverse order the parent would delete the dialog and this pointer would delete it again.
    std::unique_ptr<QDialog> window;
    if (about) {
        window = std::make_unique<frmAbout>(&parent);
    } else {
        window = std::make_unique<frmInstructions>(&parent);
    }
    window->show();
    const QPoint offset = window->frameGeometry().center() - parent.frameGeometry().center();
    // Whole-pixel centres can differ by rounding. The sum of both distances counts, so an offset
    // of 1,1 passes and 2,1 fails.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
}

void HelpWindowsTest::ProgramIconHasEverySize() {
    const QIcon icon = ProgramIcon();
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        const QSize size(side, side);
        // Checked separately because pixmap() would shrink a larger image to fit and so hide a
        // missing size.
        QVERIFY2(icon.availableSizes().contains(size), qPrintable(QString::number(side)));
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // Transparent outside the drawing; the top of the left loop is painted.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        // The sample point grows with the icon, in whole-number division: 5,4 at 16 pixels, 11,8
        // at 32 and 88,64 at 256.
        QCOMPARE(image.pixelColor(side * 11 / 32, side / 4).alpha(), 255);
    }
    // The two classic sizes keep their 16-colour palette.
    for (const int side : {16, 32}) {
        // Read straight from the resource, since a pixmap need not keep the palette. A missing
        // file gives a null image, whose format fails the next check.
        const QImage image(QStringLiteral(":/glyphix/icon-%1.png").arg(side));
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() <= 16);
    }
}

void HelpWindowsTest::ProgramEmblemSharpAtEveryDensity_data() {
    // layoutScale enlarges the emblem's logical size, while ratio sets how many device pixels go
    // into each logical one. The rows that name no image have their size and sample points
    // checked, but not their exact pixels.
    QTest::addColumn<double>("layoutScale");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("drawnFrom");  // the image shown pixel for pixel, or none
    QTest::newRow("1x") << 1.0 << 1.0 << QStringLiteral(":/glyphix/emblem.png");
    QTest::newRow("2x") << 1.0 << 2.0 << QStringLiteral(":/glyphix/emblem@2x.png");
    QTest::newRow("3x") << 1.0 << 3.0 << QStringLiteral(":/glyphix/emblem@3x.png");
    QTest::newRow("1.5x, from 2x") << 1.0 << 1.5 << QString();
    QTest::newRow("larger layout at 2x") << 1.25 << 2.0 << QString();
}

void HelpWindowsTest::ProgramEmblemSharpAtEveryDensity() {
    QFETCH(double, layoutScale);
    QFETCH(double, ratio);
    QFETCH(QString, drawnFrom);
    const QPixmap emblem = ProgramEmblem(layoutScale, ratio);
    // Rounded here and again after applying the ratio, and the order matters. At 1.25 and 2x, 34
    // by 35 becomes 43 by 44 and then 86 by 88; multiplying 34 by 2.5 in one go would give a width
    // of 85.
    const QSize logical(qRound(34 * layoutScale), qRound(35 * layoutScale));
    QCOMPARE(emblem.devicePixelRatio(), ratio);
    QCOMPARE(emblem.size(),
             QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    // Converting back must survive the rounding: at 1.5x the height is 52.5, rounded to 53, and 53
    // / 1.5 = 35.33 rounds to 35 again.
    QCOMPARE(emblem.deviceIndependentSize().toSize(), logical);
    // Images in different formats compare as unequal even when they look the same, so both sides
    // are brought to one format.
    const QImage image = emblem.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!drawnFrom.isEmpty()) {
        QImage expected = QImage(drawnFrom).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Evens out the pixel ratio so that only the pixels themselves can differ.
        expected.setDevicePixelRatio(image.devicePixelRatio());
        QCOMPARE(image, expected);
    }
    // Transparent corners, a painted loop band, at every size.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
    // Scales the point 11,8 of the 34 by 35 drawing to the actual size; at 86 by 88 it is 27,20.
    QCOMPARE(image.pixelColor(image.width() * 11 / 34, image.height() * 8 / 35).alpha(), 255);
}

// The .moc include after this line supplies the meta-object code for the Q_OBJECT class defined in
// this .cpp; without it the program does not link.
QTEST_MAIN(HelpWindowsTest)
#include "help_windows_test.moc"
