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
    // Nothing changes the help text: not the keyboard, the context menu or a drop. The keys are
    // still filtered, so that none reaches the box, not even to move its cursor.
    txtInstructions->setReadOnly(true);
    txtInstructions->setAcceptDrops(false);
    txtInstructions->installEventFilter(this);

    setTabOrder(cmdThanks, txtInstructions);
}

void frmInstructions::Load() {
    // setPlainText leaves the cursor at the start, so the text shows from its top.
    txtInstructions->setPlainText(BuildInstructionsText(keyFolder_));
}

bool frmInstructions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txtInstructions) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plainTab = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                                  (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
            // Tab reaches the focus chain and Esc the dialog; every other key is discarded.
            return !(plainTab || key->matches(QKeySequence::Cancel));
        }
        case QEvent::InputMethod:
            // Characters composed by an input method are typed characters too.
            return true;
        default:
            return QDialog::eventFilter(watched, event);
    }
}
