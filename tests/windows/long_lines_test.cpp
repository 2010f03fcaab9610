// Long lines held in a text box as chunks: the text read back exactly, and editing, selection,
// copy, paste, drop and undo at the chunk breaks as on one line. Chunks of a few characters here,
// so that short texts cross many breaks.
#include "windows/long_lines.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <random>

#include "window_test_support.h"
#include "windows/long_line_text_box.h"
#include "windows/text_box.h"

namespace {

// A line of up to twice this, 8 characters, stays one paragraph. The positions and paragraphs in
// the test tables are worked out for 4, so another value moves nearly all of them.
constexpr int kTinyChunk = 4;
// Cut (chunks of 4): "one|two|three|four|five|six|seven|eight|nine ten".
const QString kWords = QStringLiteral("one two three four five six seven eight nine ten");

// A box as the main window's are, its chunks tiny.
struct ChunkedBox {
    ChunkedBox() {
        // Set while the document is still empty, so that the text put in later is cut by this
        // size.
        SetLineChunking(*Box.document(), LineChunking{kTinyChunk});
        // The mouse test takes its points from cursorRect, so the box needs a size and a layout.
        Box.resize(300, 200);
        Box.show();
        Box.setFocus();
    }
    void SetText(const QString& text) {
        ReplaceAllText(Box, text);
        // Undo then has nothing older than the text of the test: one undo after one edit has to
        // reach it, and tests can check that no further undo is left.
        Box.document()->clearUndoRedoStacks();
    }
    // Positions are the document's, not the text's. They agree while each break stands for a
    // character, but a split inside a word adds a position: in "abcd|efgh" the "e" is at 5, though
    // it is the text's character 4. The anchor is at from and the cursor at to; equal values just
    // place the cursor.
    void Select(int from, int to) {
        QTextCursor cursor(Box.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        Box.setTextCursor(cursor);
    }
    QString Text() const { return TextBoxText(Box); }
    LongLineTextBox Box;
};

// The texts compared this way hold no "|", so a bar in the result is a paragraph break.
QString Join(const QStringList& blocks) {
    return blocks.join(QLatin1Char('|'));
}

// The box's paragraphs, "|" between them.
QString Blocks(const QTextDocument& document) {
    // Shows where the paragraphs end but not what a break stands for: line break, space and split
    // all come out as "|". The text read back has to be compared for that.
    QStringList blocks;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        blocks << block.text();
    return Join(blocks);
}

}  // namespace

// Qt Test runs a slot once for each row of the slot of the same name with "_data". Each test makes
// its own box, so no document state passes between them. The clipboard is shared, so a test fills
// it before reading or pasting from it.
class LongLinesTest : public QObject {
    Q_OBJECT

private slots:
    void LinesAreCutAtSpaces_data();
    void LinesAreCutAtSpaces();
    void TextReadsBackExactly_data();
    void TextReadsBackExactly();
    void SplitsFallBetweenCharacters_data();
    void SplitsFallBetweenCharacters();
    void EditsAtChunkBreaksActOnTheSpace_data();
    void EditsAtChunkBreaksActOnTheSpace();
    void EditsAtSplitsActOnTheCharacters_data();
    void EditsAtSplitsActOnTheCharacters();
    void CopyAndCutAcrossChunksGiveTheText();
    void RemovalsFromAChunksStartKeepTheBreakBeforeIt_data();
    void RemovalsFromAChunksStartKeepTheBreakBeforeIt();
    void RemovalsOfADragKeepTheBreakBeforeThem_data();
    void RemovalsOfADragKeepTheBreakBeforeThem();
    void PasteIntoAChunkKeepsItsLineBreaks();
    void PasteIsCutIntoChunksAndUndoneAtOnce();
    void ManyShortPastesInOnePlaceAreCutToo();
    void ParagraphsGrownByTypingOrJoiningAreCut();
    void DropGoesInCut();
    void TripleClickSelectsTheWholeLine();
    void InputMethodLineBreaksStayLineBreaks();
    void WholeBoxTextHasNoUndo();
    void ManyEditsKeepTheTextOfAPlainString();
};

void LongLinesTest::LinesAreCutAtSpaces_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("blocks");
    QTest::newRow("up to twice a chunk stays whole") << "abc defg"
                                                     << "abc defg";
    // The space at 3 is within the first 4 characters and becomes the break. "three" has no space
    // that near, so its break is the one after it, at 5. Cutting stops at "nine ten", which is 8
    // characters.
    QTest::newRow("last space in the chunk's second half") << kWords
                                                           << "one|two|three|four|five|six|seven|"
                                                              "eight|nine ten";
    // The space is at 8, so the first paragraph has the full 8 characters; the 8 after it stay
    // whole.
    QTest::newRow("else the first space after it") << "abcdefgh ijklmnop"
                                                   << "abcdefgh|ijklmnop";
    // Of 16 characters 4 are cut off, and the 12 left are still over 8, so 4 more go; the last 8
    // stay whole. These breaks stand for no character.
    QTest::newRow("no space near: split between characters") << "abcdefghijklmnop"
                                                             << "abcd|efgh|ijklmnop";
    // One space becomes the break and its neighbours stay in the paragraphs. The first break is
    // the space at 4; of the 11 characters after it, the one at 4 again; the last 6 stay whole.
    QTest::newRow("spaces side by side") << "ab    cd    efgh"
                                         << "ab  | cd |  efgh";
    // The space at 9 is too far off to be the break, and no empty paragraph comes after it: 4
    // characters are split off and the other 6 keep the space.
    QTest::newRow("a space only at the end") << "abcdefghi "
                                             << "abcd|efghi ";
    // The break is the space at 7, although it leaves a last paragraph of just two characters.
    QTest::newRow("a break where the line ends") << "abcdefg ab"
                                                 << "abcdefg|ab";
}

