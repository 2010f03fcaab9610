#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a text box exactly as it holds it. QPlainTextEdit::toPlainText turns no-break
// spaces into plain spaces, which would change what a key matches and what is copied; here only
// the box's own paragraph and line breaks (Enter and Shift+Enter) become line feeds, and the
// breaks between the chunks of a long line the spaces they stand for (windows/long_lines.h).
QString TextBoxText(const QPlainTextEdit& box);

// Replaces the whole text of box with text as one edit, so that Ctrl+Z brings back what it held
// (QPlainTextEdit::setPlainText and clear forget the undo history), its long lines in chunks. The
// cursor ends at the start.
void ReplaceAllText(QPlainTextEdit& box, const QString& text);
