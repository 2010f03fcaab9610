#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "keys/source_key_writer.h"
#include "windows/pair_rows.h"

// The Key Editor's rows as the core takes a key, and back: the one place where the editor's
// texts meet the key's own.

// The pairs of rows in key order, and for each the table row it came from. Blank rows stand for
// no pair. A row with a character that a key's text can't hold is left out, as a compile
// refuses it (the key's check names it).
struct EditedPairs {
    std::vector<glyphix::CodePair> Pairs;
    QList<int> RowOfPair;
    // The first character, by row, that no key's text holds, whose row is left out.
    struct Character {
        int Row = 0;
        char32_t Character = 0;
    };
    std::optional<Character> Unstorable;
};
EditedPairs PairsOfRows(const PairRows& rows);

// The texts of a pair, as CodePair holds them.
using KeyText = decltype(glyphix::CodePair::FromText);

// A pair's text as the editor shows it.
QString QStringFromKeyText(const KeyText& text);
// The pair's text of what the editor shows, or false when it holds a character a key can't.
bool KeyTextFromQString(const QString& text, KeyText& keyText);

// The key name or the version as a key's header holds it, and back; false as above.
QString QStringFromHeaderText(const std::string& text);
bool HeaderTextFromQString(const QString& text, std::string& headerText);

PairRow RowOfPair(const glyphix::CodePair& pair);

// The key as a source key file is written: blank rows left out.
glyphix::SourceKeyText SourceKeyTextOf(const QString& keyName, const QString& version,
                                       const PairRows& rows);
