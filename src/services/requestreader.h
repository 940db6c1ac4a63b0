// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

/// One later start's connection to the running copy: reads its requests, line by line, and
/// goes away when the other end closes.
class RequestReader : public QObject {
    Q_OBJECT
public:
    /// Takes over `fd`, a connected, non-blocking socket.
    RequestReader(int fd, QObject* parent);
    ~RequestReader() override;

    /// The one request a later start sends.
    static QByteArray showRequest();

    /// Reads what has arrived; at the end of the connection this reader deletes itself.
    void readRequests();

signals:
    void showRequested();

private:
    void takeLines();

    int m_fd;
    QSocketNotifier* m_notifier;
    QByteArray m_pending;
};
