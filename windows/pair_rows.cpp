/*
 * Converts rows of plain and coded text to and from pasted text and clipboard data, and makes
 * invisible characters in a text readable. A copy writes the same rows in three formats; a paste
 * tries the exact one first and falls back to parsing the text, where a single tab anywhere
 * decides how all its lines are read. The display and the spoken form walk a text by code points
 * and share one test of what is invisible, so a character marked on screen is also the one named
 * aloud.
 */
#include "windows/pair_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace {

// MimeDataOfRows writes under this name and RowsFromMimeData looks for it; data stored under
// another name is read through its plain text instead.
const QString kRowsMimeType = QStringLiteral("application/x-glyphix-key-pairs");

QStringList Lines(const QString& text) {
    // The CR LF alternative comes first so that the pair counts as one break; a lone CR tried
    // first would leave an empty line between.
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(kLineBreak);
}

// The source key rule: spaces, code 32 only, trimmed at both ends.
QString TrimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Checking begin against end first keeps the index in range: a text of spaces only ends with
    // the two equal and gives an empty result.
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// The visible mark of a character, or an empty text for one that shows as it is.
QString MarkOf(char32_t character) {
    // The fixed cases must precede the category test, which would turn a space into "U+0020".
    // Other controls map by offset to their pictures: 0x0D gives 0x240D.
    if (character == U' ') return QStringLiteral("\u2423");
    if (character == U'\t') return QStringLiteral("\u21E5");
    if (character < 0x20) return {QChar(static_cast<char16_t>(0x2400 + character))};
    if (character == 0x7F) return QStringLiteral("\u2421");
    if (character == 0xA0) return QStringLiteral("\u237D");
    const QChar::Category category = QChar::category(character);
    const bool invisible = category == QChar::Other_Control || category == QChar::Other_Format ||
                           category == QChar::Separator_Space ||
                           category == QChar::Separator_Line ||
                           category == QChar::Separator_Paragraph;
    if (!invisible) return {};
    // Padded to four hex digits, so a soft hyphen, 0xAD, becomes "U+00AD".
    return QStringLiteral("U+%1")
        .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString NameOf(char32_t character) {
    // Callers pass only characters that have a mark. Controls without a name here are spoken by
    // code, such as "U+0007", though on screen they show as a picture.
    switch (character) {
        case U' ':
            return QStringLiteral("space");
        case U'\t':
            return QStringLiteral("tab");
        case U'\r':
            return QStringLiteral("carriage return");
        case U'\n':
            return QStringLiteral("line feed");
        case 0xA0:
            return QStringLiteral("no-break space");
        default:
            return QStringLiteral("U+%1")
                .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
                .toUpper();
    }
}

}  // namespace

PairRows RowsFromText(const QString& text) {
    const QStringList lines = Lines(text);
    // Decided once for the whole text: with a tab on any line, "a,b" on another line is a plain
    // side holding a comma, not a pair.
    const bool tabSeparated = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QLatin1Char('\t'));
    });
    PairRows rows;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        if (tabSeparated) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab < 0) {
                rows.append({line, {}});
            } else {
                rows.append({line.left(tab), line.mid(tab + 1)});
            }
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) continue;
        // Only the first comma splits, so "a, b,c" gives "a" and "b,c".
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0) continue;
        PairRow row{TrimSpaces(line.left(comma)), TrimSpaces(line.mid(comma + 1))};
        if (row.Plain.isEmpty()) continue;
        rows.append(std::move(row));
    }
    return rows;
}

QString TextOfRows(const PairRows& rows) {
    QString text;
    for (const PairRow& row : rows)
        text += row.Plain + QLatin1Char(',') + row.Coded + QLatin1Char('\n');
    return text;
}

QString TabSeparatedTextOfRows(const PairRows& rows) {
    QString text;
    for (const PairRow& row : rows)
        text += row.Plain + QLatin1Char('\t') + row.Coded + QLatin1Char('\n');
    return text;
}