void LongLinesTest::LinesAreCutAtSpaces() {
    QFETCH(QString, line);
    QFETCH(QString, blocks);
    ChunkedBox box;
    box.SetText(line);
    QCOMPARE(Blocks(*box.Box.document()), blocks);
    // The paragraphs show where the line was cut; this shows that a space taken by a break comes
    // back and that a split adds nothing.
    QCOMPARE(box.Text(), line);
}

void LongLinesTest::TextReadsBackExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    // A short line and an empty one stand between the long ones, so line breaks and chunk breaks
    // follow each other and must not be taken for one another.
    QTest::newRow("lines of every length")
        << "ab\n" + kWords + "\n\nx y\n" + kWords << "ab\n" + kWords + "\n\nx y\n" + kWords;
    // As a text box has always taken them: each of these one line break.
    QTest::newRow("CR LF, CR and U+2029")
        << kWords + "\r\n" + kWords + "\r" + kWords + QChar::ParagraphSeparator + "end"
        << kWords + "\n" + kWords + "\n" + kWords + "\nend";
    QTest::newRow("U+2028 a line feed")
        << kWords + QChar::LineSeparator + kWords << kWords + "\n" + kWords;
    // QTextDocument::toPlainText would give U+00A0 as a plain space; here it has to come back as
    // it was. The text ends in a space, so it also tests one at the very end.
    const QString others = QStringLiteral(
        "caf\u00e9 \u00a0x \U0001F600\U0001F600 \u05e9\u05dc\u05d5"
        "\u05dd \u0434\u0430 \t\u0434\u0430 ");
    QTest::newRow("no-break spaces, emoji, other scripts")
        << others.repeated(3) << others.repeated(3);
    // These give an empty first and an empty last paragraph, whose line breaks have to survive
    // beside the chunk breaks.
    QTest::newRow("line breaks at the start and the end") << "\n" + kWords + "\n"
                                                          << "\n" + kWords + "\n";
}

// The character count also checks that each break in these texts stands for a character, since a
// split would add a position. Qt counts the final paragraph separator too, hence the one taken
// off.
void LongLinesTest::TextReadsBackExactly() {
    QFETCH(QString, text);
    QFETCH(QString, read);
    ChunkedBox box;
    box.SetText(text);
    QCOMPARE(box.Text(), read);
    // A chunk break takes the place of the space it stands for.
    QCOMPARE(box.Box.document()->characterCount() - 1, read.size());
    // QTextCursor::selectedText has U+2029 at each paragraph break, chunk breaks included, so the
    // copy has to turn each into what it stands for to match the text read back.
    box.Box.selectAll();
    box.Box.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), read);
}

