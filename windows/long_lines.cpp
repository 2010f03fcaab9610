#include "windows/long_lines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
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

// A place to split line near at, where no space is: the grapheme boundary at or after it, past
// start whatever the characters. Looked for from start, the previous cut, since a flag's pairs
// of regional indicators are told apart only from the start of their run.
qsizetype SplitNear(QStringView line, qsizetype start, qsizetype at) {
    const qsizetype from = start;
    const qsizetype to = std::min(line.size(), at + 32);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data() + from, to - from);
    finder.setPosition(at - from);
    if (!finder.isAtBoundary()) finder.toNextBoundary();
    qsizetype split = finder.position() < 0 ? at : from + finder.position();
    if (split <= start) split = at;
    if (split < line.size() && line[split].isLowSurrogate()) ++split;
    return split;
}

// Inserts line, which holds no line break, with a chunk break at each of its cuts.
void InsertLine(QTextCursor& cursor, QStringView line, const QTextBlockFormat& paragraph,
                LineChunking chunking) {
    QTextBlockFormat afterSpace = paragraph;
    afterSpace.setProperty(kChunkBreakProperty, static_cast<int>(ChunkBreak::Space));
    QTextBlockFormat afterSplit = paragraph;
    afterSplit.setProperty(kChunkBreakProperty, static_cast<int>(ChunkBreak::Nothing));
    qsizetype start = 0;
    for (const LineCut cut : ChunkBreaks(line, chunking)) {
        if (cut.At > start) cursor.insertText(line.mid(start, cut.At - start).toString());
        cursor.insertBlock(cut.AtSpace ? afterSpace : afterSplit);
        start = cut.AtSpace ? cut.At + 1 : cut.At;
    }
    if (start < line.size()) cursor.insertText(line.mid(start).toString());
}

// Cuts block, which text put in beside what it held may have made long, as a line is cut. The
// cuts go in from the end, so that the positions of those before them stay as they were.
void CutLongBlock(const QTextBlock& block, const QTextBlockFormat& paragraph,
                  LineChunking chunking) {
    if (block.length() - 1 <= LongLine(chunking)) return;
    QTextBlockFormat afterSpace = paragraph;
    afterSpace.setProperty(kChunkBreakProperty, static_cast<int>(ChunkBreak::Space));
    QTextBlockFormat afterSplit = paragraph;
    afterSplit.setProperty(kChunkBreakProperty, static_cast<int>(ChunkBreak::Nothing));
    const int position = block.position();
    std::vector<LineCut> cuts = ChunkBreaks(block.text(), chunking);
    std::reverse(cuts.begin(), cuts.end());
    QTextCursor cutting(block);
    for (const LineCut cut : cuts) {
        cutting.setPosition(position + static_cast<int>(cut.At));
        if (cut.AtSpace) cutting.deleteChar();
        cutting.insertBlock(cut.AtSpace ? afterSpace : afterSplit);
    }
}

// Whether a chunk break that stands for nothing was ever put in document, which only then has
// positions that differ from its text's. Its formats are few, and kept while it lives.
bool MayHoldSplits(const QTextDocument& document) {
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat& format) {
        return format.intProperty(kChunkBreakProperty) == static_cast<int>(ChunkBreak::Nothing);
    });
}

}  // namespace

ChunkBreak ChunkBreakBefore(const QTextBlock& block) {
    switch (block.blockFormat().intProperty(kChunkBreakProperty)) {
        case static_cast<int>(ChunkBreak::Space):
            return ChunkBreak::Space;
        case static_cast<int>(ChunkBreak::Nothing):
            return ChunkBreak::Nothing;
        default:
            return ChunkBreak::None;
    }
}

bool StartsAfterChunkBreak(const QTextBlock& block) {
    return ChunkBreakBefore(block) != ChunkBreak::None;
}

std::vector<LineCut> ChunkBreaks(QStringView line, LineChunking chunking) {
    std::vector<LineCut> cuts;
    const qsizetype chunk = std::max(chunking.ChunkCharacters, 1);
    qsizetype start = 0;
    while (line.size() - start > LongLine(chunking)) {
        // The last space in the second half of the chunk, else the first within a chunk's length
        // after it; only so far, so that a line without spaces costs one look at each character.
        const qsizetype half = start + chunk / 2;
        qsizetype at = line.mid(half, start + chunk - half + 1).lastIndexOf(u' ');
        if (at >= 0) {
            at += half;
        } else {
            at = line.mid(start + chunk + 1, chunk).indexOf(u' ');
            if (at >= 0) at += start + chunk + 1;
        }
        if (at >= 0) {
            cuts.push_back({at, true});
            start = at + 1;
        } else {
            start = SplitNear(line, start, start + chunk);
            cuts.push_back({start, false});
        }
    }
    return cuts;
}

