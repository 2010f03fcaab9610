#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

// Draws a cell's text with its invisible characters shown as marks in a paler colour, so that a
// pair mapping a space is seen; edits a cell in a one-line box and tells of each keystroke.
class PairCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // The property of a cell's editor that says where Return sends the current cell once the
    // edit is committed: 1 down (Return), -1 up (Shift+Return).
    static constexpr char kReturnMove[] = "glyphixReturnMove";

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    // The text of the cell being edited, as it reads after each change, before it is committed.
    void EditorTextChanged(const QModelIndex& index, const QString& text);
    // The cell's editor has closed, committed or not.
    void EditorClosed();
};

// The Key Editor's table of pairs, with a spreadsheet's keys. Arrow keys move between cells,
// typing or Enter or F2 edits one; in a cell's editor Return commits and goes down a row,
// Shift+Return up. Tab goes from the plain side to the coded side to the next row; Tab on the
// last filled row adds a new row, and on an empty last row moves on out of the table. Delete and
// Backspace clear the selected cells; the row keys (Insert, Ctrl+minus, Alt+Up, Alt+Down) are
// the editor's actions, bound to the table.
class PairTable : public QTableView {
    Q_OBJECT

public:
    explicit PairTable(QWidget* parent = nullptr);

    // The rows that the selection touches, ascending; the current row when none is selected.
    QList<int> SelectedRows() const;
    // The selected cells; the current cell when none is selected.
    QModelIndexList SelectedCells() const;
    // Selects the rows and makes the cell of row rows.front(), column, current; Shift with an
    // arrow key extends the selection from there.
    void SelectRows(const QList<int>& rows, int column);
    bool IsEditing() const { return state() == EditingState; }
    // Commits the cell being edited and closes its editor, so that an action takes the key as
    // the user sees it.
    void CommitEdit();

signals:
    // Tab on the coded side of the last row, which is not empty.
    void AddRowWanted();
    // Delete or Backspace on selected cells, outside a cell's editor.
    void ClearCellsWanted();

protected:
    // Where Tab (MoveNext) or Backtab (MovePrevious) goes from the current cell.
    enum class TabEnd { InTable, NewRow, OutOfTable };
    TabEnd TabEndOf(CursorAction cursorAction) const;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
};
