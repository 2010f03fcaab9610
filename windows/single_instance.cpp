#include "windows/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <utility>

namespace {

// Long enough for a program that is busy for a moment, short enough that a hung one doesn't
// keep the new start waiting long. Reasoned, not measured.
constexpr int kAnswerWaitMs = 3000;

constexpr char kTaken[] = "taken\n";

}  // namespace

bool HandToRunningProgram(const QString& socket, const QString& file) {
    if (socket.isEmpty()) return false;
    QLocalSocket connection;
    connection.connectToServer(socket);
    if (!connection.waitForConnected(kAnswerWaitMs)) return false;
    connection.write(file.toUtf8() + '\n');
    if (!connection.waitForBytesWritten(kAnswerWaitMs)) return false;
    // Only once the program has taken the file may this one end.
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!connection.waitForReadyRead(kAnswerWaitMs)) return false;
        answer += connection.readAll();
    }
    return answer == kTaken;
}

InstanceServer::InstanceServer(QString socket, QObject* parent)
    : QObject(parent), socket_(std::move(socket)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::TakeConnection);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen() {
    if (socket_.isEmpty()) return false;
    if (server_->listen(socket_)) return true;
    // A program that answers keeps its socket; one that doesn't has left it behind.
    QLocalSocket probe;
    probe.connectToServer(socket_);
    if (probe.waitForConnected(kAnswerWaitMs)) return false;
    QLocalServer::removeServer(socket_);
    return server_->listen(socket_);
}

void InstanceServer::TakeConnection() {
    while (QLocalSocket* connection = server_->nextPendingConnection()) {
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] {
            if (!connection->canReadLine()) return;
            const QString file = QString::fromUtf8(connection->readLine()).chopped(1);
            connection->write(kTaken);
            connection->flush();
            // Once this handler has returned: opening the file may show a message box, whose
            // event loop would delete the connection under it as the other end goes.
            QMetaObject::invokeMethod(
                this, [this, file] { emit FileHanded(file); }, Qt::QueuedConnection);
        });
    }
}
