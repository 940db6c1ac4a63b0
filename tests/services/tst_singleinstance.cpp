// SPDX-License-Identifier: MIT
// One copy per user and display: a later start hands over to the running copy, and what a
// crashed copy left behind never stops a start.
#include "singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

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

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_folder.isValid()); }

    void theFirstStartListens();
    void aLaterStartHandsOver();
    void aStaleSocketNeverBlocksAStart();
    void aStaleLockNeverBlocksAStart();
    void theNameHoldsTheUserAndTheDisplay();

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

void TestSingleInstance::theNameHoldsTheUserAndTheDisplay()
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
    QVERIFY(QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("DISPLAY", ":7");
    QCOMPARE(SingleInstance::serverPath(), m_folder.path() + QStringLiteral("/hopmark-%1-:7").arg(::getuid()));
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    QCOMPARE(SingleInstance::serverPath(), m_folder.path() + QStringLiteral("/hopmark-%1-wayland-1").arg(::getuid()));
    // A display name never reaches outside the runtime folder nor breaks the name apart.
    qputenv("WAYLAND_DISPLAY", "../x y");
    QCOMPARE(SingleInstance::serverPath(), m_folder.path() + QStringLiteral("/hopmark-%1-.._x_y").arg(::getuid()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
