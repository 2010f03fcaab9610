#include "windows/long_line_text_box.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "windows/long_lines.h"

namespace {

// Qt's word moves stop at the end of a paragraph and again at the start of the next, so at a
// chunk break they would stop where on one line they don't: a move back from a chunk's start
// that only crossed the break, or a move on that ended just before one.
bool StoppedAtChunkBreak(const QTextDocument& document, int from, int to) {
    if (to < from) {
        const QTextBlock block = document.findBlock(from);
        return to == from - 1 && block.position() == from && StartsAfterChunkBreak(block);
    }
    if (to > from) {
        const QTextBlock block = document.findBlock(to);
        const QTextBlock next = block.next();
        return to == block.position() + block.length() - 1 && next.isValid() &&
               StartsAfterChunkBreak(next);
    }
    return false;
}

// Whether a move from from to to only stepped over a chunk break that stands for nothing.
bool CrossedSplit(const QTextDocument& document, int from, int to) {
    if (to != from + 1 && to != from - 1) return false;
    const QTextBlock block = document.findBlock(std::max(from, to));
    return block.position() == std::max(from, to) && ChunkBreakBefore(block) == ChunkBreak::Nothing;
}

bool IsCharacterMove(const QKeyEvent& event) {
    return event.matches(QKeySequence::MoveToPreviousChar) ||
           event.matches(QKeySequence::MoveToNextChar) ||
           event.matches(QKeySequence::SelectPreviousChar) ||
           event.matches(QKeySequence::SelectNextChar);
}

bool IsWordMove(const QKeyEvent& event) {
    return event.matches(QKeySequence::MoveToPreviousWord) ||
           event.matches(QKeySequence::MoveToNextWord) ||
           event.matches(QKeySequence::SelectPreviousWord) ||
           event.matches(QKeySequence::SelectNextWord);
}

}  // namespace

