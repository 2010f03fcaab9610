/*
 * Holds the rows of a key for a table view and makes every user edit undoable. A public edit
 * checks its arguments, works out the row positions and pushes a command made of two closures; the
 * push itself runs the first, so the rows change in the Apply functions and not in the edit. These
 * tell the view what changed and then ask it to select the rows concerned. The closures store
 * plain row numbers, which stay right only while all changes go through the stack in order, so
 * Reset, which bypasses it, has to clear it. Problem marks are kept apart, by row number.
 */
#include "windows/key_pair_model.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <utility>

// One edit of the pairs, undone and redone by the two functions it is given.
class PairEditCommand : public QUndoCommand {
public:
    // QUndoStack::push calls redo() at once, so a command must not be applied before it is pushed.
    PairEditCommand(const QString& text, std::function<void()> redo, std::function<void()> undo)
        : QUndoCommand(text), redo_(std::move(redo)), undo_(std::move(undo)) {}
    void redo() override { redo_(); }
    void undo() override { undo_(); }

private:
    // Each holds its own copies of texts and positions, and a bare pointer to the model, which
    // must still be there when the command runs.
    std::function<void()> redo_;
    std::function<void()> undo_;
};

namespace {

// Makes a selection fit for the Apply functions, which need ascending rows without repeats. With 5
// rows, {4, 1, 4, -1, 9} becomes {1, 4}.
QList<int> SortedUnique(QList<int> rows, int rowCount) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [rowCount](int row) { return row < 0 || row >= rowCount; }),
               rows.end());
    std::sort(rows.begin(), rows.end());
    // unique() drops only equal neighbours, so the sort has to come first.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<int> Shifted(QList<int> rows, int delta) {
    for (int& row : rows)
        row += delta;
    return rows;
}

}  // namespace

KeyPairModel::KeyPairModel(QUndoStack& undoStack, QObject* parent)
    : QAbstractTableModel(parent), undoStack_(undoStack) {}

int KeyPairModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows under a cell, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int KeyPairModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant KeyPairModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const PairRow& row = rows_[index.row()];
    const QString& text = index.column() == PlainColumn ? row.Plain : row.Coded;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text;
        case kSpokenRole:
            return SpokenText(text);
        default:
            return {};
    }
}

QVariant KeyPairModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role != Qt::DisplayRole) return {};
        return section == PlainColumn ? tr("Plain") : tr("Coded");
    }
    // For a row header, section is the row from 0. A row that is found has a mark, and its value
    // tells an error from a warning.
    const auto problem = problemRows_.constFind(section);
    const bool marked = problem != problemRows_.cend();
    switch (role) {
        case Qt::DisplayRole:
            return section + 1;
        case Qt::DecorationRole:
            if (!marked) return {};
            return QApplication::style()->standardIcon(*problem ? QStyle::SP_MessageBoxCritical
                                                                : QStyle::SP_MessageBoxWarning);
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            if (!marked) return {};
            return *problem ? tr("Row %1: has an error, listed under Problems").arg(section + 1)
                            : tr("Row %1: has a warning, listed under Problems").arg(section + 1);
        default:
            return {};
    }
}

// The marks don't move with inserted or removed rows, so the whole set has to be given again after
// such an edit.
void KeyPairModel::SetProblemRows(QHash<int, bool> rows) {
    if (rows == problemRows_) return;
    // The rows whose mark comes or goes or changes, which the header repaints.
    int first = -1;
    int last = -1;
    const auto touch = [&](int row) {
        first = first < 0 ? row : std::min(first, row);
        last = std::max(last, row);
    };
    for (auto it = problemRows_.cbegin(); it != problemRows_.cend(); ++it) {
        // A row missing from the new set gets the opposite of its old value as the default, so a
        // mark that goes away counts as a change just like one that switches kind.
        if (rows.value(it.key(), !it.value()) != it.value()) touch(it.key());
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // Rows in both sets were compared above, so only new marks are left.
        if (!problemRows_.contains(it.key())) touch(it.key());
    }
    problemRows_ = std::move(rows);
    if (first < 0) return;
    // An old mark may lie beyond the end of a table that has shrunk since.
    last = std::min(last, rowCount() - 1);
    if (first <= last) emit headerDataChanged(Qt::Vertical, first, last);
}

Qt::ItemFlags KeyPairModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool KeyPairModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Refuses other roles and rows outside the table. Text equal to the old still returns true,
    // though no command is pushed.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows_.size()) return false;
    SetCell(index.row(), index.column(), value.toString());
    return true;
}

void KeyPairModel::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_.size()) return;
    const PairRow& current = rows_[row];
    // A copy, not a reference: the push below overwrites the cell, and undo needs the text from
    // before.
    const QString old = column == PlainColumn ? current.Plain : current.Coded;
    // An empty command would cost the user an undo step that does nothing, and would drop what
    // could be redone.
    if (old == text) return;
    const QString what = column == PlainColumn ? tr("Edit Plain Side") : tr("Edit Coded Side");
    undoStack_.push(new PairEditCommand(
        what, [this, row, column, text] { ApplyCell(row, column, text); },
        [this, row, column, old] { ApplyCell(row, column, old); }));
}

