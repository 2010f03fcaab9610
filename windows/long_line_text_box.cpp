#include "windows/long_line_text_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

#include "windows/long_lines.h"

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
    QPlainTextEdit::keyPressEvent(event);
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
