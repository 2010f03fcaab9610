#pragma once

#include <QString>
#include <QStringView>
#include <QTextCursor>
#include <QTextFormat>
#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

// A text box lays out a whole paragraph again on every change to it, some 150 ns a character
// (bench/window_responsiveness.sh: 160 ms a keystroke on a line of 1 MB, seconds on 10 MB), and
// shows only the paragraphs in view. So a long line is held in the box as several paragraphs,
// its chunks, marked in their block format as chunk breaks, which every reading of the text takes
// out again. A chunk break is put at one of the line's spaces where there is one near: the space
// itself becomes the paragraph break and reads back as the space, so positions in the box and in
// the text stay the same, the cursor crosses the break as it crosses the space, and Backspace or
// Delete there removes the space. A line without spaces there (a key that codes the space, a
// script written without them) is split between two characters by a break that stands for
// nothing, which the box's keys step over. On screen a chunk break is a wrap that comes a little
// early.
struct LineChunking {
    // About this many characters a chunk, so one keystroke lays out some 2 ms of text (at
    // 150 ns a character, measured with bench/window_responsiveness.sh). Lines up to twice as
    // long stay whole.
    int ChunkCharacters = 16'384;
};

// The block format property of a block that continues the line of the block before it: what the
// chunk break before it stands for.
inline constexpr int kChunkBreakProperty = QTextFormat::UserProperty + 0x3201;
enum class ChunkBreak { None = 0, Space = 1, Nothing = 2 };
ChunkBreak ChunkBreakBefore(const QTextBlock& block);
// Whether block continues the line of the block before it, after a chunk break of either kind.
bool StartsAfterChunkBreak(const QTextBlock& block);

// Where a line is cut: at the space at At, which the break replaces, or before the character at
// At, between two characters (never inside one, nor inside a grapheme cluster).
struct LineCut {
    qsizetype At;
    bool AtSpace;
};
// Where the line (text without any line break) is cut, in order.
std::vector<LineCut> ChunkBreaks(QStringView line, LineChunking chunking = {});

// Inserts text at cursor in place of its selection, as one edit, with its long lines cut into
// chunks as the document's LineChunkingOf says. Line breaks are taken as QTextCursor::insertText
// takes them ("\r\n", "\r", "\n" and U+2029 each make one), but never as chunk breaks, whatever
// paragraph the cursor is in.
void InsertText(QTextCursor& cursor, const QString& text);

// Qt, removing text that starts where a paragraph starts and ends past it, gives what is left
// the format of the last paragraph it reached instead of the first one's, and so the chunk
// break before it. A removal from at on is to leave the paragraph holding at with the break it
// had: noted before the edit, put back after it, inside the edit block that holds both.
// InsertText does it for what it replaces.
struct BreakKept {
    int At = -1;
    ChunkBreak Before = ChunkBreak::None;
};
BreakKept NoteBreakAt(const QTextDocument& document, int at);
void RestoreBreak(QTextDocument& document, BreakKept kept);

// The same around an edit that Qt makes on its own and that may remove the selection: a drag
// that moves it removes it when the drag ends, or, dropped in the same box, before the text goes
// in where it was dropped, which moves the place of the break. Noted before the edit, the break
// is followed through it, and put back after it as part of its undo step when the edit changed
// the document.
struct SelectionBreak {
    QTextCursor Place;
    ChunkBreak Before = ChunkBreak::None;
    int Revision = 0;
};
SelectionBreak NoteBreakBeforeSelection(const QTextCursor& selection);
void RestoreBreakAfterQtEdit(QTextDocument& document, const SelectionBreak& noted);

// Whether block is as long as a line that is cut into chunks, so that a character more must cut it.
bool IsFullParagraph(const QTextBlock& block);

// Cuts the paragraph cursor is in as a line is cut, when typing or joining chunks has made it
// longer than twice the chunk length, as an edit of its own.
void CutGrownParagraph(const QTextCursor& cursor);

// Puts text in box in place of all it held, its long lines in chunks, with no undo history (as
// QPlainTextEdit::setPlainText does) and the cursor at the start.
void SetBoxText(QPlainTextEdit& box, const QString& text);

// How the text put in document is cut: by default LineChunking's; tests make chunks small.
void SetLineChunking(QTextDocument& document, LineChunking chunking);
LineChunking LineChunkingOf(const QTextDocument& document);

// The text of document between two positions, exactly as typed: chunk breaks as what they stand
// for, paragraph breaks and line separators (Shift+Enter) as line feeds.
QString TextBetween(const QTextDocument& document, int from, int to);
// The whole text of document, the same way.
QString DocumentText(const QTextDocument& document);
// The position in document of the place textPosition characters into DocumentText: the same
// unless a chunk break that stands for nothing comes before it; at such a break, the end of the
// chunk before it.
int DocumentPosition(const QTextDocument& document, qsizetype textPosition);

// Keeps the layout of every long paragraph of box's text, so that a blinking cursor or a repaint
// doesn't work through the whole paragraph again. QTextLayout otherwise drops what it worked out
// about a paragraph once it has laid it out, and finding the cursor's place on the screen then
// takes the character properties and script runs of the whole paragraph: on a paragraph of 10 MB,
// a second at every blink. Lines cut into chunks never need it; a paragraph put in some other way
// (setPlainText) may.
void KeepLongLinesLaidOut(QPlainTextEdit& box);