void KeyPairModel::InsertRows(int row, const PairRows& rows, const QString& what) {
    if (rows.isEmpty()) return;
    // A row outside the table is brought to its nearest end, so -1 inserts at the top.
    row = std::clamp(row, 0, rowCount());
    QList<int> positions;
    for (int i = 0; i < rows.size(); ++i)
        positions.append(row + i);
    undoStack_.push(new PairEditCommand(
        what, [this, positions, rows] { ApplyInsert(positions, rows); },
        [this, positions] { ApplyRemove(positions); }));
}

void KeyPairModel::RemoveRows(const QList<int>& rows, const QString& what) {
    const QList<int> positions = SortedUnique(rows, rowCount());
    if (positions.isEmpty()) return;
    // Gathered before the push, which removes them; undo puts them back from this copy.
    PairRows removed;
    for (int row : positions)
        removed.append(rows_[row]);
    undoStack_.push(new PairEditCommand(
        what, [this, positions] { ApplyRemove(positions); },
        [this, positions, removed] { ApplyInsert(positions, removed); }));
}

bool KeyPairModel::MoveRows(const QList<int>& rows, int delta) {
    const QList<int> positions = SortedUnique(rows, rowCount());
    if (positions.isEmpty() || (delta != -1 && delta != 1)) return false;
    // One row at the edge stops the whole move: with {0, 2} going up, row 2 stays as well.
    if (delta < 0 ? positions.front() == 0 : positions.back() == rowCount() - 1) return false;
    const QString what = delta < 0 ? tr("Move Rows Up") : tr("Move Rows Down");
    // Undo starts from where the rows ended up. Rows {2, 3} moved up stand at {1, 2}, and these
    // move down again.
    undoStack_.push(new PairEditCommand(
        what, [this, positions, delta] { ApplyMove(positions, delta); },
        [this, positions, delta] { ApplyMove(Shifted(positions, delta), -delta); }));
    return true;
}

void KeyPairModel::Reset(const PairRows& rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
    // The old commands hold positions and texts of the rows just replaced, and undoing one would
    // spoil the new key.
    undoStack_.clear();
}

void KeyPairModel::ApplyCell(int row, int column, const QString& text) {
    PairRow& target = rows_[row];
    (column == PlainColumn ? target.Plain : target.Coded) = text;
    emit dataChanged(index(row, column), index(row, column));
    emit RowsToSelect({row}, column);
}

// positions are ascending: where each row stands once all are in.
void KeyPairModel::ApplyInsert(const QList<int>& positions, const PairRows& rows) {
    // Works from the lowest position up. For {1, 2, 5}, rows 1 and 2 go in as one run, and by then
    // 5 is the right place for the last.
    for (int i = 0; i < positions.size();) {
        // Runs of consecutive positions go in at once, so a paste of many rows is one insert.
        int end = i + 1;
        while (end < positions.size() && positions[end] == positions[end - 1] + 1)
            ++end;
        beginInsertRows({}, positions[i], positions[end - 1]);
        for (int k = i; k < end; ++k)
            rows_.insert(positions[k], rows[k]);
        endInsertRows();
        i = end;
    }
    emit RowsToSelect(positions, PlainColumn);
}

// positions are ascending.
void KeyPairModel::ApplyRemove(const QList<int>& positions) {
    // Works from the highest position down, so that removing a run leaves the lower positions
    // true. For {1, 2, 5}, row 5 goes first, then 1 and 2 together.
    for (int i = static_cast<int>(positions.size()); i > 0;) {
        int begin = i - 1;
        while (begin > 0 && positions[begin - 1] == positions[begin] - 1)
            --begin;
        beginRemoveRows({}, positions[begin], positions[i - 1]);
        rows_.remove(positions[begin], positions[i - 1] - positions[begin] + 1);
        endRemoveRows();
        i = begin;
    }
    // The row that takes the first removed row's place, or the new last row.
    const int next = std::min(positions.front(), rowCount() - 1);
    // With no rows left, next is -1 and the selection is empty.
    emit RowsToSelect(next >= 0 ? QList<int>{next} : QList<int>{}, PlainColumn);
}

// rows are ascending; each changes place with its neighbour on the side it moves to, the one
// nearest that side first, so that a block moves as one.
void KeyPairModel::ApplyMove(const QList<int>& rows, int delta) {
    // Moving {1, 2} up in A B C D swaps rows 1 and 0, giving B A C D, then 2 and 1, giving B C A
    // D. In the other order, C would be carried past B.
    const auto swap = [this, delta](int row) {
        rows_.swapItemsAt(row, row + delta);
        const int top = std::min(row, row + delta);
        emit dataChanged(index(top, 0), index(top + 1, 1));
    };
    if (delta < 0) {
        std::for_each(rows.begin(), rows.end(), swap);
    } else {
        std::for_each(rows.rbegin(), rows.rend(), swap);
    }
    emit RowsToSelect(Shifted(rows, delta), PlainColumn);
}
