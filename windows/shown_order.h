#pragma once

#include <QCollator>
#include <QString>
#include <functional>

// The order of the entries of a list that the user reads, as the desktop sorts names: by the
// rules of the user's language, letters first, their accents and letter case only where the
// letters are the same ("eagle", "Élan", "Zeta"), and numbers by their value ("Key 2" before
// "Key 10").
class ShownOrder {
public:
    // For the language of QLocale() at this moment; the C locale sorts as English does.
    ShownOrder();

    bool Before(const QString& first, const QString& second) const;

    // The row at which text goes into a list of count entries that are already in this order,
    // textAt(row) being the text of each: after every entry that comes before it or ties with
    // it, so that entries that tie stay in the order in which they were added.
    int InsertRow(const std::function<QString(int)>& textAt, int count, const QString& text) const;

private:
    QCollator collator_;
};
