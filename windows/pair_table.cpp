/*
 * Draws and edits the cells of a table of key pairs, and turns the table's keys into moves, edits
 * and signals. Delegate and table share one property on the cell's editor: the delegate's event
 * filter sets kReturnMove when Return is pressed, the base class commits and closes the editor,
 * and the table's closeEditor reads the property to choose the next cell. Tab is judged in
 * TabEndOf, both inside and outside an editor. Adding a row and clearing cells are left to the
 * receivers of the table's signals.
 */
#include "windows/pair_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>

#include "windows/key_pair_model.h"
#include "windows/pair_rows.h"

void PairCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The frame, the selection and the focus are drawn by the style, the text by us.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    // The group the style drew the selection in: an inactive window's selection has colours of
    // its own (light grey on Windows, where the active white text would vanish).
    QPalette::ColorGroup group = QPalette::Disabled;
    if (opt.state & QStyle::State_Enabled)
        group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor textColour =
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QColor markColour = textColour;
    markColour.setAlphaF(0.45f);

    painter->save();
    painter->setClipRect(area);
    painter->setFont(opt.font);
    const QFontMetrics metrics(opt.font);
    // Pieces are laid end to end: widths of 7, 5 and 7 from x = 10 put them at 10, 17 and 22. The
    // rectangle is one pixel wider than the advance, but x moves by the advance alone, so no gap
    // appears. The clip cuts a piece that straddles the right edge.
    int x = area.left();
    for (const ShownPiece& piece : ShownPieces(text)) {
        if (x > area.right()) break;
        painter->setPen(piece.Mark ? markColour : textColour);
        const int width = metrics.horizontalAdvance(piece.Text);
        painter->drawText(QRect(x, area.top(), width + 1, area.height()),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, piece.Text);
        x += width;
    }
    painter->restore();
}

// Measures the pieces as paint draws them, since a mark can be wider than the character it stands
// for. With pieces of 40 and 10 pixels the width is at least 58: the extra 8 holds paint's inset
// of 2 on each side and some room to spare.
QSize PairCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    int width = 0;
    for (const ShownPiece& piece : ShownPieces(index.data(Qt::DisplayRole).toString()))
        width += metrics.horizontalAdvance(piece.Text);
    size.setWidth(std::max(size.width(), width + 8));
    return size;
}

QWidget* PairCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setObjectName(QStringLiteral("txtCell"));
        line->setAccessibleName(index.column() == KeyPairModel::PlainColumn ? tr("Plain side")
                                                                            : tr("Coded side"));
        // Persistent, so the signal still names the right cell if rows are inserted or removed
        // while the editor is open.
        const QPersistentModelIndex edited(index);
        // Qt makes editors in a const function; telling of them changes nothing in the delegate.
        auto* self = const_cast<PairCellDelegate*>(this);
        connect(line, &QLineEdit::textChanged, self, [self, edited](const QString& text) {
            emit self->EditorTextChanged(edited, text);
        });
        // Tied to the editor's destruction, which follows a commit and a cancel alike; by then the
        // receiver has no editor left to ask.
        connect(line, &QObject::destroyed, self, &PairCellDelegate::EditorClosed);
    }
    return editor;
}

bool PairCellDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Enter on the keypad carries KeypadModifier, which must not keep it from counting as a
        // plain Return. With Ctrl or Alt the property stays unset and closeEditor reads it as 0,
        // no move.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            // The base class commits and closes the editor; the table then moves on.
            object->setProperty(kReturnMove, modifiers == Qt::ShiftModifier ? -1 : 1);
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

PairTable::PairTable(QWidget* parent) : QTableView(parent) {
    // Cells, as in a spreadsheet; a click on a row's header selects the row.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
}

QList<int> PairTable::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : SelectedCells())
        rows.append(index.row());
    // std::unique drops only neighbouring duplicates, so the sort comes first: cells in rows 2, 2
    // and 0 give 0, 2, 2 and then 0, 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QModelIndexList PairTable::SelectedCells() const {
    QModelIndexList cells;
    if (selectionModel()) cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid()) cells.append(currentIndex());
    return cells;
}

void PairTable::SelectRows(const QList<int>& rows, int column) {
    if (!model() || !selectionModel()) return;
    QItemSelection selection;
    for (int row : rows) {
        if (row < 0 || row >= model()->rowCount()) continue;
        selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
    }
    // Covers an empty list as well, so rows.front() below has a first row to read.
    if (selection.isEmpty()) {
        selectionModel()->clearSelection();
        return;
    }
    // Through the view, which takes the new current cell as where Shift extends from.
    const QModelIndex current = model()->index(rows.front(), column);
    setCurrentIndex(current);
    // Comes after setCurrentIndex, which makes a selection of its own and could replace the rows
    // if it ran second. Rows 2 and 3 with column 1 end with cell (2, 1) current and both rows
    // selected.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    scrollTo(current);
}

