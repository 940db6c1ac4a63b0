// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "requestreader.h"
#include "singlecopy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Long enough for the idle connections that filled the descriptor table to be dropped.
constexpr int pauseMs = 250;
// How long a wake-up takes connections for. The rest wait in the queue while the event loop
// runs on, so that a flood of them never holds it for longer than a frame; yet the queue is
// emptied in bulk, faster than a peer can fill it, so that a later start finds room in it.
constexpr int acceptMsPerWakeUp = 5;
// Show requests this close together are one: the window comes to the front once.
constexpr int showMomentMs = 500;

} // namespace

SingleInstance::SingleInstance(QString path) : m_path(std::move(path)) {}

SingleInstance::~SingleInstance()
{
    stopListening();
}

void SingleInstance::listen()
{
    if (m_path.isEmpty() || m_fd >= 0)
        return;
    const QByteArray name = QFile::encodeName(m_path);
    const auto fail = [this](const QString& why) {
        QTextStream(stderr) << "hopmark: later starts will start another copy: " << m_path << ": " << why << Qt::endl;
    };
    sockaddr_un address{};
    if (size_t(name.size()) >= sizeof address.sun_path)
        return fail(QStringLiteral("the name is too long for a socket"));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // No copy answered: a socket still there is a crashed copy's.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The folder is the user's own already; the socket is made the user's alone as well,
    // before anyone can connect to it.
    const bool ready = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::chmod(address.sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(fd, SOMAXCONN) == 0;
    if (!ready) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return fail(why);
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    m_moment = new QTimer(this);
    m_moment->setSingleShot(true);
    m_moment->setInterval(showMomentMs);
    connect(m_moment, &QTimer::timeout, this, [this] {
        if (m_laterTokens)
            showNow(*m_laterTokens);
    });
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(pauseMs);
    connect(m_pause, &QTimer::timeout, m_notifier, [this] { m_notifier->setEnabled(true); });
}

void SingleInstance::stopListening()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    // A later start then finds no socket instead of one that no one answers.
    QFile::remove(m_path);
}

void SingleInstance::acceptConnections()
{
    const QDeadlineTimer budget(acceptMsPerWakeUp);
    do {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            // The connection stays queued and the notifier would fire again at once.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pause();
            return;
        }
        // The socket is the user's alone; another user's process is turned away all the same.
        if (!SingleCopy::isOwnPeer(client)) {
            ::close(client);
            continue;
        }
        auto* reader = new RequestReader(client, this);
        connect(reader, &RequestReader::showRequested, this, &SingleInstance::requestShow);
        // The request may have arrived with the connection.
        reader->readRequests();
    } while (!budget.hasExpired());
}

void SingleInstance::requestShow(const QByteArray& startupId, const QByteArray& activationToken)
{
    const Tokens tokens{startupId, activationToken};
    if (!m_moment->isActive())
        return showNow(tokens);
    // The same request again within the moment is a repeat. Another start's (other tokens)
    // is served once the moment is over, with the latest tokens.
    if (tokens != m_shownTokens)
        m_laterTokens = tokens;
}

void SingleInstance::showNow(Tokens tokens)
{
    m_laterTokens.reset();
    m_shownTokens = tokens;
    m_moment->start();
    emit showRequested(tokens.startupId, tokens.activationToken);
}

void SingleInstance::pause()
{
    m_notifier->setEnabled(false);
    m_pause->start();
}
