/*
 * Gives a list box its own focus drawing and its own first key press. The constructor installs a
 * delegate that paints the entries, while keyPressEvent catches a navigation key only as long as
 * nothing is selected and otherwise leaves it to QListWidget.
 */
#include "windows/list_box.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws an entry without the style's focus frame, which some styles fill with a light
// selection colour, and draws a dotted frame of its own around the focused entry instead.
class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        if (!(option.state & QStyle::State_HasFocus)) return;
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        // Width 0 is a cosmetic pen, one pixel wide at any painter scale.
        pen.setWidth(0);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // drawRect puts its right and bottom lines one pixel outside the rectangle, so an
        // unadjusted frame would spill into the neighbouring entry.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view doesn't own its delegate; the parent deletes it.
    setItemDelegate(new FocusFrameDelegate(this));
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    // Arrows on the number pad carry KeypadModifier and count as unmodified.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    const bool moves =
        key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home || key == Qt::Key_End;
    if (plain && moves && count() > 0 && selectedItems().isEmpty()) {
        setCurrentRow(key == Qt::Key_End ? count() - 1 : 0, QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
