#pragma once

#include <QApplication>

// The program's application object. Every event handler of ours catches what it can throw and
// tells the user in its own words; this is the net under the rest, Qt's own handlers among them
// (typing, the context menu's entries): an exception that would leave an event handler is
// caught here, told in a message box, and the program goes on instead of ending.
class GuardedApplication : public QApplication {
    Q_OBJECT

public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
