/*
 * Converts between the editor's table rows, held as QString, and the key's own texts, which are
 * sequences of whole code points. PairsOfRows gives the pairs a compile would take, and
 * SourceKeyTextOf gives the text to be saved. Both skip blank rows, but just the first drops rows
 * whose characters have no key code.
 */
#include "windows/edited_key.h"

#include "keys/key_code.h"
#include "windows/text_convert.h"

EditedPairs PairsOfRows(const PairRows& rows) {
    EditedPairs pairs;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].IsBlank()) continue;
        glyphix::CodePair pair;
        if (!KeyTextFromQString(rows[row].Plain, pair.FromText) ||
            !KeyTextFromQString(rows[row].Coded, pair.ToText)) {
            // The failed conversion doesn't say which character it stopped at, so the row is tried
            // again one character at a time, plain text before coded. Later bad rows are left out
            // too, but the first one found stays reported.
            if (!pairs.Unstorable) {
                for (const char32_t character : (rows[row].Plain + rows[row].Coded).toUcs4()) {
                    KeyText ignored;
                    if (!KeyTextFromQString(QString::fromUcs4(&character, 1), ignored)) {
                        pairs.Unstorable = EditedPairs::Character{row, character};
                        break;
                    }
                }
            }
            continue;
        }
        pairs.Pairs.push_back(std::move(pair));
        // Grows in step with Pairs, so RowOfPair[i] is the row of Pairs[i]. With row 1 of three
        // blank, it holds 0 and 2.
        pairs.RowOfPair.append(row);
    }
    return pairs;
}

QString QStringFromKeyText(const KeyText& text) {
    QString shown;
    for (const char32_t character : text)
        shown += QString::fromUcs4(&character, 1);
    return shown;
}

// A key holds any character that has a key code (KeyCodeOf); false for one that hasn't.
bool KeyTextFromQString(const QString& text, KeyText& keyText) {
    keyText.clear();
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is looked up whole. On false,
    // keyText is left holding the characters before the refused one.
    for (const char32_t character : text.toUcs4()) {
        if (!glyphix::KeyCodeOf(character)) return false;
        keyText.push_back(character);
    }
    return true;
}

QString QStringFromHeaderText(const std::string& text) {
    return QStringFromUtf8(text);
}

bool HeaderTextFromQString(const QString& text, std::string& headerText) {
    headerText = text.toStdString();
    return true;
}

PairRow RowOfPair(const glyphix::CodePair& pair) {
    return {QStringFromKeyText(pair.FromText), QStringFromKeyText(pair.ToText)};
}

glyphix::SourceKeyText SourceKeyTextOf(const QString& keyName, const QString& version,
                                       const PairRows& rows) {
    glyphix::SourceKeyText key{keyName.toStdString(), version.toStdString(), {}};
    for (const PairRow& row : rows) {
        if (row.IsBlank()) continue;
        key.Pairs.push_back({row.Plain.toStdString(), row.Coded.toStdString()});
    }
    return key;
}
