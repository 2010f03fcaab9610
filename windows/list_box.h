#pragma once

#include <QListWidget>

class QKeyEvent;

// A single-selection list box that the keyboard can start on its first entry. A QListWidget
// makes its first row current on focus without selecting it, so the first Down would move past
// that row; here the first Down, Up or Home with nothing selected selects the first entry, End
// the last. The current row that is not selected shows only a dotted focus frame, never the
// tint that a selection has.
class ListBox : public QListWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
