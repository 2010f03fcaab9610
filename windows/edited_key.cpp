#include "windows/edited_key.h"

#include "windows/text_convert.h"

EditedPairs PairsOfRows(const PairRows& rows) {
    EditedPairs pairs;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].IsBlank()) continue;
        glyphix::CodePair pair;
        if (!KeyTextFromQString(rows[row].Plain, pair.FromText) ||
            !KeyTextFromQString(rows[row].Coded, pair.ToText)) {
            if (!pairs.Unstorable) {
                for (const char32_t character : (rows[row].Plain + rows[row].Coded).toUcs4()) {
                    std::string ignored;
                    if (!KeyTextFromQString(QString::fromUcs4(&character, 1), ignored)) {
                        pairs.Unstorable = EditedPairs::Character{row, character};
                        break;
                    }
                }
            }
            continue;
        }
        pairs.Pairs.push_back(std::move(pair));
        pairs.RowOfPair.append(row);
    }
    return pairs;
}

QString QStringFromKeyText(const std::string& text) {
    return QStringFromCp1252(text);
}

bool KeyTextFromQString(const QString& text, std::string& keyText) {
    return Cp1252FromQString(text, keyText);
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
