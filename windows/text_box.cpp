/*
 * Reading and replacing both work on the box's document, through the long-line helpers.
 */
#include "windows/text_box.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "windows/long_lines.h"

QString TextBoxText(const QPlainTextEdit& box) {
    return DocumentText(*box.document());
}

void ReplaceAllText(QPlainTextEdit& box, const QString& text) {
    QTextCursor all(box.document());
    all.select(QTextCursor::Document);
    InsertText(all, text);
    all.movePosition(QTextCursor::Start);
    // The box keeps its own cursor, so it must be handed this one.
    box.setTextCursor(all);
}
