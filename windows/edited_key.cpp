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
        pairs.RowOfPair.append(row);
    }
    return pairs;
}

QString QStringFromKeyText(const KeyText& text) {
    if constexpr (sizeof(KeyText::value_type) == 1) {
        return QStringFromCp1252(text);
    } else {
        QString shown;
        for (const auto character : text) {
            const auto codePoint = static_cast<char32_t>(character);
            shown += QString::fromUcs4(&codePoint, 1);
        }
        return shown;
    }
}

bool KeyTextFromQString(const QString& text, KeyText& keyText) {
    if constexpr (sizeof(KeyText::value_type) == 1) {
        return Cp1252FromQString(text, keyText);
    } else {
        keyText.clear();
        for (const char32_t character : text.toUcs4())
            keyText.push_back(static_cast<KeyText::value_type>(character));
        return true;
    }
}

// Names and versions are UTF-8 and may hold any character.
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
