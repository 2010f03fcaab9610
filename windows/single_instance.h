#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One program in a user's session: the first glyphix listens on a local socket in the user's
// runtime folder, and a later one hands its FILE to it and ends, so that every Key Editor of the
// session lives in one process and no two of them edit one file unknown to each other.

// The socket of this user's program: glyphix-<uid> in $XDG_RUNTIME_DIR. Empty when there is no
// runtime folder that is this user's alone (owned by the user, closed to everyone else): the
// program then runs on its own. On Windows a named pipe of the user's session.
QString InstanceSocketPath();

// Hands file (absolute, or empty to bring the running program forward) to the program
// listening on socket, and waits until it has taken it; false when none answers.
bool HandToRunningProgram(const QString& socket, const QString& file);

// The running program's end of the socket.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    explicit InstanceServer(QString socket, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts listening; a socket left behind by a program that ended without removing it is
    // replaced. False when another program answers on it, or it can't be made.
    bool Listen();

signals:
    // A later start handed this file over (empty: it named none).
    void FileHanded(const QString& file);

private:
    void TakeConnection();

    QString socket_;
    QLocalServer* server_ = nullptr;
};
