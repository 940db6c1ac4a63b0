// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

/// One later start's connection to the running copy: reads its one request line and goes
/// away then, when the other end closes, or when it stays idle: a later start sends its
/// request at once, and a connection that sends nothing must not keep its descriptor. What
/// follows the first line is never read, so that no peer can keep the copy busy.
class RequestReader : public QObject {
    Q_OBJECT
public:
    /// Takes over `fd`, a connected, non-blocking socket.
    RequestReader(int fd, QObject* parent);
    ~RequestReader() override;

    /// Reads what has arrived, at most one line's worth; once the line is read, at the end of
    /// the connection, or past a line's length, this reader deletes itself.
    void readRequests();

signals:
    void showRequested(const QByteArray& startupId, const QByteArray& activationToken);

private:
    /// Emits the request once its line is whole; true then.
    bool takeLine();
    /// Watches the connection for the rest of its request, for a while.
    void waitForMore();
    void drop();
    void closeConnection();

    int m_fd;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
};
