#include "windows/text_box.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

QString TextBoxText(const QPlainTextEdit& box) {
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // Shift+Enter breaks a line inside a paragraph with U+2028; it means a new line all the same,
    // and no key could match it, since the 8-bit character set has no such character.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void ReplaceAllText(QPlainTextEdit& box, const QString& text) {
    QTextCursor all(box.document());
    all.select(QTextCursor::Document);
    if (text.isEmpty()) {
        all.removeSelectedText();
    } else {
        all.insertText(text);
    }
    all.movePosition(QTextCursor::Start);
    box.setTextCursor(all);
}