// None of these lines has a space, so all their breaks are splits. The letters in front shift the
// sequences so that a plain cut after 4 UTF-16 units would fall inside one.
void LongLinesTest::SplitsFallBetweenCharacters_data() {
    QTest::addColumn<QString>("line");
    // The pairs start at odd offsets: the second takes 3 and 4, so a cut at 4 would part its
    // halves.
    QTest::newRow("emoji, a surrogate pair each")
        << "a" + QStringLiteral("\U0001F600").repeated(12);
    // The second "e" is at 3 and its accent at 4, so a cut at 4 would begin a chunk with a bare
    // accent.
    QTest::newRow("combining accents") << "x" + QStringLiteral("e\u0301").repeated(12);
    // One sequence is 8 units, twice a chunk, and the first goes from 2 up to 10. A cut at 4 would
    // fall inside it.
    QTest::newRow("zero-width joiner sequences")
        << "ab" + QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(4);
    // A flag is two code points, 4 units in all. The first goes from 1 up to 5, so a cut at 4
    // would halve its second code point.
    QTest::newRow("flags") << "a" + QStringLiteral("\U0001F1E9\U0001F1EA").repeated(8);
    QTest::newRow("a script without spaces") << QStringLiteral("\u65e5\u672c\u8a9e").repeated(8);
}

void LongLinesTest::SplitsFallBetweenCharacters() {
    QFETCH(QString, line);
    ChunkedBox box;
    box.SetText(line);
    QVERIFY(box.Box.document()->blockCount() > 1);
    QCOMPARE(box.Text(), line);
    // Every chunk starts where a character as the user sees it starts.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    for (QTextBlock block = box.Box.document()->firstBlock(); block.isValid();
         block = block.next()) {
        // The first paragraph has no chunk break before it to check.
        if (block == box.Box.document()->firstBlock()) continue;
        QCOMPARE(ChunkBreakBefore(block), ChunkBreak::Nothing);
        // block.position() counts one for each break before it, but a split has no character in
        // the line. The length of the text up to the paragraph gives the offset in the line: 4,
        // not 5, after a first chunk of 4.
        const qsizetype at =
            static_cast<qsizetype>(TextBetween(*box.Box.document(), 0, block.position()).size());
        graphemes.setPosition(at);
        QVERIFY2(graphemes.isAtBoundary(), qPrintable(QString::number(at)));
    }
    // The copy must not put a space or a line break at a split either.
    box.Box.selectAll();
    box.Box.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), line);
}

void LongLinesTest::EditsAtSplitsActOnTheCharacters_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("edited");
    // "abcdefghijklmnop" is held as "abcd", "efgh", "ijklmnop": the box's positions 4 and 5 are
    // both the text's 4, at the end of the first chunk and at the start of the second.
    QTest::newRow("backspace at a chunk's start")
        << 5 << QKeySequence(Qt::Key_Backspace) << "abcefghijklmnop";
    // Position 4 is the end of "abcd". Removing just the paragraph break there would leave the
    // text unchanged, so the key has to take the "e" after it.
    QTest::newRow("delete at a chunk's end")
        << 4 << QKeySequence(Qt::Key_Delete) << "abcdfghijklmnop";
    // The cursor goes from 4 to 6, past the split and the "e" at once. Stopping at 5 would look to
    // the user like a key that did nothing.
    QTest::newRow("right arrow over the split")
        << 4 << QKeySequence(Qt::Key_Right, Qt::Key_X) << "abcdexfghijklmnop";
    // Likewise from 5 to 3, in front of the "d".
    QTest::newRow("left arrow over the split")
        << 5 << QKeySequence(Qt::Key_Left, Qt::Key_X) << "abcxdefghijklmnop";
    QTest::newRow("right arrow up to the split")
        << 3 << QKeySequence(Qt::Key_Right, Qt::Key_X) << "abcdxefghijklmnop";
    // The selection has to hold the "d", not just the break, or typing would remove nothing from
    // the text.
    QTest::newRow("shift+left over the split, typed over")
        << 5 << QKeySequence(Qt::SHIFT | Qt::Key_Left, QKeyCombination(Qt::Key_X))
        << "abcxefghijklmnop";
    // The text gains a single line break; the split that was already there must not read as a
    // second one.
    QTest::newRow("return at a chunk's start")
        << 5 << QKeySequence(Qt::Key_Return) << "abcd\nefghijklmnop";
}

void LongLinesTest::EditsAtSplitsActOnTheCharacters() {
    QFETCH(int, position);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, edited);
    const QString line = QStringLiteral("abcdefghijklmnop");
    ChunkedBox box;
    box.SetText(line);
    // The rows' positions hold only for this cut, so a change in the cutting rule shows here and
    // not as a puzzling edit.
    QCOMPARE(Blocks(*box.Box.document()), QStringLiteral("abcd|efgh|ijklmnop"));
    box.Select(position, position);
    QTest::keySequence(&box.Box, keys);
    QCOMPARE(box.Text(), edited);
    // One undo has to take back the whole edit, with any new cutting of the paragraphs it brought
    // about.
    box.Box.undo();
    QCOMPARE(box.Text(), line);
    box.Box.redo();
    QCOMPARE(box.Text(), edited);
}

