#include "windows/long_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace {

// A blink on a paragraph costs about 150 ns a character without the kept layout (a line of 1 MB
// stalled 140-180 ms at every blink, measured with bench/window_responsiveness.sh), so below this
// it stays under a frame; keeping the layout costs some 40 bytes a character (a 10 MB line), which
// shorter paragraphs, however many, would pay for nothing.
constexpr int kLongParagraphCharacters = 100'000;

void KeepLaidOut(QTextDocument& document, int from, int to) {
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() >= kLongParagraphCharacters) block.layout()->setCacheEnabled(true);
    }
}

constexpr const char* kChunkCharactersName = "glyphixChunkCharacters";

// The characters that QTextCursor::insertText makes a paragraph break of.
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}

qsizetype LongLine(LineChunking chunking) {
    return 2 * qsizetype{std::max(chunking.ChunkCharacters, 1)};
}

// Inserts line, which holds no line break, with a chunk break in place of each space that
// ChunkBreaks picks.
void InsertLine(QTextCursor& cursor, QStringView line, const QTextBlockFormat& continuation,
                LineChunking chunking) {
    qsizetype start = 0;
    for (const qsizetype at : ChunkBreaks(line, chunking)) {
        if (at > start) cursor.insertText(line.mid(start, at - start).toString());
        cursor.insertBlock(continuation);
        start = at + 1;
    }
    if (start < line.size()) cursor.insertText(line.mid(start).toString());
}

}  // namespace

bool StartsAfterChunkBreak(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kChunkBreakProperty);
}

std::vector<qsizetype> ChunkBreaks(QStringView line, LineChunking chunking) {
    std::vector<qsizetype> breaks;
    const qsizetype chunk = std::max(chunking.ChunkCharacters, 1);
    qsizetype start = 0;
    while (line.size() - start > LongLine(chunking)) {
        // The last space in the second half of the chunk; only so far back, so that a line
        // without spaces costs one look at each character.
        const qsizetype half = start + chunk / 2;
        qsizetype at = line.mid(half, start + chunk - half + 1).lastIndexOf(u' ');
        at = at >= 0 ? half + at : line.indexOf(u' ', start + chunk);
        if (at < 0) break;
        breaks.push_back(at);
        start = at + 1;
    }
    return breaks;
}

void InsertText(QTextCursor& cursor, const QString& text) {
    const LineChunking chunking = LineChunkingOf(*cursor.document());
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // A paragraph break typed into a chunk starts a paragraph of its own, not a chunk.
    QTextBlockFormat paragraph = cursor.blockFormat();
    paragraph.clearProperty(kChunkBreakProperty);
    QTextBlockFormat continuation = paragraph;
    continuation.setProperty(kChunkBreakProperty, true);

    // Runs of short lines go to insertText whole, which is much faster than a call a line; it
    // copies the format of the paragraph it breaks, so the first line, which may be in a chunk,
    // and every long line, which ends in one, get their following break from here.
    const QStringView all(text);
    qsizetype run = 0;
    qsizetype line = 0;
    for (qsizetype at = 0; at <= all.size(); ++at) {
        if (at < all.size() && !IsLineBreak(all[at])) continue;
        qsizetype next = at + 1;
        if (next < all.size() && all[at] == u'\r' && all[next] == u'\n') ++next;
        if (line == 0 || at - line > LongLine(chunking)) {
            if (line > run) cursor.insertText(all.mid(run, line - run).toString());
            InsertLine(cursor, all.mid(line, at - line), continuation, chunking);
            if (at < all.size()) cursor.insertBlock(paragraph);
            run = next;
        }
        line = next;
        at = next - 1;
    }
    if (run < all.size()) cursor.insertText(all.mid(run).toString());
    cursor.endEditBlock();
}

void SetBoxText(QPlainTextEdit& box, const QString& text) {
    QTextDocument* document = box.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    InsertText(all, text);
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    all.movePosition(QTextCursor::Start);
    box.setTextCursor(all);
}

void SetLineChunking(QTextDocument& document, LineChunking chunking) {
    document.setProperty(kChunkCharactersName, chunking.ChunkCharacters);
}

LineChunking LineChunkingOf(const QTextDocument& document) {
    LineChunking chunking;
    bool set = false;
    const int characters = document.property(kChunkCharactersName).toInt(&set);
    if (set && characters > 0) chunking.ChunkCharacters = characters;
    return chunking;
}

QString TextBetween(const QTextDocument& document, int from, int to) {
    QString text;
    text.reserve(std::max(to - from, 0));
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int position = block.position();
        // The break that ends the block before this one.
        if (position > from) text += StartsAfterChunkBreak(block) ? u' ' : u'\n';
        const int start = std::max(from - position, 0);
        const int end = std::min(to - position, block.length() - 1);
        if (end > start) text += QStringView(block.text()).mid(start, end - start);
    }
    // Shift+Enter breaks a line inside a paragraph with U+2028; it means a new line all the same,
    // and no key could match it, since the 8-bit character set has no such character.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QString DocumentText(const QTextDocument& document) {
    return TextBetween(document, 0, document.characterCount() - 1);
}

void KeepLongLinesLaidOut(QPlainTextEdit& box) {
    QTextDocument* document = box.document();
    QObject::connect(document, &QTextDocument::contentsChange, &box,
                     [document](int from, int /*removed*/, int added) {
                         KeepLaidOut(*document, from, from + added);
                     });
    KeepLaidOut(*document, 0, document->characterCount());
}
