#include "windows/text_box.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString TextBoxText(const QPlainTextEdit& box) {
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