// Both the positions to select and the expected cursor are the document's. They match offsets in
// kWords, as its breaks all stand for a space.
void LongLinesTest::EditsAtChunkBreaksActOnTheSpace_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("cursor");
    // kWords: "one two three ...", breaks at 3, 7, 13, 18, ...
    const QString rest = kWords.mid(8);  // "three four ..."
    QTest::newRow("typed at a chunk's start")
        << 4 << 4 << QKeySequence(Qt::Key_X) << "one xtwo " + rest << 5;
    QTest::newRow("right arrow crosses the break as a space")
        << 3 << 3 << QKeySequence(Qt::Key_Right, Qt::Key_X) << "one xtwo " + rest << 5;
    QTest::newRow("left arrow too")
        << 4 << 4 << QKeySequence(Qt::Key_Left, Qt::Key_X) << "onex two " + rest << 4;
    // The chunk break at 3 is the space, so it goes as a character: "onetwo", with the cursor at
    // 3.
    QTest::newRow("backspace at a chunk's start removes the space")
        << 4 << 4 << QKeySequence(Qt::Key_Backspace) << "onetwo " + rest << 3;
    QTest::newRow("delete at a chunk's end removes the space")
        << 3 << 3 << QKeySequence(Qt::Key_Delete) << "onetwo " + rest << 3;
    QTest::newRow("return inside a chunk is a line break")
        << 6 << 6 << QKeySequence(Qt::Key_Return) << "one tw\no " + rest << 7;
    // The chunk break stays a space and the line break goes in after it, so the first line ends in
    // a space and the cursor goes from 4 to 5.
    QTest::newRow("return at a chunk's start")
        << 4 << 4 << QKeySequence(Qt::Key_Return) << "one \ntwo " + rest << 5;
    // QTextEdit puts in U+2028 for this key by default; whatever the box holds, the text has to
    // read as a line feed.
    QTest::newRow("shift+return inside a chunk")
        << 6 << 6 << QKeySequence(Qt::SHIFT | Qt::Key_Return) << "one tw\no " + rest << 7;
    // Word keys act as over a space: no extra stop at a break.
    QTest::newRow("ctrl+left from a chunk's start")
        << 4 << 4 << QKeySequence(Qt::CTRL | Qt::Key_Left, QKeyCombination(Qt::Key_X))
        << "xone two " + rest << 1;
    QTest::newRow("ctrl+right to the next chunk")
        << 1 << 1 << QKeySequence(Qt::CTRL | Qt::Key_Right, QKeyCombination(Qt::Key_X))
        << "one xtwo " + rest << 5;
    // The selection runs from 4 back to 0, the break's space included, so typing over it leaves
    // "xtwo".
    QTest::newRow("ctrl+shift+left selects the word before the break")
        << 4 << 4 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left, QKeyCombination(Qt::Key_X))
        << "xtwo " + rest << 1;
    QTest::newRow("ctrl+backspace at a chunk's start")
        << 4 << 4 << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << "two " + rest << 0;
    // From 1 this takes "ne" and the space after it in one press, which joins "o" to "two".
    QTest::newRow("ctrl+delete before a break")
        << 1 << 1 << QKeySequence(Qt::CTRL | Qt::Key_Delete) << "otwo " + rest << 1;
    // From 2 to 9 is "e two t", with the breaks at 3 and 7 inside; "on" and "hree" are left around
    // the typed letter.
    QTest::newRow("typing over a selection across breaks")
        << 2 << 9 << QKeySequence(Qt::Key_X) << "onxhree " + kWords.mid(14) << 3;
    QTest::newRow("return over a selection across breaks")
        << 2 << 9 << QKeySequence(Qt::Key_Return) << "on\nhree " + kWords.mid(14) << 3;
    // End stops at the chunk's end, 13, not at the end of the line. "three" is replaced and the
    // break after it still reads as a space.
    QTest::newRow("shift+end selects to the end of the chunk, typed over")
        << 8 << 8 << QKeySequence(Qt::SHIFT | Qt::Key_End, QKeyCombination(Qt::Key_X))
        << "one two x " + kWords.mid(14) << 9;
}

