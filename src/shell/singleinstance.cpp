// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "requestreader.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Long enough for a copy that is itself starting up; a running copy answers at once.
constexpr int connectTimeoutMs = 2000;
constexpr int lockTimeoutMs = 10000;

/// The socket's address, or nothing when the path does not fit in one.
std::optional<sockaddr_un> addressOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

const sockaddr* asSockaddr(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

} // namespace

SingleInstance::SingleInstance(QString path) : m_path(std::move(path)) {}

SingleInstance::~SingleInstance()
{
    stopListening();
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
    return m_fd >= 0;
}

bool SingleInstance::askRunningCopy() const
{
    const auto address = addressOf(m_path);
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A copy that is starting up may not have taken earlier connections yet.
    const timeval timeout{connectTimeoutMs / 1000, (connectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // No socket, or one no copy listens on (a crashed copy's), fails here at once.
    bool handed = ::connect(fd, asSockaddr(*address), sizeof *address) == 0;
    if (handed) {
        const QByteArray request = RequestReader::showRequest();
        handed = ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    }
    ::close(fd);
    return handed;
}

void SingleInstance::listen()
{
    const auto address = addressOf(m_path);
    const auto fail = [this](const QString& why) {
        QTextStream(stderr) << "hopmark: later starts will start another copy: " << m_path << ": " << why << Qt::endl;
    };
    if (!address)
        return fail(QStringLiteral("the name is too long for a socket"));
    // No copy answered: a socket still there is a crashed copy's.
    ::unlink(address->sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The folder is the user's own already; the socket is made the user's alone as well,
    // before anyone can connect to it.
    const bool ready = fd >= 0 && ::bind(fd, asSockaddr(*address), sizeof *address) == 0 &&
                       ::chmod(address->sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(fd, SOMAXCONN) == 0;
    if (!ready) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return fail(why);
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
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
    for (;;) {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0)
            return;
        auto* reader = new RequestReader(client, this);
        connect(reader, &RequestReader::showRequested, this, &SingleInstance::showRequested);
        // The request may have arrived with the connection.
        reader->readRequests();
    }
}
