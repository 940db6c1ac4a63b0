// SPDX-License-Identifier: MIT
// One copy per user and display: a later start of the real program hands over to the running
// copy, and what a crashed copy left behind never stops a start.
#include "singlecopy.h"
#include "singleinstance.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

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

/// A later start's request, as the program sends it, with the start-up id `startupId`;
/// whether the running copy took it.
bool askAsALaterStart(const std::string& startupId = {})
{
    return SingleCopy::askRunningCopy(SingleCopy::place().socket, {startupId, {}});
}

/// Whether the running copy has hung up on `fd` (everything it sent read).
bool hungUp(int fd)
{
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::recv(fd, &byte, 1, MSG_DONTWAIT)) > 0) {
    }
    return got == 0;
}

/// The tokens of every show request `spy` saw, as "startup-id|activation-token".
QStringList requests(const QSignalSpy& spy)
{
    QStringList seen;
    for (const QList<QVariant>& arguments : spy)
        seen << QString::fromLatin1(arguments.at(0).toByteArray() + '|' + arguments.at(1).toByteArray());
    return seen;
}

/// A process of the same user that keeps connecting to `path` and sending show requests, as
/// fast as the socket takes them, on a thread of its own until it is destroyed.
class Flood {
public:
    explicit Flood(const QString& path)
        : m_thread([this, path] {
              // Many requests in one go: everything after the first line is the flood's.
              QByteArray lines;
              while (lines.size() < 4096)
                  lines += "show\n";
              while (!m_stop) {
                  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                  // A full queue holds connect(): the flood still ends when it is told to.
                  const timeval wait{0, 100'000};
                  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
                  sockaddr_un address{};
                  address.sun_family = AF_UNIX;
                  const QByteArray name = QFile::encodeName(path);
                  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
                  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                      ::send(fd, lines.constData(), size_t(lines.size()), MSG_NOSIGNAL);
                      ++m_sent;
                  }
                  ::close(fd);
              }
          })
    {}
    ~Flood()
    {
        m_stop = true;
        m_thread.join();
    }
    int sent() const { return m_sent; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theFirstStartListens();
    void aLaterStartHandsOver();
    void aStaleSocketNeverBlocksAStart();
    void aStaleLockNeverBlocksAStart();
    void theTokensReachTheRunningCopy();
    void anIdleConnectionIsDropped();
    void aFullDescriptorTableRestsTheListener();
    void aPeerOfAnotherUserIsTurnedAway();
    void aConnectionEndsAfterItsRequest();
    void repeatedShowsComeToTheFrontOnce();
    void aFloodDelaysNeitherAnIdleDropNorALaterStart();

private:
    /// Where the program listens, and where a later start looks, in this test's environment.
    static QString path() { return QString::fromStdString(SingleCopy::place().socket); }
    /// Starts the real program, with the test's environment and `extra` besides.
    QProcess& startProgram(const QProcessEnvironment& extra = {});
    /// Runs a later start of the real program to its end; whether it ended at once with 0,
    /// having handed over.
    bool handsOver(const QProcessEnvironment& extra = {});
    /// Whether the program `copy` runs and listens: its socket is there, the user's alone,
    /// and takes connections, and its start lock is gone.
    static bool answers(const QProcess& copy);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_copies;
};

void TestSingleInstance::init()
{
    // A store of its own with a link folder, and a private runtime folder for the socket.
    m_env = std::make_unique<TestEnvironment>();
    m_env->provision();
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    qputenv("DISPLAY", ":97");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QVERIFY(!path().isEmpty());
}

void TestSingleInstance::cleanup()
{
    for (const auto& copy : m_copies) {
        copy->kill();
        copy->waitForFinished();
    }
    m_copies.clear();
    m_runtime.reset();
    m_env.reset();
}

QProcess& TestSingleInstance::startProgram(const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_env->root());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(extra);
    auto copy = std::make_unique<QProcess>();
    copy->setProcessEnvironment(environment);
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->setStandardOutputFile(QProcess::nullDevice());
    copy->start(QStringLiteral(HOPMARK_PROGRAM), {});
    m_copies.push_back(std::move(copy));
    return *m_copies.back();
}

bool TestSingleInstance::handsOver(const QProcessEnvironment& extra)
{
    QProcess& later = startProgram(extra);
    return later.waitForFinished(20000) && later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0;
}