void LongLinesTest::EditsAtChunkBreaksActOnTheSpace() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, edited);
    QFETCH(int, cursor);
    ChunkedBox box;
    box.SetText(kWords);
    QVERIFY(box.Box.document()->blockCount() > 2);
    box.Select(from, to);
    QTest::keySequence(&box.Box, keys);
    QCOMPARE(box.Text(), edited);
    QCOMPARE(box.Box.textCursor().position(), cursor);
    box.Box.undo();
    QCOMPARE(box.Text(), kWords);
    // After a single undo nothing may be left: the key's edit and any cutting that follows it are
    // one step.
    QCOMPARE(box.Box.document()->isUndoAvailable(), false);
    box.Box.redo();
    QCOMPARE(box.Text(), edited);
}

void LongLinesTest::CopyAndCutAcrossChunksGiveTheText() {
    ChunkedBox box;
    box.SetText(kWords);
    // From 2 to 15 is "e two three f", 13 characters over the breaks at 3, 7 and 13. After the cut
    // "on" and "our" meet as "onour".
    box.Select(2, 15);
    box.Box.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), kWords.mid(2, 13));
    // Only plain text: the box has no formatting to give.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
    box.Box.cut();
    QCOMPARE(QGuiApplication::clipboard()->text(), kWords.mid(2, 13));
    QCOMPARE(box.Text(), kWords.left(2) + kWords.mid(15));
    box.Box.undo();
    QCOMPARE(box.Text(), kWords);
}

// The last two values are the object names of Qt's own menu entries, by which the test finds them.
void LongLinesTest::RemovalsFromAChunksStartKeepTheBreakBeforeIt_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Backspace") << "Backspace";
    QTest::newRow("Ctrl+X") << "Ctrl+X";
    QTest::newRow("typed over") << "typed";
    QTest::newRow("context menu Cut") << "edit-cut";
    QTest::newRow("context menu Delete") << "edit-delete";
}

// A selection from the start of a line's first chunk into its second: Qt would give what is
// left the second chunk's format, and the line break before it would read back as a space.
void LongLinesTest::RemovalsFromAChunksStartKeepTheBreakBeforeIt() {
    QFETCH(QString, how);
    ChunkedBox box;
    // The line break is at 1 and "one" starts at 2. The selection up to 7 is "one t", over the
    // chunk break at 5, and leaves "wo three" and the rest.
    box.SetText("x\n" + kWords);
    box.Select(2, 7);
    if (how == QLatin1String("Backspace")) {
        QTest::keyClick(&box.Box, Qt::Key_Backspace);
    } else if (how == QLatin1String("Ctrl+X")) {
        QTest::keyClick(&box.Box, Qt::Key_X, Qt::ControlModifier);
    } else if (how == QLatin1String("typed")) {
        QTest::keyClicks(&box.Box, QStringLiteral("W"));
    } else {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                box.Box.mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(&box.Box, &event);
        // The menu stays open when sendEvent returns, so it is the active popup here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto* entry = menu->findChild<QAction*>(how);
        QVERIFY(entry);
        entry->trigger();
        menu->close();
    }
    // Typing leaves its letter where the selection was; the other ways leave nothing.
    const QString left = how == QLatin1String("typed") ? QStringLiteral("W") : QString();
    QCOMPARE(box.Text(), "x\n" + left + kWords.mid(5));
    box.Box.undo();
    QCOMPARE(box.Text(), "x\n" + kWords);
}

void LongLinesTest::RemovalsOfADragKeepTheBreakBeforeThem_data() {
    QTest::addColumn<int>("dropAt");
    QTest::addColumn<QString>("expected");
    // "one t" (2 to 7) dragged away, or dropped back into the box before or after where it was.
    QTest::newRow("moved out of the box") << -1 << "x\nwo three four five six seven eight nine ten";
    QTest::newRow("moved in front of it")
        << 1 << "xone t\nwo three four five six seven eight nine ten";
    // 12 is counted before the removal and lies after "th" of "three". With the 5 dragged
    // characters gone the insertion cursor is at 7, still after "th".
    QTest::newRow("moved behind it") << 12 << "x\nwo thone tree four five six seven eight nine ten";
}