void PairTable::CommitEdit() {
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

PairTable::TabEnd PairTable::TabEndOf(CursorAction cursorAction) const {
    const QModelIndex current = currentIndex();
    const auto* pairs = qobject_cast<const KeyPairModel*>(model());
    if (!current.isValid() || !pairs) return TabEnd::InTable;
    const int lastRow = pairs->rowCount() - 1;
    if (cursorAction == MoveNext && current.row() == lastRow &&
        current.column() == KeyPairModel::CodedColumn) {
        // With rows 0 to 2, Tab on the coded cell of row 2 asks for a row 3 if row 2 holds
        // something; a blank row 2 lets the focus go, so repeated Tabs don't pile up empty rows.
        return pairs->Rows()[lastRow].IsBlank() ? TabEnd::OutOfTable : TabEnd::NewRow;
    }
    // Backtab from the first cell leaves the table too, rather than wrapping round.
    if (cursorAction == MovePrevious && current.row() == 0 &&
        current.column() == KeyPairModel::PlainColumn) {
        return TabEnd::OutOfTable;
    }
    return TabEnd::InTable;
}

QModelIndex PairTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    switch (TabEndOf(cursorAction)) {
        case TabEnd::OutOfTable:
            // No cell to go to: the base class then passes Tab on to the window's focus chain.
            return {};
        case TabEnd::NewRow: {
            // Taken before the signal: with 3 rows the new one gets index 3. The receiver has to
            // append it before emit returns, so the connection must be direct, or the index would
            // name a row that isn't there yet.
            const int newRow = model()->rowCount();
            emit AddRowWanted();
            return model()->index(newRow, KeyPairModel::PlainColumn);
        }
        case TabEnd::InTable:
            break;
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void PairTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Tab out of the editor where Tab would leave the table takes the focus on, as Tab does when
    // no cell is being edited.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    // Asked before the editor closes, while the current cell is still the edited one. A new row is
    // not handled here: for EditNextItem the base class calls moveCursor, which asks for it.
    if ((next || hint == QAbstractItemDelegate::EditPreviousItem) &&
        TabEndOf(next ? MoveNext : MovePrevious) == TabEnd::OutOfTable) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget* target = next ? nextInFocusChain() : previousInFocusChain();
        // Walks the focus ring past widgets that Tab can't reach, hidden and disabled ones
        // included; coming back to this table means there is no other, and the focus isn't sent
        // on.
        while (
            target && target != this &&
            !(target->focusPolicy() & Qt::TabFocus && target->isVisible() && target->isEnabled()))
            target = next ? target->nextInFocusChain() : target->previousInFocusChain();
        if (target && target != this)
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    const int move = editor ? editor->property(PairCellDelegate::kReturnMove).toInt() : 0;
    QTableView::closeEditor(editor, hint);
    // Return goes on down the column, Shift+Return up, as in a spreadsheet.
    const QModelIndex current = currentIndex();
    if (move != 0 && current.isValid()) {
        // The clamp holds the ends: with 5 rows, Return on row 4 gives 5 and stays at 4, and
        // Shift+Return on row 0 stays at 0.
        const int row = std::clamp(current.row() + move, 0, model()->rowCount() - 1);
        const QModelIndex below = model()->index(row, current.column());
        selectionModel()->setCurrentIndex(below, QItemSelectionModel::ClearAndSelect);
        scrollTo(below);
    }
}

QItemSelectionModel::SelectionFlags PairTable::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
    // Ctrl with a move key would move the cursor and leave the selection behind, and the row
    // actions (Delete, Paste, Alt+Up) would then act on rows the user no longer sees: the row
    // under the cursor is selected with it, as a plain move does.
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool moves = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                           key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                           key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                           key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if (moves && modifiers == Qt::ControlModifier) {
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void PairTable::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState && currentIndex().isValid()) {
        edit(currentIndex());
        return;
    }
    if (plain && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        state() != EditingState) {
        // Sent even when nothing is selected or current, so a receiver must cope with an empty
        // SelectedCells.
        emit ClearCellsWanted();
        return;
    }
    QTableView::keyPressEvent(event);
}
