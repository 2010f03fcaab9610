#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include "windows/pair_rows.h"

class QUndoStack;

// The Key Editor's pairs, one row each, Plain and Coded columns, in key order. Every change the
// user makes is a command on the undo stack, so each can be undone and redone; only Reset, which
// loads a key, is not, and it empties the stack.
class KeyPairModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { PlainColumn = 0, CodedColumn = 1 };
    // The role under which a cell gives its text for screen readers, invisible characters named.
    static constexpr int kSpokenRole = Qt::AccessibleTextRole;

    explicit KeyPairModel(QUndoStack& undoStack, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit of a cell, as an undoable command; setting a cell to the text it holds does nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const PairRows& Rows() const { return rows_; }

    // The undoable edits. Each selects, through RowsToSelect, the rows it leaves in focus.
    void SetCell(int row, int column, const QString& text);
    // Inserts rows before row (at the end for row == rowCount()).
    void InsertRows(int row, const PairRows& rows, const QString& what);
    // Removes the given rows, in any order; rows outside the table are ignored.
    void RemoveRows(const QList<int>& rows, const QString& what);
    // Moves the given rows one place up (delta -1) or down (delta 1) together, keeping their order.
    // Nothing moves when one of them is at the end it moves towards. Returns whether they moved.
    bool MoveRows(const QList<int>& rows, int delta);

    // Replaces every row, outside the undo stack, which it empties: the key as it was opened.
    void Reset(const PairRows& rows);

    // The rows with a problem, true for one with an error, which the row header marks so that a
    // problem shows where it is in the table too.
    void SetProblemRows(QHash<int, bool> rows);

signals:
    // After an edit, its undo or its redo: the rows it touched, which the view selects, and the
    // column of the cell to make current.
    void RowsToSelect(const QList<int>& rows, int column);

private:
    friend class PairEditCommand;

    // The primitive changes the commands are built of; each tells the view.
    void ApplyCell(int row, int column, const QString& text);
    void ApplyInsert(const QList<int>& positions, const PairRows& rows);
    void ApplyRemove(const QList<int>& positions);
    void ApplyMove(const QList<int>& rows, int delta);

    QUndoStack& undoStack_;
    PairRows rows_;
    QHash<int, bool> problemRows_;
};