// A drag that moves the selection removes it through Qt's own code, as here: when the drag ends,
// or, dropped in the same box, inside the drop's edit before the text goes in. The line break
// before a selection from a chunk's start stays a line break, and one undo takes it all back.
void LongLinesTest::RemovalsOfADragKeepTheBreakBeforeThem() {
    QFETCH(int, dropAt);
    QFETCH(QString, expected);
    ChunkedBox box;
    box.SetText("x\n" + kWords);
    box.Select(2, 7);
    // Read before the removal, after which the selection is empty.
    const QString dragged = TextBetween(*box.Box.document(), 2, 7);
    QTextCursor selection = box.Box.textCursor();

    // The break has to be noted while it is still as it was; the removal may change it.
    const SelectionBreak noted = NoteBreakBeforeSelection(selection);
    if (dropAt < 0) {
        selection.removeSelectedText();
    } else {
        QTextCursor insertion(box.Box.document());
        insertion.setPosition(dropAt);
        // Removal and insertion share one edit block, so they are one undo step.
        insertion.beginEditBlock();
        selection.removeSelectedText();
        InsertText(insertion, dragged);
        insertion.endEditBlock();
    }
    // This runs after the edit block has ended, yet the single undo below has to take it back with
    // the rest.
    RestoreBreakAfterQtEdit(*box.Box.document(), noted);

    QCOMPARE(box.Text(), expected);
    box.Box.undo();
    QCOMPARE(box.Text(), "x\n" + kWords);
}

void LongLinesTest::PasteIntoAChunkKeepsItsLineBreaks() {
    ChunkedBox box;
    box.SetText(kWords);
    // Inside "three", a chunk after a chunk break: the pasted breaks are line breaks.
    box.Select(10, 10);
    QGuiApplication::clipboard()->setText(QStringLiteral("A\nB\r\nC"));
    box.Box.paste();
    QCOMPARE(box.Text(), kWords.left(10) + "A\nB\nC" + kWords.mid(10));
    // CR LF counts as one line break, so 5 characters went in at 10.
    QCOMPARE(box.Box.textCursor().position(), 15);
}

void LongLinesTest::PasteIsCutIntoChunksAndUndoneAtOnce() {
    ChunkedBox box;
    box.SetText(QStringLiteral("[]"));
    box.Select(1, 1);
    const QString pasted = kWords + "\n" + kWords;
    QGuiApplication::clipboard()->setText(pasted);
    box.Box.paste();
    QCOMPARE(box.Text(), "[" + pasted + "]");
    QVERIFY(box.Box.document()->blockCount() > 10);
    // block.length() counts the paragraph's separator. That leaves 9 characters, one over 8,
    // because a bracket can join a full chunk, as in "nine ten]".
    for (QTextBlock block = box.Box.document()->firstBlock(); block.isValid(); block = block.next())
        QVERIFY2(block.length() <= 2 * kTinyChunk + 2, qPrintable(block.text()));
    box.Box.undo();
    QCOMPARE(box.Text(), QStringLiteral("[]"));
    // The paragraphs made by the cutting have to go too, not just the pasted text.
    QCOMPARE(box.Box.document()->blockCount(), 1);
}

void LongLinesTest::ManyShortPastesInOnePlaceAreCutToo() {
    ChunkedBox box;
    box.SetText(QStringLiteral("xy\nz"));
    box.Select(2, 2);
    // Each paste alone is short enough to stay whole.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc def"));
    // The line grows by 7 each time, from 2 to 23 characters, well over the 8 that may stay whole.
    for (int paste = 0; paste < 3; ++paste)
        box.Box.paste();
    const QString pasted = QStringLiteral("xyabc defabc defabc def\nz");
    QCOMPARE(box.Text(), pasted);
    for (QTextBlock block = box.Box.document()->firstBlock(); block.isValid(); block = block.next())
        QVERIFY2(block.length() <= 2 * kTinyChunk + 1, qPrintable(block.text()));
    // Compared as text, since splits could shift the cursor's position. All 23 characters of the
    // line lie before it, so it stands after the last paste.
    QCOMPARE(TextBetween(*box.Box.document(), 0, box.Box.textCursor().position()), pasted.left(23));
    box.Box.undo();
    QCOMPARE(box.Text(), QStringLiteral("xyabc defabc def\nz"));
    // Into the middle of a chunk, from the front of a line break.
    box.Select(3, 3);
    // Pasted after "xya", this makes a first line of 10 characters, which has to be cut, while
    // "89" joins the text that followed.
    QGuiApplication::clipboard()->setText(QStringLiteral("1234567\n89"));
    box.Box.paste();
    QCOMPARE(box.Text(), QStringLiteral("xya1234567\n89bc defabc def\nz"));
}