bool TestSingleInstance::answers(const QProcess& copy)
{
    if (copy.state() != QProcess::Running || QFileInfo::exists(path() + QStringLiteral(".lock")))
        return false;
    const QFileInfo socket(path());
    const QFile::Permissions others =
        QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeOther | QFile::ExeGroup;
    if (!socket.exists() || (socket.permissions() & others) != QFile::Permissions())
        return false;
    const int fd = connectTo(path());
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void TestSingleInstance::theFirstStartListens()
{
    const QProcess& first = startProgram();

    QTRY_VERIFY_WITH_TIMEOUT(answers(first), 20000);
}

void TestSingleInstance::aLaterStartHandsOver()
{
    const QProcess& first = startProgram();
    QTRY_VERIFY_WITH_TIMEOUT(answers(first), 20000);

    QVERIFY(handsOver());

    QVERIFY(answers(first));
}

void TestSingleInstance::aStaleSocketNeverBlocksAStart()
{
    QVERIFY(leaveStaleSocket(path()));
    QVERIFY(QFileInfo::exists(path()));

    const QProcess& next = startProgram();

    QTRY_VERIFY_WITH_TIMEOUT(answers(next), 20000);
    QVERIFY(handsOver());
}

void TestSingleInstance::aStaleLockNeverBlocksAStart()
{
    QVERIFY(leaveStaleLock(path() + QStringLiteral(".lock")));
    QVERIFY(QFileInfo::exists(path() + QStringLiteral(".lock")));

    const QProcess& next = startProgram();

    QTRY_VERIFY_WITH_TIMEOUT(answers(next), 20000);
    QVERIFY(handsOver());
}

void TestSingleInstance::theTokensReachTheRunningCopy()
{
    SingleInstance first(path());
    first.listen();
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    QProcessEnvironment tokens;
    tokens.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-1-host_TIME4711"));
    tokens.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wayland-token"));

    QVERIFY(handsOver(tokens));

    QVERIFY(shown.wait());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toByteArray(), QByteArray("launcher-1-host_TIME4711"));
    QCOMPARE(shown.at(0).at(1).toByteArray(), QByteArray("wayland-token"));
}

void TestSingleInstance::anIdleConnectionIsDropped()
{
    SingleInstance first(path());
    first.listen();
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
    first.listen();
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
    // Taken before the folder is opened up: a start would then look elsewhere.
    const QString socket = path();
    SingleInstance first(socket);
    first.listen();
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // Opened up, so that only the peer's credentials stand in the way.
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(socket).constData(), 0777) == 0);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        const int fd = connectTo(socket);
        ::_exit(fd >= 0 && ::send(fd, "show\n", 5, MSG_NOSIGNAL) == 5 ? 0 : 101);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QVERIFY(!shown.wait(500));
    // The copy still serves its own user; the runtime folder is private again, as a later
    // start wants it.
    QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0700) == 0);
    QVERIFY(handsOver());
    QVERIFY(shown.wait());
}

void TestSingleInstance::aConnectionEndsAfterItsRequest()
{
    SingleInstance first(path());
    first.listen();
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    const int fd = connectTo(path());
    QVERIFY(fd >= 0);

    // One request per connection: the lines after the first are never read.
    const QByteArray lines = "show startup-id=first\nshow startup-id=second\nshow startup-id=third\n";
    QCOMPARE(::send(fd, lines.constData(), size_t(lines.size()), MSG_NOSIGNAL), ssize_t(lines.size()));

    QTRY_VERIFY(hungUp(fd));
    QCOMPARE(requests(shown), QStringList{"first|"});
    ::close(fd);
}

void TestSingleInstance::repeatedShowsComeToTheFrontOnce()
{
    SingleInstance first(path());
    first.listen();
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // The same request again and again within a moment: the window comes to the front once.
    for (int i = 0; i < 5; ++i)
        QVERIFY(askAsALaterStart());
    QVERIFY(shown.wait());
    QTest::qWait(1000);
    QCOMPARE(requests(shown), QStringList{"|"});

    // Another start's request right after one is still served, once the moment is over.
    QVERIFY(askAsALaterStart());
    QVERIFY(askAsALaterStart("another_TIME1"));
    QTRY_COMPARE(requests(shown), (QStringList{"|", "|", "another_TIME1|"}));
}

void TestSingleInstance::aFloodDelaysNeitherAnIdleDropNorALaterStart()
{
    SingleInstance first(path());
    first.listen();
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    const int idle = connectTo(path());
    QVERIFY(idle >= 0);
    QElapsedTimer flooded;
    flooded.start();
    Flood flood(path());
    QTRY_VERIFY(flood.sent() > 100);

    // The event loop stays free: the idle connection is dropped on time and a later start
    // gets through, while the flood goes on.
    QTRY_VERIFY_WITH_TIMEOUT(hungUp(idle), 10000);
    // The later start is another process: its connect waits while this one's event loop runs.
    std::atomic<int> handed{-1};
    std::thread later([&handed, socket = SingleCopy::place().socket] {
        handed = SingleCopy::askRunningCopy(socket, {"later_TIME2", {}}) ? 1 : 0;
    });
    const auto joined = qScopeGuard([&later] { later.join(); });
    QTRY_VERIFY_WITH_TIMEOUT(handed >= 0, 20000);
    QCOMPARE(int(handed), 1);
    QTRY_VERIFY_WITH_TIMEOUT(requests(shown).contains(QStringLiteral("later_TIME2|")), 10000);
    // However many requests came, the window came forward a few times a second at most: the
    // bound grows with the time the flood took, so a slow machine never fails it.
    const qint64 allowed = 3 + flooded.elapsed() / 250;
    QVERIFY2(shown.size() <= allowed, qPrintable(QStringLiteral("%1 shows in %2 ms for %3 connections")
                                                     .arg(shown.size())
                                                     .arg(flooded.elapsed())
                                                     .arg(flood.sent())));
    ::close(idle);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
