#pragma once

#include <QList>
#include <QString>

#include "windows/pair_rows.h"

// One problem of the key in the Key Editor, as its list shows it.
struct ShownProblem {
    bool IsError = true;
    // An error that keeps the key from compiling, not only one that loses a pair.
    bool RefusesCompile = false;
    // The table row it is about, or -1 for the key as a whole.
    int Row = -1;
    // About the key name, which the name field holds.
    bool AboutName = false;
    // "Row 2: pair 2 'e,3' ...", or the problem alone for the key as a whole.
    QString Text;
    // For a problem of the key said once for several rows, those rows.
    QList<int> AlsoRows;
};

// The problems of the key as the editor holds it, blank rows standing for no pair: the key check
// that glyphix-cli's check runs, in the editor's words, and the texts a key file can't hold as
// they stand (spaces at either end of a side, a line break). Errors first, then warnings; in each
// group the key-wide problems first, then by row.
QList<ShownProblem> ProblemsOfKey(const QString& keyName, const QString& version,
                                  const PairRows& rows);
