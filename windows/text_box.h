#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a text box exactly as it holds it. QPlainTextEdit::toPlainText turns no-break
// spaces into plain spaces, which would change what a key matches and what is copied; here only
// the box's own paragraph breaks become line feeds.
QString TextBoxText(const QPlainTextEdit& box);
