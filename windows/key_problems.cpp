#include "windows/key_problems.h"

#include <QObject>
#include <algorithm>

#include "core/key_check.h"
#include "core/messages.h"
#include "windows/edited_key.h"
#include "windows/text_convert.h"

namespace {

QString Sentence(const std::string& message) {
    QString text = QStringFromUtf8(message);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

bool HoldsLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// What a key file can't hold of the row's texts, which the check of a key, taking texts as they
// are, has no word for.
void AddUnwritable(QList<ShownProblem>& problems, int row, std::size_t pairNumber,
                   const PairRow& pair) {
    const glyphix::ShownPair shown{pairNumber, pair.Plain.toStdString(), pair.Coded.toStdString()};
    // Spaces at either end and commas are written in quotes (keys/quoted_sides.h).
    for (const auto& [text, side] : {std::pair{&pair.Plain, "plain"}, {&pair.Coded, "coded"}}) {
        if (HoldsLineBreak(*text)) {
            problems.append(
                {true, false, row, false, Sentence(glyphix::LineBreakProblem(shown, side)), {}});
        }
    }
}

}  // namespace

QList<ShownProblem> ProblemsOfKey(const QString& keyName, const QString& version,
                                  const PairRows& rows) {
    const EditedPairs pairs = PairsOfRows(rows);
    glyphix::SourceKeyPairs key;
    key.Pairs = pairs.Pairs;
    key.PairCount = pairs.Pairs.size();
    // The lines of the editor are its rows, from 1.
    for (int row : pairs.RowOfPair)
        key.PairLines.push_back(static_cast<std::size_t>(row) + 1);
    if (pairs.Unstorable) {
        key.Unstorable =
            glyphix::UnstorableCharacter{static_cast<std::size_t>(pairs.Unstorable->Row) + 1,
                                         pairs.Unstorable->Character, false};
    }
    // A name that the header can't hold is still a name: saving writes it, and compiling the
    // file says what it can't hold.
    // GCC 12 at -O3 warns that assigning "?" may overlap the string: a false -Wrestrict in
    // GCC 12's view of libstdc++'s inlined assignment, fixed in later GCC; silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    if (!HeaderTextFromQString(keyName, key.Header.KeyName)) key.Header.KeyName = "?";
    if (!HeaderTextFromQString(version, key.Header.Version)) key.Header.Version = "?";
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

    QList<ShownProblem> problems;
    for (const glyphix::KeyProblem& problem :
         glyphix::CheckSourceKey(key, glyphix::ProblemWording::Editor)) {
        ShownProblem shown;
        shown.IsError = problem.Kind == glyphix::ProblemKind::Error;
        shown.RefusesCompile = glyphix::RefusesCompile(problem.Cause);
        if (problem.Pair && *problem.Pair < static_cast<std::size_t>(pairs.RowOfPair.size())) {
            shown.Row = pairs.RowOfPair[static_cast<qsizetype>(*problem.Pair)];
        } else if (problem.Line > 0) {
            shown.Row = static_cast<int>(problem.Line) - 1;
        }
        for (const std::size_t pair : problem.AlsoPairs)
            shown.AlsoRows.append(pairs.RowOfPair[static_cast<qsizetype>(pair)]);
        shown.AboutName = problem.Cause == glyphix::ProblemCause::NameMissing;
        shown.Text = Sentence(problem.Message);
        problems.append(std::move(shown));
    }
    // Numbered as the check numbers pairs: a row with an empty plain side is no pair.
    std::size_t number = 0;
    for (const int row : pairs.RowOfPair) {
        if (rows[row].Plain.isEmpty()) continue;
        AddUnwritable(problems, row, ++number, rows[row]);
    }
    // The key-wide ones (row -1) lead their group.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ShownProblem& a, const ShownProblem& b) {
                         if (a.IsError != b.IsError) return a.IsError;
                         return a.Row < b.Row;
                     });
    for (ShownProblem& problem : problems) {
        if (problem.Row >= 0) {
            problem.Text = QObject::tr("Row %1: %2").arg(problem.Row + 1).arg(problem.Text);
        }
    }
    return problems;
}
