#pragma once

#include <QString>
#include <QStringView>
#include <QTextFormat>
#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// A text box lays out a whole paragraph again on every change to it, some 150 ns a character
// (bench/window_responsiveness.sh: 160 ms a keystroke on a line of 1 MB, seconds on 10 MB), and
// shows only the paragraphs in view. So a long line is held in the box as several paragraphs,
// its chunks, each cut at one of the line's spaces: the space itself becomes the paragraph break,
// marked as a chunk break, and every reading of the text turns that break back into the space.
// Positions in the box and in the text stay the same, the cursor crosses a chunk break as it
// crosses the space, and Backspace or Delete there removes the space, joining two chunks. On
// screen a chunk break is a wrap at a space that comes a little early.
struct LineChunking {
    // About this many characters a chunk (the break is at the last space before it, or the first
    // after), so one keystroke lays out some 2 ms of text. Lines up to twice as long stay whole.
    int ChunkCharacters = 16'384;
};

// The block format property that marks a block as the continuation of the line before it,
// after a chunk break that stands for a space.
inline constexpr int kChunkBreakProperty = QTextFormat::UserProperty + 0x3201;

// Whether block continues the line of the block before it, after a chunk break.
bool StartsAfterChunkBreak(const QTextBlock& block);

// Where the line (text without any line break) is cut: the positions of the spaces that become
// chunk breaks, in order. A line with no space where one is needed is left longer.
std::vector<qsizetype> ChunkBreaks(QStringView line, LineChunking chunking = {});

// Inserts text at cursor in place of its selection, as one edit, with its long lines cut into
// chunks as the document's LineChunkingOf says. Line breaks are taken as QTextCursor::insertText
// takes them ("\r\n", "\r", "\n" and U+2029 each make one), but never as chunk breaks, whatever
// paragraph the cursor is in.
void InsertText(QTextCursor& cursor, const QString& text);

// Puts text in box in place of all it held, its long lines in chunks, with no undo history (as
// QPlainTextEdit::setPlainText does) and the cursor at the start.
void SetBoxText(QPlainTextEdit& box, const QString& text);

// How the text put in document is cut: by default LineChunking's; tests make chunks small.
void SetLineChunking(QTextDocument& document, LineChunking chunking);
LineChunking LineChunkingOf(const QTextDocument& document);

// The text of document between two positions, exactly as typed: chunk breaks as the spaces they
// stand for, paragraph breaks and line separators (Shift+Enter) as line feeds.
QString TextBetween(const QTextDocument& document, int from, int to);
// The whole text of document, the same way.
QString DocumentText(const QTextDocument& document);

// Keeps the layout of every long paragraph of box's text, so that a blinking cursor or a repaint
// doesn't work through the whole paragraph again. QTextLayout otherwise drops what it worked out
// about a paragraph once it has laid it out, and finding the cursor's place on the screen then
// takes the character properties and script runs of the whole paragraph: on a paragraph of 10 MB,
// a second at every blink. Lines cut into chunks never need it; a long line without spaces does.
void KeepLongLinesLaidOut(QPlainTextEdit& box);
