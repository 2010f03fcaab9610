#include "windows/frm_instructions.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

#include "windows/controls.h"
#include "windows/instructions_text.h"
#include "windows/twips.h"

frmInstructions::frmInstructions(QWidget* parent, QString keyFolder)
    : QDialog(parent), keyFolder_(std::move(keyFolder)) {
    // A top-level window rather than a dialog, so that it shows in the taskbar. It opens centred
    // over its parent.
    const TwipsLayout twips =
        SetUpFixedWindow(this, "frmInstructions", tr("Instructions"), Qt::Window, 6360, 5310);

    CreateControls(twips);
    // Esc rejects the dialog, which is what Thanks does: it is the cancel button.
    connect(cmdThanks, &QPushButton::clicked, this, &QDialog::reject);
    Load();
    cmdThanks->setFocus();
}

void frmInstructions::CreateControls(const TwipsLayout& twips) {
    // No default button: Enter clicks Thanks only while it has the focus, as any button.
    cmdThanks = MakeButton(this, "cmdThanks", tr("Thanks"), twips.Rect(4440, 4860, 1875, 375));
    cmdThanks->setDefault(false);

    txtInstructions =
        MakeTextBox(this, "txtInstructions", twips.Rect(60, 60, 6255, 4695), tr("Instructions"));
    txtInstructions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInstructions->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Nothing changes the help text: not the keyboard, the context menu or a drop. The keyboard
    // still reads it: it moves through the text, selects and copies, and every other key is
    // filtered out before it reaches the box.
    txtInstructions->setReadOnly(true);
    txtInstructions->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                             Qt::TextSelectableByKeyboard);
    txtInstructions->setAcceptDrops(false);
    txtInstructions->installEventFilter(this);

    setTabOrder(cmdThanks, txtInstructions);
}

void frmInstructions::Load() {
    // setPlainText leaves the cursor at the start, so the text shows from its top.
    txtInstructions->setPlainText(BuildInstructionsText(keyFolder_));
}

namespace {

// The keys that move through the text, select it or copy it: the text box can't change the help
// text, so these harm nothing and let a reader reach all of it without a mouse.
bool ReadsText(const QKeyEvent& key) {
    static constexpr QKeySequence::StandardKey kReading[] = {
        QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToNextLine,
        QKeySequence::MoveToPreviousLine,
        QKeySequence::MoveToNextPage,
        QKeySequence::MoveToPreviousPage,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectNextLine,
        QKeySequence::SelectPreviousLine,
        QKeySequence::SelectNextPage,
        QKeySequence::SelectPreviousPage,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::SelectAll,
        QKeySequence::Copy,
    };
    for (const QKeySequence::StandardKey reading : kReading) {
        if (key.matches(reading)) return true;
    }
    // The context menu key opens the menu of Copy and Select All.
    return key.key() == Qt::Key_Menu;
}

}  // namespace

bool frmInstructions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txtInstructions) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plainTab = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                                  (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
            // Tab reaches the focus chain, Esc the dialog and the reading keys the text box;
            // every other key is discarded.
            return !(plainTab || key->matches(QKeySequence::Cancel) || ReadsText(*key));
        }
        case QEvent::InputMethod:
            // Characters composed by an input method are typed characters too.
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}