QMimeData* MimeDataOfRows(const PairRows& rows) {
    // JSON keeps the two sides apart whatever they hold: the row "a,b" with "1" would be the line
    // "a,b,1", which reads back as "a" with "b,1".
    QJsonArray exact;
    for (const PairRow& row : rows)
        exact.append(QJsonArray{row.Plain, row.Coded});
    auto* mime = new QMimeData;
    mime->setText(TabSeparatedTextOfRows(rows));
    mime->setData(QString::fromLatin1(kKeyLinesMimeType), TextOfRows(rows).toUtf8());
    mime->setData(kRowsMimeType, QJsonDocument(exact).toJson(QJsonDocument::Compact));
    return mime;
}

PairRows RowsFromMimeData(const QMimeData& mime) {
    if (mime.hasFormat(kRowsMimeType)) {
        const QJsonDocument exact = QJsonDocument::fromJson(mime.data(kRowsMimeType));
        PairRows rows;
        // One malformed entry rejects the whole array, so rows gathered before it are never
        // returned alone. Unparsable data is no array and leaves the loop nothing to do; a valid
        // empty array returns no rows without looking at the text.
        bool whole = exact.isArray();
        for (const auto& value : exact.array()) {
            const QJsonArray pair = value.toArray();
            whole = whole && pair.size() == 2 && pair[0].isString() && pair[1].isString();
            if (!whole) break;
            rows.append({pair[0].toString(), pair[1].toString()});
        }
        if (whole) return rows;
        // Damaged data of our format: the text beside it is still what was copied.
    }
    if (mime.hasText()) return RowsFromText(mime.text());
    return {};
}

namespace {

// Whether the invisible character at i is part of a picture the font draws as one: a zero-width
// joiner between two visible characters (a family or a profession emoji), or a tag character
// after a black flag or another tag (the flags of England, Scotland and Wales).
bool JoinsAPicture(const QList<uint>& characters, qsizetype i) {
    const char32_t character = characters[i];
    // Must come before the look at the previous character, which the first one lacks.
    if (i == 0) return false;
    const char32_t before = characters[i - 1];
    if (character == 0x200D) {
        // A joiner at the end of the text or beside a space, a control or another joiner joins
        // nothing and gets its mark.
        return i + 1 < characters.size() && MarkOf(before).isEmpty() &&
               MarkOf(characters[i + 1]).isEmpty();
    }
    const bool tag = character >= 0xE0020 && character <= 0xE007F;
    return tag && (before == 0x1F3F4 || (before >= 0xE0020 && before <= 0xE007F));
}

}  // namespace

QList<ShownPiece> ShownPieces(const QString& text) {
    QList<ShownPiece> pieces;
    QString plain;
    // Code points rather than UTF-16 units, so that a character outside the basic plane is one
    // element and its neighbours are whole characters.
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t character = characters[i];
        const QString mark = JoinsAPicture(characters, i) ? QString() : MarkOf(character);
        if (mark.isEmpty()) {
            plain += QString::fromUcs4(&character, 1);
            continue;
        }
        // The exchange empties the run as it is stored. "a", two spaces and "b" give four pieces:
        // "a", two marks and "b", with no empty piece between the marks.
        if (!plain.isEmpty()) pieces.append({std::exchange(plain, {}), false});
        pieces.append({mark, true});
    }
    if (!plain.isEmpty()) pieces.append({plain, false});
    return pieces;
}

QString SpokenText(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("empty");
    QStringList words;
    QString plain;
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t character = characters[i];
        if (JoinsAPicture(characters, i) || MarkOf(character).isEmpty()) {
            plain += QString::fromUcs4(&character, 1);
            continue;
        }
        if (!plain.isEmpty()) words << std::exchange(plain, {});
        words << NameOf(character);
    }
    if (!plain.isEmpty()) words << plain;
    // A run of visible characters counts as one word, so "ab c" reads as "ab space c".
    return words.join(QLatin1Char(' '));
}
