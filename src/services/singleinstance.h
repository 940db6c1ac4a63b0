// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QSocketNotifier;
class QTimer;

/// The running copy's side of the single-copy check: it listens on a local socket in the
/// user's private folder (SingleCopy::place()) and tells when a later start of the same user
/// asks for the window.
///
/// The socket is a plain AF_UNIX one watched by a QSocketNotifier: QLocalServer would bring
/// in QtNetwork, a whole library in the program's memory for one line of text.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// `path`: the socket; nothing is listened on when it is empty.
    explicit SingleInstance(QString path);
    ~SingleInstance() override;

    /// Answers later starts from now on; a socket left behind by a crashed copy is replaced.
    /// If this copy cannot listen, it says so and runs anyway.
    void listen();

signals:
    /// A later start asked for the window, with the start-up tokens its desktop gave it
    /// (empty where none). Requests within a moment of the last one are one: the same again
    /// is passed over, another start's is emitted when the moment is over.
    void showRequested(const QByteArray& startupId, const QByteArray& activationToken);

private:
    struct Tokens {
        QByteArray startupId;
        QByteArray activationToken;
        bool operator==(const Tokens&) const = default;
    };
    /// A request read from a connection: emitted at once, unless the window came to the front
    /// only a moment ago.
    void requestShow(const QByteArray& startupId, const QByteArray& activationToken);
    void showNow(Tokens tokens);
    void stopListening();
    void acceptConnections();
    /// Out of descriptors: the listener rests a while instead of being woken again at once.
    void pause();

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_pause = nullptr;
    /// Runs for a moment after every show: while it runs, requests wait or are repeats.
    QTimer* m_moment = nullptr;
    Tokens m_shownTokens;
    std::optional<Tokens> m_laterTokens;
};
