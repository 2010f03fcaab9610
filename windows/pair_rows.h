#pragma once

#include <QList>
#include <QString>

class QMimeData;

// One row of the Key Editor's table: a pair as the user is writing it.
struct PairRow {
    QString Plain;
    QString Coded;

    // A row with nothing in it, which stands for no pair.
    bool IsBlank() const { return Plain.isEmpty() && Coded.isEmpty(); }
    friend bool operator==(const PairRow&, const PairRow&) = default;
};

using PairRows = QList<PairRow>;

// Rows from text pasted in, one a line (CR LF, CR or LF), blank lines left out:
// - tab-separated, as a spreadsheet copies two columns, when any line holds a tab: the plain side
//   before the first tab, the coded side after it, both as they stand;
// - otherwise "plain,coded" lines read as a source key's pair lines are: split at the first
//   comma, spaces trimmed at both ends, and header lines (a "[" first) and lines without a comma
//   or without a plain side left out, so that a whole key file pastes as its pairs.
PairRows RowsFromText(const QString& text);

// The rows as "plain,coded" lines, each ended by a line break, as a source key holds them.
QString TextOfRows(const PairRows& rows);

// The rows as tab-separated columns, plain then coded, each line ended by a line break, as a
// spreadsheet copies two columns.
QString TabSeparatedTextOfRows(const PairRows& rows);

// The format beside the text in which a copy gives the rows' "plain,coded" lines, as a source key
// holds them.
inline constexpr char kKeyLinesMimeType[] = "text/x-glyphix-key-lines";

// What a copy of rows puts on the clipboard: the tab-separated text, which a spreadsheet takes as
// two columns; the key's lines; and the rows exactly, in a format of our own that the Key Editor
// pastes back as they were, commas, tabs and spaces included.
QMimeData* MimeDataOfRows(const PairRows& rows);

// The rows that a paste of mime inserts: ours exactly when it holds our format, else those of
// its text. Empty when it holds neither.
PairRows RowsFromMimeData(const QMimeData& mime);

// A piece of a text as the table shows it: as it stands, or a character that would be invisible
// (a space, a tab, a control, a format character) shown as a visible mark.
struct ShownPiece {
    QString Text;
    bool Mark = false;
};

// text cut into pieces of plain text and marks: a space is "␣", a tab "⇥", a control its
// picture ("␀", "␍"), a no-break space "⍽", any other invisible character its code ("U+200B").
QList<ShownPiece> ShownPieces(const QString& text);

// text with every invisible character spelt out by name ("space", "tab", "U+200B"), for screen
// readers. Empty text reads as "empty".
QString SpokenText(const QString& text);
