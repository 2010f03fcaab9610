#pragma once

#include <QStringList>
#include <QTextCursor>

#include "windows/long_line_text_box.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// A text box that takes a dropped text file as the file's text, inserted where it is dropped,
// rather than as the file's address, and read once the drop has ended; a file that the file
// system alone shows it can't take (a folder, too large) refuses the drop itself. Dropped plain
// text goes in as in any text box; paste is unchanged. A file that can't be taken, or a text too
// large for memory, is refused through InsertRefused, raised after the event has ended so that the
// message never holds up the program the file or text came from. A drop from elsewhere is taken as
// a copy, never a move, and a refused one as no drop at all.
class SourceTextBox : public LongLineTextBox {
    Q_OBJECT

public:
    explicit SourceTextBox(QWidget* parent = nullptr);

signals:
    void InsertRefused(const QString& message);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Reads the dropped files and puts their text in at at, or tells why it can't.
    void InsertFiles(const QStringList& files, QTextCursor at);

    // Makes an accepted drag or drop from elsewhere a copy, or refuses it when the source offers
    // no copy.
    void TakeAsCopy(QDropEvent& event) const;

    // True only while a drag or drop is handled, so that pasting file addresses works as before.
    bool dragging_ = false;
    // Set while a drop is handled when a dropped file was refused.
    bool refused_ = false;
};
