#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPoint>

class QContextMenuEvent;
class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;

// A text box that holds long lines in chunks (windows/long_lines.h), so that typing at the end
// of a line of megabytes lays out a chunk and not the line: whatever goes in by paste or drop is
// cut into chunks, Enter inside a chunk starts a paragraph of its own, and what is copied or
// dragged out has each chunk break back as what it stands for; a triple click selects the whole
// line, every chunk of it.
class LongLineTextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LongLineTextBox(QWidget* parent = nullptr);

    // QPlainTextEdit::cut, which is no virtual function, with the chunk break before what is cut
    // kept (see BreakKept).
    void CutToClipboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A drag of the selection starts in a move of the mouse and, when it moves the text away,
    // removes it through Qt's own code: the chunk break before it is kept around both.
    void mouseMoveEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Removes the selection, or the paragraph break that Backspace or Delete takes, or types over
    // the selection or into a paragraph due to be cut, as InsertText does it, so that the chunk
    // breaks stay right and every edit is one undo step; false when the key is none of those.
    bool RemoveOrTypeOver(const QKeyEvent& event);

    // When and where the last double click was, which a press soon after and near makes a triple
    // click, as Qt counts it.
    QElapsedTimer doubleClicked_;
    QPoint doubleClickedAt_;
};
