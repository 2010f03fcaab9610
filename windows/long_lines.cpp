#include "windows/long_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A blink on a paragraph costs about 150 ns a character without the kept layout (a line of 1 MB
// stalled 140-180 ms at every blink, measured with bench/window_responsiveness.sh), so below this
// it stays under a frame; keeping the layout costs some 40 bytes a character (a 10 MB line), which
// shorter paragraphs, however many, would pay for nothing.
constexpr int kLongLineCharacters = 100'000;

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
