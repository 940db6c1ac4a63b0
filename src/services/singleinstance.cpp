// SPDX-License-Identifier: MIT
#include "singleinstance.h"

#include "requestreader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Long enough for a copy that is itself starting up; a running copy answers at once.
constexpr int connectTimeoutMs = 2000;
constexpr int lockTimeoutMs = 10000;
constexpr useconds_t lockPollUs = 5000;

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

/// Whether `fd` is still the file at `path`: the copy that held the lock before may have
/// removed it in the meantime, and a newer copy may lock a new file of that name.
bool isStillThere(int fd, const QByteArray& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

/// The open lock file, locked, or -1 when it cannot be had within lockTimeoutMs.
int takeLock(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return -1;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (locked && isStillThere(fd, name))
            return fd;
        const bool busy = locked || errno == EWOULDBLOCK || errno == EINTR;
        ::close(fd);
        if (!busy || waited.hasExpired(lockTimeoutMs))
            return -1;
        ::usleep(lockPollUs);
    }
}

/// Removes the lock file while it is still locked, so that no lock file stays behind.
void releaseLock(int fd, const QString& path)
{
    QFile::remove(path);
    ::close(fd);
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
    // Anything but ASCII letters, digits and ":._-" becomes "_"; a plain loop, as the first
    // regular expression of a process sets up its matcher, which the program's memory shows.
    for (QChar& c : display) {
        const bool plain = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           QStringView(u":._-").contains(c);
        if (!plain)
            c = u'_';
    }
    // Qt makes sure the runtime folder belongs to the user and no one else may enter it.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/hopmark-%1-%2").arg(uint(getuid())).arg(display);
}

bool SingleInstance::handOver()
{
    // Two copies started at the same moment would both find no one listening; the second
    // waits here until the first listens. The kernel lets go of the lock of a copy that
    // crashed, so no lock is ever left behind.
    const QString lockName = m_path + QStringLiteral(".lock");
    const int lock = takeLock(lockName);
    if (lock < 0)
        QTextStream(stderr) << "hopmark: could not lock " << lockName << ", starting anyway" << Qt::endl;
    const bool handed = askRunningCopy();
    if (!handed)
        listen();
    if (lock >= 0)
        releaseLock(lock, lockName);
    return handed;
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
