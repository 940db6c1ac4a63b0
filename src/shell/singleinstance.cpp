// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include <unistd.h>

namespace {

const QByteArray request = QByteArrayLiteral("show\n");

// Long enough for a copy that is itself starting up; a running copy answers at once.
constexpr int connectTimeoutMs = 2000;
constexpr int lockTimeoutMs = 10000;

} // namespace

SingleInstance::SingleInstance(QString path) : m_path(std::move(path))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

QString SingleInstance::serverPath()
{
    // DISPLAY first: a Wayland session with XWayland has both, and runs the program on X11.
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9:._-]")), QStringLiteral("_"));
    // Qt makes sure the runtime folder belongs to the user and no one else may enter it.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/hopmark-%1-%2").arg(uint(getuid())).arg(display);
}

bool SingleInstance::handOver()
{
    // Two copies started at the same moment would both find no one listening; the second
    // waits here until the first listens. A lock left by a crashed copy is taken over.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(lockTimeoutMs))
        QTextStream(stderr) << "hopmark: could not lock " << lock.fileName() << ", starting anyway" << Qt::endl;
    if (askRunningCopy())
        return true;
    listen();
    return false;
}

bool SingleInstance::isListening() const
{
    return m_server.isListening();
}

bool SingleInstance::askRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write(request);
    return socket.waitForBytesWritten(connectTimeoutMs);
}

void SingleInstance::listen()
{
    // No copy answered: a socket still there is a crashed copy's.
    QLocalServer::removeServer(m_path);
    // The folder is the user's own already; the socket is made the user's alone as well.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_path))
        QTextStream(stderr) << "hopmark: later starts will start another copy: " << m_server.errorString() << Qt::endl;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The request may have arrived with the connection.
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        if (socket->readLine(request.size() + 1) == request)
            emit showRequested();
    }
}
