// SPDX-License-Identifier: MIT
// One copy per user and display: a later start hands over to the running copy, and what a
// crashed copy left behind never stops a start.
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

/// Whether `copy` answers later starts: it watches its listening socket.
bool listens(const SingleInstance& copy)
{
    return copy.findChild<QSocketNotifier*>() != nullptr;
}

/// A socket file as a crashed copy leaves it: bound, then never listened on nor removed.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

/// A lock file as a crashed copy leaves it: taken by a process that is gone.
bool leaveStaleLock(const QString& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(path);
        const bool locked = lock.tryLock();
        // Ends without unlocking, as a crash does.
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A connected socket to `path`, or -1.
int connectTo(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_folder.isValid()); }

    void theFirstStartListens();
    void aLaterStartHandsOver();
    void aStaleSocketNeverBlocksAStart();
    void aStaleLockNeverBlocksAStart();
    void theTokensReachTheRunningCopy();
    void anIdleConnectionIsDropped();
    void aFullDescriptorTableRestsTheListener();
    void aPeerOfAnotherUserIsTurnedAway();

private:
    QString path() const { return m_folder.filePath(QStringLiteral("hopmark-test")); }

    QTemporaryDir m_folder;
};

void TestSingleInstance::theFirstStartListens()
{
    SingleInstance first(path());
    QVERIFY(!first.handOver());
    QVERIFY(listens(first));
    // The user's alone.
    QCOMPARE(QFileInfo(path()).permissions() &
                 (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
             QFile::Permissions());
}

void TestSingleInstance::aLaterStartHandsOver()
{
    SingleInstance first(path());
    QVERIFY(!first.handOver());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    SingleInstance later(path());
    QVERIFY(later.handOver());
    QVERIFY(!listens(later));

    QVERIFY(shown.wait());
    QCOMPARE(shown.size(), 1);
    QVERIFY(listens(first));
}

void TestSingleInstance::aStaleSocketNeverBlocksAStart()
{
    QVERIFY(leaveStaleSocket(path()));
    QVERIFY(QFileInfo::exists(path()));

    SingleInstance next(path());
    QVERIFY(!next.handOver());
    QVERIFY(listens(next));
}

void TestSingleInstance::aStaleLockNeverBlocksAStart()
{
    QVERIFY(leaveStaleLock(path() + QStringLiteral(".lock")));
    QVERIFY(QFileInfo::exists(path() + QStringLiteral(".lock")));

    SingleInstance next(path());
    QVERIFY(!next.handOver());
    QVERIFY(listens(next));
}

void TestSingleInstance::theTokensReachTheRunningCopy()
{
    SingleInstance first(path());
    QVERIFY(!first.handOver());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    qputenv("DESKTOP_STARTUP_ID", "launcher-1-host_TIME4711");
    qputenv("XDG_ACTIVATION_TOKEN", "wayland-token");

    SingleInstance later(path());
    const bool handed = later.handOver();
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");

    QVERIFY(handed);
    QVERIFY(shown.wait());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toByteArray(), QByteArray("launcher-1-host_TIME4711"));
    QCOMPARE(shown.at(0).at(1).toByteArray(), QByteArray("wayland-token"));
}

void TestSingleInstance::anIdleConnectionIsDropped()
{
    SingleInstance first(path());
    QVERIFY(!first.handOver());
    const int idle = connectTo(path());
    QVERIFY(idle >= 0);

    // The running copy hangs up on a connection that says nothing.
    char byte = 0;
    QTRY_VERIFY_WITH_TIMEOUT(::recv(idle, &byte, 1, MSG_DONTWAIT) == 0, 10000);
    ::close(idle);
}

void TestSingleInstance::aFullDescriptorTableRestsTheListener()
{
    SingleInstance first(path());
    QVERIFY(!first.handOver());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // A later start connects and asks while the running copy has no descriptor left.
    const int later = connectTo(path());
    QVERIFY(later >= 0);
    QVERIFY(::send(later, "show\n", 5, MSG_NOSIGNAL) == 5);
    // Counted from here: nothing runs the event loop until the table is full. A plain count in
    // a lambda, as a sanitizer's type checks need descriptors of their own.
    int woken = 0;
    auto* listener = first.findChild<QSocketNotifier*>();
    QVERIFY(listener);
    connect(listener, &QSocketNotifier::activated, this, [&woken] { ++woken; });
    std::vector<int> filler;
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0))
        filler.push_back(fd);
    QCOMPARE(errno, EMFILE);

    // The queued connection wakes the listener; it must rest instead of trying again at once.
    QTest::qWait(1000);
    for (const int fd : filler)
        ::close(fd);
    QVERIFY2(woken < 50, qPrintable(QStringLiteral("woken %1 times in 1 s").arg(woken)));

    // Once descriptors are free again, the request is served.
    QVERIFY(shown.wait());
    ::close(later);
}

void TestSingleInstance::aPeerOfAnotherUserIsTurnedAway()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to connect as another user");
    SingleInstance first(path());
    QVERIFY(!first.handOver());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // Opened up, so that only the peer's credentials stand in the way.
    QVERIFY(::chmod(QFile::encodeName(m_folder.path()).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0777) == 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        const int fd = connectTo(path());
        ::_exit(fd >= 0 && ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5 ? 0 : 101);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QVERIFY(!shown.wait(500));
    // The copy still serves its own user.
    SingleInstance later(path());
    QVERIFY(later.handOver());
    QVERIFY(shown.wait());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
