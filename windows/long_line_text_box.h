#pragma once

#include <QPlainTextEdit>

class QKeyEvent;
class QMimeData;

// A text box that holds long lines in chunks (windows/long_lines.h), so that typing at the end
// of a line of megabytes lays out a chunk and not the line: whatever goes in by paste or drop is
// cut into chunks, Enter inside a chunk starts a paragraph of its own, and what is copied or
// dragged out has each chunk break back as its space.
class LongLineTextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LongLineTextBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
};