LongLineTextBox::LongLineTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void LongLineTextBox::keyPressEvent(QKeyEvent* event) {
    // QPlainTextEdit gives a new paragraph the format of the one it breaks, which in a chunk
    // would make the typed break read back as a space.
    if (event->matches(QKeySequence::InsertParagraphSeparator) && !isReadOnly()) {
        QTextCursor cursor = textCursor();
        InsertText(cursor, QStringLiteral("\n"));
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    const bool deletesBack = event->matches(QKeySequence::DeleteStartOfWord);
    if ((deletesBack || event->matches(QKeySequence::DeleteEndOfWord)) && !isReadOnly() &&
        !textCursor().hasSelection()) {
        const QTextCursor::MoveOperation move =
            deletesBack ? QTextCursor::PreviousWord : QTextCursor::NextWord;
        QTextCursor cursor = textCursor();
        const int from = cursor.position();
        cursor.beginEditBlock();
        cursor.movePosition(move, QTextCursor::KeepAnchor);
        if (StoppedAtChunkBreak(*document(), from, cursor.position()))
            cursor.movePosition(move, QTextCursor::KeepAnchor);
        const BreakKept kept = NoteBreakAt(*document(), cursor.selectionStart());
        cursor.removeSelectedText();
        RestoreBreak(*document(), kept);
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    // Backspace at the start of a chunk after a break that stands for nothing, or Delete at the
    // end of the chunk before it, would take out the break alone: they take the character
    // beyond it.
    if (!isReadOnly() && !textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        const bool backspace = event->key() == Qt::Key_Backspace &&
                               (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
        // Chunks emptied by editing may stand side by side: over every break of them.
        if (backspace) {
            while (cursor.atBlockStart() && ChunkBreakBefore(cursor.block()) == ChunkBreak::Nothing)
                cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (event->matches(QKeySequence::Delete)) {
            while (cursor.atBlockEnd() &&
                   ChunkBreakBefore(cursor.block().next()) == ChunkBreak::Nothing)
                cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    if (!isReadOnly() && RemoveOrTypeOver(*event)) {
        event->accept();
        return;
    }
    int from = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    // Moved again by Qt itself, so that the selection goes to the X11 primary selection as usual.
    int to = textCursor().position();
    if (IsWordMove(*event) && StoppedAtChunkBreak(*document(), from, to))
        QPlainTextEdit::keyPressEvent(event);
    while (IsCharacterMove(*event) && CrossedSplit(*document(), from, to)) {
        from = to;
        QPlainTextEdit::keyPressEvent(event);
        to = textCursor().position();
    }
    if (!isReadOnly()) CutGrownParagraph(textCursor());
}

bool LongLineTextBox::RemoveOrTypeOver(const QKeyEvent& event) {
    QTextCursor cursor = textCursor();
    const bool typed =
        !event.text().isEmpty() && event.text().front().isPrint() &&
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
    // Typed into a paragraph as long as a cut line, so that the cut goes in the same edit.
    if (typed && !cursor.hasSelection() && IsFullParagraph(cursor.block())) {
        InsertText(cursor, event.text());
        setTextCursor(cursor);
        ensureCursorVisible();
        return true;
    }
    if (cursor.hasSelection()) {
        if (typed) {
            InsertText(cursor, event.text());
        } else if (event.matches(QKeySequence::Cut)) {
            CutToClipboard();
            return true;
        } else if (event.key() == Qt::Key_Backspace || event.matches(QKeySequence::Delete)) {
            InsertText(cursor, QString());
        } else {
            return false;
        }
        setTextCursor(cursor);
        ensureCursorVisible();
        return true;
    }
    // Only where a paragraph break goes: inside a paragraph Qt's own keys are as good.
    const bool backspace = event.key() == Qt::Key_Backspace &&
                           (event.modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (backspace && cursor.atBlockStart() && cursor.position() > 0) {
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    } else if (event.matches(QKeySequence::Delete) && cursor.atBlockEnd() &&
               cursor.block().next().isValid()) {
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    } else {
        return false;
    }
    InsertText(cursor, QString());
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void LongLineTextBox::inputMethodEvent(QInputMethodEvent* event) {
    // An input method's text with a line break would go in through Qt, which gives every
    // paragraph it starts the format of the one it breaks: inside a chunk, a chunk break. A plain
    // commit, the usual way such text comes, goes in as a paste does.
    const QString& text = event->commitString();
    const bool breaks = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
    });
    if (breaks && !isReadOnly() && event->preeditString().isEmpty() &&
        event->replacementLength() == 0 && event->attributes().isEmpty()) {
        QTextCursor cursor = textCursor();
        InsertText(cursor, text);
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
    CutGrownParagraph(textCursor());
}

void LongLineTextBox::CutToClipboard() {
    if (!textCursor().hasSelection()) return;
    copy();
    if (isReadOnly()) return;
    QTextCursor cursor = textCursor();
    InsertText(cursor, QString());
    setTextCursor(cursor);
}

QMimeData* LongLineTextBox::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(TextBetween(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
}

void LongLineTextBox::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    InsertText(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LongLineTextBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    if (!menu) return;
    // Cut and Delete remove through the inserter, as the keys do, so that the chunk breaks stay
    // right; Qt names the entries of its menu.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-cut")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, &LongLineTextBox::CutToClipboard);
        } else if (action->objectName() == QLatin1String("edit-delete")) {
            action->disconnect(SIGNAL(triggered(bool)));
            connect(action, &QAction::triggered, this, [this] {
                QTextCursor cursor = textCursor();
                InsertText(cursor, QString());
                setTextCursor(cursor);
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LongLineTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    doubleClicked_.start();
    doubleClickedAt_ = event->position().toPoint();
}

void LongLineTextBox::mousePressEvent(QMouseEvent* event) {
    const bool tripleClick = event->button() == Qt::LeftButton && doubleClicked_.isValid() &&
                             doubleClicked_.elapsed() < QApplication::doubleClickInterval() &&
                             (event->position().toPoint() - doubleClickedAt_).manhattanLength() <
                                 QApplication::startDragDistance();
    doubleClicked_.invalidate();
    QPlainTextEdit::mousePressEvent(event);
    if (!tripleClick) return;
    // Qt selected the paragraph under the pointer, a chunk: widened to the line's chunks, with
    // the break after the line as Qt takes it.
    QTextCursor cursor = textCursor();
    QTextBlock first = document()->findBlock(cursor.selectionStart());
    while (StartsAfterChunkBreak(first) && first.previous().isValid())
        first = first.previous();
    QTextBlock last = document()->findBlock(cursor.selectionStart());
    while (last.next().isValid() && StartsAfterChunkBreak(last.next()))
        last = last.next();
    if (first == last) return;
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    if (last.next().isValid())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void LongLineTextBox::mouseMoveEvent(QMouseEvent* event) {
    const SelectionBreak noted = NoteBreakBeforeSelection(textCursor());
    QPlainTextEdit::mouseMoveEvent(event);
    RestoreBreakAfterQtEdit(*document(), noted);
}

void LongLineTextBox::dropEvent(QDropEvent* event) {
    const SelectionBreak noted = NoteBreakBeforeSelection(textCursor());
    QPlainTextEdit::dropEvent(event);
    RestoreBreakAfterQtEdit(*document(), noted);
}
