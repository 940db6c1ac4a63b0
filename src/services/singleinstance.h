// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

/// One copy of the program per user and display. The first copy listens on a local socket in
/// the user's private runtime folder; a later copy hands its start over to it and ends.
///
/// The socket is a plain AF_UNIX one watched by a QSocketNotifier: QLocalServer would bring
/// in QtNetwork, a whole library in the program's memory for one line of text.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// `path`: the socket; serverPath() for the program, a test's own folder for tests.
    explicit SingleInstance(QString path = serverPath());
    ~SingleInstance() override;

    /// Asks the copy that is already running to show its window, and returns true when one
    /// took the request: this copy is then to end. Otherwise this copy becomes the one that
    /// later starts ask, and false. A socket left behind by a copy that crashed never stops
    /// a start; if this copy cannot listen, it runs anyway.
    bool handOver();

    /// The socket of this user on this display, in the user's runtime folder, which is the
    /// user's own (mode 0700), with the user id and the display in its name.
    static QString serverPath();

signals:
    /// A later start asked for the window.
    void showRequested();

private:
    bool askRunningCopy() const;
    void listen();
    void stopListening();
    void acceptConnections();

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