void InsertText(QTextCursor& cursor, const QString& text) {
    const LineChunking chunking = LineChunkingOf(*cursor.document());
    cursor.beginEditBlock();
    if (cursor.hasSelection()) {
        const BreakKept kept = NoteBreakAt(*cursor.document(), cursor.selectionStart());
        cursor.removeSelectedText();
        RestoreBreak(*cursor.document(), kept);
    }
    // A paragraph break typed into a chunk starts a paragraph of its own, not a chunk.
    QTextBlockFormat paragraph = cursor.blockFormat();
    paragraph.clearProperty(kChunkBreakProperty);
    const int first = cursor.blockNumber();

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
            InsertLine(cursor, all.mid(line, at - line), paragraph, chunking);
            if (at < all.size()) cursor.insertBlock(paragraph);
            run = next;
        }
        line = next;
        at = next - 1;
    }
    if (run < all.size()) cursor.insertText(all.mid(run).toString());
    // The first and the last line joined what the paragraphs there held: many pastes of shorter
    // lines into one place would otherwise grow a paragraph without end.
    const int last = cursor.blockNumber();
    CutLongBlock(cursor.block(), paragraph, chunking);
    if (first != last)
        CutLongBlock(cursor.document()->findBlockByNumber(first), paragraph, chunking);
    cursor.endEditBlock();
}

BreakKept NoteBreakAt(const QTextDocument& document, int at) {
    if (at < 0 || at >= document.characterCount()) return {};
    return {at, ChunkBreakBefore(document.findBlock(at))};
}

void RestoreBreak(QTextDocument& document, BreakKept kept) {
    if (kept.At < 0 || kept.At >= document.characterCount()) return;
    const QTextBlock block = document.findBlock(kept.At);
    if (ChunkBreakBefore(block) == kept.Before) return;
    QTextBlockFormat format = block.blockFormat();
    if (kept.Before == ChunkBreak::None) {
        format.clearProperty(kChunkBreakProperty);
    } else {
        format.setProperty(kChunkBreakProperty, static_cast<int>(kept.Before));
    }
    QTextCursor(block).setBlockFormat(format);
}

SelectionBreak NoteBreakBeforeSelection(const QTextCursor& selection) {
    QTextDocument* const document = selection.document();
    if (document == nullptr || !selection.hasSelection()) return {};
    const int start = selection.selectionStart();
    SelectionBreak noted{QTextCursor(document), ChunkBreakBefore(document->findBlock(start)),
                         document->revision()};
    noted.Place.setPosition(start);
    // Text dropped right there goes in after the break, which stays where it was.
    noted.Place.setKeepPositionOnInsert(true);
    return noted;
}

void RestoreBreakAfterQtEdit(QTextDocument& document, const SelectionBreak& noted) {
    if (noted.Place.isNull() || noted.Place.document() != &document ||
        document.revision() == noted.Revision) {
        return;
    }
    const int at = noted.Place.position();
    if (document.findBlock(at).position() != at) return;
    QTextCursor joined(&document);
    joined.joinPreviousEditBlock();
    RestoreBreak(document, BreakKept{at, noted.Before});
    joined.endEditBlock();
}

bool IsFullParagraph(const QTextBlock& block) {
    return block.length() - 1 >= LongLine(LineChunkingOf(*block.document()));
}

void CutGrownParagraph(const QTextCursor& cursor) {
    const QTextBlock block = cursor.block();
    const LineChunking chunking = LineChunkingOf(*cursor.document());
    if (block.length() - 1 <= LongLine(chunking)) return;
    QTextBlockFormat paragraph = block.blockFormat();
    paragraph.clearProperty(kChunkBreakProperty);
    QTextCursor editing(block);
    editing.beginEditBlock();
    CutLongBlock(block, paragraph, chunking);
    editing.endEditBlock();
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
        if (position > from) {
            switch (ChunkBreakBefore(block)) {
                case ChunkBreak::None:
                    text += u'\n';
                    break;
                case ChunkBreak::Space:
                    text += u' ';
                    break;
                case ChunkBreak::Nothing:
                    break;
            }
        }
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

int DocumentPosition(const QTextDocument& document, qsizetype textPosition) {
    const int end = document.characterCount() - 1;
    if (!MayHoldSplits(document))
        return static_cast<int>(std::clamp<qsizetype>(textPosition, 0, end));
    qsizetype read = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const qsizetype inBlock = block.length() - 1;
        if (textPosition <= read + inBlock)
            return block.position() + static_cast<int>(std::max<qsizetype>(textPosition - read, 0));
        const QTextBlock next = block.next();
        read += inBlock;
        if (!next.isValid() || ChunkBreakBefore(next) != ChunkBreak::Nothing) ++read;
    }
    return end;
}

void KeepLongLinesLaidOut(QPlainTextEdit& box) {
    QTextDocument* document = box.document();
    QObject::connect(document, &QTextDocument::contentsChange, &box,
                     [document](int from, int /*removed*/, int added) {
                         KeepLaidOut(*document, from, from + added);
                     });
    KeepLaidOut(*document, 0, document->characterCount());
}