void LongLinesTest::ParagraphsGrownByTypingOrJoiningAreCut() {
    ChunkedBox box;
    box.SetText(QStringLiteral("ab"));
    box.Box.moveCursor(QTextCursor::End);
    // The paragraph grows to 10 characters a key at a time, so it has to be cut while typing.
    QTest::keyClicks(&box.Box, QStringLiteral("cd ef gh"));
    QCOMPARE(box.Text(), QStringLiteral("abcd ef gh"));
    QVERIFY(box.Box.document()->blockCount() > 1);
    // The break stands for a space, so the cursor's position is still the length of the text.
    QCOMPARE(box.Box.textCursor().position(), 10);
    // Undo takes the typing back and the cut with it.
    while (box.Box.document()->isUndoAvailable())
        box.Box.undo();
    QCOMPARE(box.Text(), QStringLiteral("ab"));
    QCOMPARE(box.Box.document()->blockCount(), 1);
    // Backspace at a chunk's start takes the space and joins two chunks, which are cut again.
    box.SetText(kWords);
    // 14 is the start of "four". Without the space "threefour" has 9 characters, one too many for
    // a single paragraph.
    box.Select(14, 14);
    QTest::keyClick(&box.Box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), QStringLiteral("one two threefour five six seven eight nine ten"));
    for (QTextBlock block = box.Box.document()->firstBlock(); block.isValid(); block = block.next())
        QVERIFY2(block.length() <= 2 * kTinyChunk + 1, qPrintable(block.text()));
}

void LongLinesTest::DropGoesInCut() {
    ChunkedBox box;
    QMimeData mime;
    mime.setText(kWords);
    QCOMPARE(DropOn(box.Box, mime, QPoint(5, 5)), Qt::CopyAction);
    QCOMPARE(box.Text(), kWords);
    // The text would also match if it had gone in as one long paragraph; the count shows that it
    // was cut.
    QVERIFY(box.Box.document()->blockCount() > 2);
}

