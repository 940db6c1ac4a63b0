// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

/// One later start's connection to the running copy: reads its requests, line by line, and
/// goes away when the other end closes, or when it stays idle: a later start sends its
/// request at once, and a connection that sends nothing must not keep its descriptor.
class RequestReader : public QObject {
    Q_OBJECT
public:
    /// Takes over `fd`, a connected, non-blocking socket.
    RequestReader(int fd, QObject* parent);
    ~RequestReader() override;

    /// Reads what has arrived; at the end of the connection this reader deletes itself.
    void readRequests();

signals:
    void showRequested(const QByteArray& startupId, const QByteArray& activationToken);

private:
    void takeLines();
    void drop();

    int m_fd;
    QSocketNotifier* m_notifier;
    QByteArray m_pending;
};
