#include "windows/long_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Below this a paragraph is laid out again faster than a blink notices, and keeping its glyphs
// would only cost memory: reasoned, not measured.
constexpr int kLongLineCharacters = 4096;

void KeepLaidOut(QTextDocument& document, int from, int to) {
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() >= kLongLineCharacters) block.layout()->setCacheEnabled(true);
    }
}

}  // namespace

void KeepLongLinesLaidOut(QPlainTextEdit& box) {
    QTextDocument* document = box.document();
    QObject::connect(document, &QTextDocument::contentsChange, &box,
                     [document](int from, int /*removed*/, int added) {
                         KeepLaidOut(*document, from, from + added);
                     });
    KeepLaidOut(*document, 0, document->characterCount());
}