void LongLinesTest::TripleClickSelectsTheWholeLine() {
    ChunkedBox box;
    box.SetText(kWords + "\nshort");
    QVERIFY(box.Box.document()->blockCount() > 3);
    // On the second chunk's line, "two".
    const QRect two = box.Box.cursorRect(QTextCursor(box.Box.document()->findBlockByNumber(1)));
    // cursorRect is the thin caret in front of "two"; a few pixels to the right the point lies on
    // the word.
    const QPoint at = two.center() + QPoint(4, 0);
    QTest::mouseDClick(box.Box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A press soon after a double click at the same place is a triple click to Qt.
    QTest::mouseClick(box.Box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    box.Box.copy();
    // The selection takes all the line's chunks and the line break after it. The last line below
    // has none, so it gives "short" alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), kWords + "\n");
    // A line of one paragraph, as before.
    const QRect last = box.Box.cursorRect(QTextCursor(box.Box.document()->lastBlock()));
    // Waits until the clicks above are too old to be counted with the next ones.
    QTest::qWait(QApplication::doubleClickInterval() + 10);
    QTest::mouseDClick(box.Box.viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    QTest::mouseClick(box.Box.viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    box.Box.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("short"));
}

void LongLinesTest::InputMethodLineBreaksStayLineBreaks() {
    ChunkedBox box;
    box.SetText(kWords);
    // Inside "three", a chunk after a break: an input method's text with a line break, and one
    // without.
    box.Select(10, 10);
    QInputMethodEvent withBreak;
    withBreak.setCommitString(QStringLiteral("A\nB"));
    QCoreApplication::sendEvent(&box.Box, &withBreak);
    QCOMPARE(box.Text(), kWords.left(10) + "A\nB" + kWords.mid(10));
    QInputMethodEvent plain;
    plain.setCommitString(QStringLiteral("\u65e5"));
    QCoreApplication::sendEvent(&box.Box, &plain);
    QCOMPARE(box.Text(), kWords.left(10) + "A\nB\u65e5" + kWords.mid(10));
    // The two commits are separate steps: two undos give the first text and one redo brings back
    // just the first commit.
    box.Box.undo();
    box.Box.undo();
    QCOMPARE(box.Text(), kWords);
    box.Box.redo();
    QCOMPARE(box.Text(), kWords.left(10) + "A\nB" + kWords.mid(10));
}

void LongLinesTest::WholeBoxTextHasNoUndo() {
    ChunkedBox box;
    box.SetText(QStringLiteral("typed"));
    // Leaves an undo step behind, so that the check below shows it is cleared.
    QTest::keyClick(&box.Box, Qt::Key_X);
    SetBoxText(box.Box, kWords);
    QCOMPARE(box.Text(), kWords);
    QCOMPARE(box.Box.textCursor().position(), 0);
    QCOMPARE(box.Box.document()->isUndoAvailable(), false);
    SetBoxText(box.Box, QString());
    QCOMPARE(box.Text(), QString());
    // An empty QTextDocument still has one paragraph; no chunks of the earlier text may remain.
    QCOMPARE(box.Box.document()->blockCount(), 1);
}

// Keys and pastes at chosen places of a box of tiny chunks, beside the same edits on a plain
// string; every few steps undone and redone. Text with and without spaces, so both kinds of break,
// and chunks emptied side by side.
void LongLinesTest::ManyEditsKeepTheTextOfAPlainString() {
    // A fixed seed gives the same steps on each run, so a failing step number can be reproduced.
    std::mt19937 random(20270103);
    // Gives 0 to n - 1; an n of 0 counts as 1, which avoids a division by zero.
    const auto below = [&random](qsizetype n) {
        return static_cast<qsizetype>(random() %
                                      static_cast<std::uint32_t>(std::max<qsizetype>(n, 1)));
    };
    ChunkedBox box;
    // Spaces, a run of letters and a run of digits longer than a chunk, and a line break: all the
    // kinds of break from the start.
    QString model = QStringLiteral("abc def ghijklmnopqrstuv wxyz\n0123456789012345678 9");
    box.SetText(model);
    const QStringList pastes = {QStringLiteral("12345678901234567890"),
                                QStringLiteral("p q r s t u v"), QStringLiteral("x\ny z"),
                                QStringLiteral(" ")};
    QStringList earlier = {model};
    for (int step = 0; step < 600; ++step) {
        // characterCount includes the final separator, so this covers each position from the start
        // to the end of the text.
        const int position = static_cast<int>(below(box.Box.document()->characterCount()));
        box.Select(position, position);
        // The edit on the string needs the text's offset. The two positions on either side of a
        // split give the same one, and a key has to do the same at both.
        const qsizetype at = TextBetween(*box.Box.document(), 0, position).size();
        const QString before = model;
        switch (below(5)) {
            case 0:
                QTest::keyClick(&box.Box, Qt::Key_Backspace);
                // At the very start Backspace has nothing to remove, in the box as in the string.
                if (at > 0) model.remove(at - 1, 1);
                break;
            case 1:
                QTest::keyClick(&box.Box, Qt::Key_Delete);
                if (at < model.size()) model.remove(at, 1);
                break;
            case 2:
                QTest::keyClick(&box.Box, Qt::Key_Return);
                model.insert(at, u'\n');
                break;
            case 3: {
                const QString& pasted = pastes[below(pastes.size())];
                QGuiApplication::clipboard()->setText(pasted);
                box.Box.paste();
                model.insert(at, pasted);
                break;
            }
            default:
                QTest::keyClicks(&box.Box, QStringLiteral("k"));
                model.insert(at, u'k');
                break;
        }
        QVERIFY2(box.Text() == model, qPrintable(QStringLiteral("step %1").arg(step)));
        // Qt takes keys of the same kind side by side back in one undo, so an undo goes back to
        // this step's text or an earlier one.
        if (step % 7 == 0 && box.Text() != before) {
            // A step that changed nothing does not get here, as an undo would then take back an
            // earlier edit.
            box.Box.undo();
            QVERIFY2(earlier.contains(box.Text()),
                     qPrintable(QStringLiteral("undo at step %1").arg(step)));
            // The redo has to restore this step's text exactly, since the next steps go on from
            // it.
            box.Box.redo();
            QVERIFY2(box.Text() == model, qPrintable(QStringLiteral("redo at step %1").arg(step)));
        }
        // Added after the undo check, so an undo that did nothing fails there unless an earlier
        // step had the same text.
        earlier << model;
    }
    // Shows that the edits ran over many chunks and the text did not shrink to a few.
    QVERIFY(box.Box.document()->blockCount() > 10);
}

// The Q_OBJECT class is defined in a source file, so moc's output is included after it; without
// that its meta-object would be missing at link time.
QTEST_MAIN(LongLinesTest)
#include "long_lines_test.moc"
