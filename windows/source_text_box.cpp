#include "windows/source_text_box.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include "windows/dropped_file.h"
#include "windows/event_guard.h"
#include "windows/long_lines.h"
#include "windows/qt_platform.h"
#include "windows/text_convert.h"
#include "windows/window_messages.h"

namespace {

// The local files that source names, or none unless every address it holds is a local file.
QStringList LocalFiles(const QMimeData* source) {
    QStringList files;
    if (!source || !source->hasUrls()) return files;
    for (const QUrl& url : source->urls()) {
        if (!url.isLocalFile()) return {};
        files << url.toLocalFile();
    }
    return files;
}

// Hands a message to InsertRefused once the event at hand is done.
class DeferredMessages : public glyphix::MessageBox {
public:
    explicit DeferredMessages(SourceTextBox& box) : box_(box) {}
    void ShowMessage(std::string_view utf8Text) override {
        QMetaObject::invokeMethod(
            &box_,
            [box = &box_, text = QStringFromUtf8(utf8Text)] { emit box->InsertRefused(text); },
            Qt::QueuedConnection);
    }

private:
    SourceTextBox& box_;
};

}  // namespace

SourceTextBox::SourceTextBox(QWidget* parent) : LongLineTextBox(parent) {}

void SourceTextBox::dragEnterEvent(QDragEnterEvent* event) {
    const QScopedValueRollback rollback(dragging_, true);
    LongLineTextBox::dragEnterEvent(event);
    TakeAsCopy(*event);
}

void SourceTextBox::dragMoveEvent(QDragMoveEvent* event) {
    const QScopedValueRollback rollback(dragging_, true);
    LongLineTextBox::dragMoveEvent(event);
    TakeAsCopy(*event);
}

void SourceTextBox::dropEvent(QDropEvent* event) {
    const QScopedValueRollback rollback(dragging_, true);
    const QScopedValueRollback refusal(refused_, false);
    LongLineTextBox::dropEvent(event);
    if (refused_) {
        // Nothing went in: the program the drop came from must not take it as done.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    TakeAsCopy(*event);
}

void SourceTextBox::TakeAsCopy(QDropEvent& event) const {
    if (!event.isAccepted()) return;
    // A selection dragged inside the box moves, as in any text box.
    if (event.source() == this || event.source() == viewport()) return;
    // Qt takes the action the drag proposes, often Move, and a program that acts on Move
    // deletes what it gave: a file's text or a dropped text is only ever copied.
    if (event.possibleActions() & Qt::CopyAction) {
        event.setDropAction(Qt::CopyAction);
    } else {
        event.setDropAction(Qt::IgnoreAction);
        event.ignore();
    }
}

bool SourceTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return (dragging_ && !LocalFiles(source).isEmpty()) ||
           LongLineTextBox::canInsertFromMimeData(source);
}

void SourceTextBox::insertFromMimeData(const QMimeData* source) {
    DeferredMessages messages(*this);
    const QStringList files = dragging_ ? LocalFiles(source) : QStringList();
    if (files.isEmpty()) {
        // A paste or a dropped text: Qt copies it whole before it goes in, so a text too large
        // for memory leaves the box as it was.
        RunEventHandler(messages, glyphix::window_messages::kNoMemoryToPaste,
                        [&] { LongLineTextBox::insertFromMimeData(source); });
        return;
    }
    // What the file system says without reading refuses the drop itself.
    for (const QString& file : files) {
        if (glyphix::Result<void> checked = CheckDroppedFile(file); !checked) {
            refused_ = true;
            messages.ShowMessage(checked.error().Message);
            return;
        }
    }
    // Reading a large file and laying out its text take a while: after the drop has ended, so
    // that the program the file came from isn't kept waiting, at the place it was dropped,
    // which the cursor keeps through any edit meanwhile.
    const QTextCursor at = textCursor();
    QTimer::singleShot(0, this, [this, files, at] { InsertFiles(files, at); });
}

void SourceTextBox::InsertFiles(const QStringList& files, QTextCursor at) {
    DeferredMessages messages(*this);
    QtWaitPointer pointer;
    const glyphix::WaitPointerGuard wait(pointer);
    RunEventHandler(messages, glyphix::window_messages::kNoMemoryToReadFile, [&] {
        // Every file is read before any text goes in, so a refused one leaves the box as it was.
        QString text;
        for (const QString& file : files) {
            glyphix::Result<QString> read = ReadDroppedFile(file);
            if (!read) {
                messages.ShowMessage(read.error().Message);
                return;
            }
            text += *read;
        }
        InsertText(at, text);
        setTextCursor(at);
        ensureCursorVisible();
    });
}
