// SPDX-License-Identifier: MIT
// The start's side of the single-copy check: the socket's place is a folder only this user can
// have made, and a later start hands nothing to a socket or a peer of another user's.
#include "argv.h"
#include "displaycheck.h"
#include "singlecopy.h"
#include "variable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user "nobody": the other user of these tests, which root becomes.
constexpr uid_t otherUser = 65534;

// Converts with QFile::encodeName, so names reach the system calls in the local 8-bit encoding.
std::string str(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

/// A listening, non-blocking socket at `path`, or -1.
int listenAt(const std::string& path, mode_t mode = 0600)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The address is zero-filled, so the copied path is followed by a terminating zero within
    // sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // chmod comes after bind because bind creates the socket file. Mode 0777 lets another user
    // connect. Any failing step gives -1.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), mode) != 0 || ::listen(fd, 8) != 0)
        return -1;
    return fd;
}

/// Whether anyone connected to the listening `fd` (waiting a little for a connection).
bool wasConnectedTo(int fd)
{
    // A pending connection makes a listening socket readable. After 100 ms, or on error, the
    // result is false.
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 100) > 0;
}

/// Runs `body` in a child process as the other user; its result, or -1 when it failed.
int asOtherUser(const std::function<int()>& body)
{
    // In the child the group is dropped before the user, because once the uid is changed the
    // process may no longer change its group. `_exit` skips the parent's exit handlers. The result
    // travels as an exit status, so only 0..255 survive, and 100 marks a failed drop. The parent
    // returns -1 on fork or wait failure or on death by signal.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(otherUser) == 0 && ::setuid(otherUser) == 0 ? body() : 100);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

class TestSingleCopy : public QObject {
    Q_OBJECT

private slots:
    void init();

    void theSocketsFolder_data();
    void theSocketsFolder();
    void theNameHoldsTheUserAndTheDisplay_data();
    void theNameHoldsTheUserAndTheDisplay();
    void aFallbackFolderMadeByAnotherUserIsNeverUsed();
    void aStartAsAnotherUserNeverConnectsToTheFirstUsersSocket();
    void aLinkAtTheFallbackFolderIsNeverFollowed();
    void aSocketOfAnotherUserIsNeverHandedAnything();
    void aPeerOfAnotherUserIsNeverHandedAnything();
    void theRequestCarriesTheTokens_data();
    void theRequestCarriesTheTokens();
    void aMissingDisplayIsSeenBeforeQtStarts_data();
    void aMissingDisplayIsSeenBeforeQtStarts();

private:
    /// The fallback folder under `m_temporary`, as a start makes it.
    QString fallback() const { return m_temporary.filePath(QStringLiteral("hopmark-%1").arg(::geteuid())); }
    // The socket name a start uses for the current user with DISPLAY ":9", which init sets; for
    // euid 1000 it is "hopmark-1000-:9".
    std::string socketName() const { return "hopmark-" + std::to_string(::geteuid()) + "-:9"; }

    // m_temporary becomes TMPDIR, where the fallback folder goes. m_runtime holds the candidate
    // runtime folders. Both last for the whole test object, so init has to clear what an earlier
    // test function left there.
    QTemporaryDir m_temporary;
    QTemporaryDir m_runtime;
};

void TestSingleCopy::init()
{
    QVERIFY(m_temporary.isValid() && m_runtime.isValid());
    // Everything that other users may reach is open to them, as the temporary folder is.
    QVERIFY(::chmod(QFile::encodeName(m_temporary.path()).constData(), 01777) == 0);
    // Each name is removed both as a folder and as a file, since earlier tests leave folders,
    // links or sockets under these names.
    for (const QString& name :
         {QStringLiteral("run"), QStringLiteral("link"), QStringLiteral("elsewhere"), QStringLiteral("socket")}) {
        QDir(m_runtime.filePath(name)).removeRecursively();
        QFile::remove(m_runtime.filePath(name));
    }
    QDir(fallback()).removeRecursively();
    ::unlink(QFile::encodeName(fallback()).constData());
    // TMPDIR moves the fallback into m_temporary. DISPLAY ":9" fixes the suffix of the socket
    // name. Unsetting WAYLAND_DISPLAY keeps the running session's compositor out of the name.
    qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
    qputenv("DISPLAY", ":9");
    qunsetenv("WAYLAND_DISPLAY");
}

// Only a real folder named by an absolute path with mode 0700 is used. Group or world access, a
// link, a relative name or an unset variable all send the socket to the fallback.
void TestSingleCopy::theSocketsFolder_data()
{
    QTest::addColumn<QString>("runtime"); // what XDG_RUNTIME_DIR names
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("usesRuntime");
    QTest::newRow("private") << "folder" << 0700 << true;
    QTest::newRow("open to the group") << "folder" << 0750 << false;
    QTest::newRow("open to all") << "folder" << 0777 << false;
    QTest::newRow("a link to a private folder") << "link" << 0700 << false;
    QTest::newRow("a relative name") << "relative" << 0700 << false;
    QTest::newRow("unset") << "" << 0700 << false;
}

void TestSingleCopy::theSocketsFolder()
{
    QFETCH(QString, runtime);
    QFETCH(int, mode);
    QFETCH(bool, usesRuntime);
    const QString folder = m_runtime.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
    QString named;
    if (runtime == "folder")
        named = folder;
    if (runtime == "link") {
        named = m_runtime.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(folder, named));
    }
    if (runtime == "relative")
        named = QStringLiteral("run");
    Variable variable("XDG_RUNTIME_DIR", named.isEmpty() ? QByteArray() : QFile::encodeName(named));

    const SingleCopy::Place place = SingleCopy::place();

    // With euid 1000 and the fallback chosen, this gives "<TMPDIR>/hopmark-1000/hopmark-1000-:9".
    const QString expected = (usesRuntime ? folder : fallback()) + QStringLiteral("/hopmark-%1-:9").arg(::geteuid());
    QCOMPARE(QString::fromStdString(place.socket), expected);
    // Whichever folder was chosen must pass the privacy check afterwards, so a fallback folder
    // that place() made has to be private too.
    QVERIFY(SingleCopy::isPrivateFolder(str(QFileInfo(expected).path())));
}

// X11 wins over Wayland when both are set. The screen number, a "unix" host and a "unix/" protocol
// prefix are dropped, so ":7.0", "unix:7.1" and "unix/:7" all give ":7". Another host is kept. In
// the hostile row the slash, the blank and the line feed each become '_'.
void TestSingleCopy::theNameHoldsTheUserAndTheDisplay_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QString>("name");
    QTest::newRow("X11") << QByteArray(":7") << QByteArray() << ":7";
    QTest::newRow("XWayland: X11 first") << QByteArray(":7") << QByteArray("wayland-1") << ":7";
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-1") << "wayland-1";
    // One display, however it is spelt: a start with another spelling finds the running copy.
    QTest::newRow("a screen") << QByteArray(":7.0") << QByteArray() << ":7";
    QTest::newRow("unix") << QByteArray("unix:7") << QByteArray() << ":7";
    QTest::newRow("unix and a screen") << QByteArray("unix:7.1") << QByteArray() << ":7";
    QTest::newRow("unix as protocol") << QByteArray("unix/:7") << QByteArray() << ":7";
    QTest::newRow("another host") << QByteArray("box:7.0") << QByteArray() << "box:7";
    // A display name never reaches outside the folder nor breaks the name apart.
    QTest::newRow("hostile") << QByteArray() << QByteArray("../x y\n") << ".._x_y_";
}

void TestSingleCopy::theNameHoldsTheUserAndTheDisplay()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QString, name);
    // The runtime folder is made private so that place() uses it and not the fallback.
    QVERIFY(::chmod(str(m_runtime.path()).c_str(), 0700) == 0);
    Variable runtime("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    Variable x11("DISPLAY", display);
    Variable compositor("WAYLAND_DISPLAY", wayland);

    QCOMPARE(QString::fromStdString(SingleCopy::place().socket),
             m_runtime.path() + QStringLiteral("/hopmark-%1-").arg(::geteuid()) + name);
}

void TestSingleCopy::aFallbackFolderMadeByAnotherUserIsNeverUsed()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to make the folder as another user");
    // With XDG_RUNTIME_DIR empty, the start can only use the fallback folder.
    Variable variable("XDG_RUNTIME_DIR", QByteArray());
    // The other user was first, and listens where the start would look.
    QVERIFY(QDir().mkdir(fallback()));
    QVERIFY(::chmod(str(fallback()).c_str(), 0777) == 0);
    const int listener = listenAt(str(fallback()) + "/" + socketName(), 0777);
    QVERIFY(listener >= 0);
    // The folder and its listener are made first and given to the other user last, so the folder
    // looks as if that user made it.
    QVERIFY(::chown(str(fallback()).c_str(), otherUser, otherUser) == 0);

    const SingleCopy::Place place = SingleCopy::place();
    // place() refuses the folder: it gives no socket, and its problem text names the folder.
    QVERIFY(place.socket.empty());
    QVERIFY(QString::fromStdString(place.problem).contains(fallback()));
    SingleCopy::Start start;
    QVERIFY(!start.handOver());
    QVERIFY(start.socket().empty());
    // The start must neither hand over nor use a socket, and the other user's listener must see no
    // connection.
    QVERIFY(!wasConnectedTo(listener));
    ::close(listener);
}

void TestSingleCopy::aStartAsAnotherUserNeverConnectsToTheFirstUsersSocket()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to run the start as another user");
    Variable variable("XDG_RUNTIME_DIR", QByteArray());
    // This user (root) takes the other user's fallback name first and listens there, open to all.
    const QString theirs = m_temporary.filePath(QStringLiteral("hopmark-%1").arg(otherUser));
    QVERIFY(QDir().mkdir(theirs));
    QVERIFY(::chmod(str(theirs).c_str(), 0777) == 0);
    const int listener = listenAt(str(theirs) + "/hopmark-" + std::to_string(otherUser) + "-:9", 0777);
    QVERIFY(listener >= 0);

    const int handed = asOtherUser([] {
        SingleCopy::Start start;
        // The child's exit status is 1 if it handed over, 2 if it went on using a socket, and 0 if
        // it did neither. asOtherUser turns a failed run into -1 or 100, and either fails the
        // comparison.
        return start.handOver() ? 1 : start.socket().empty() ? 0 : 2;
    });

    // The start went on without the check: it neither handed over nor used the folder.
    QCOMPARE(handed, 0);
    QVERIFY(!wasConnectedTo(listener));
    ::close(listener);
}

void TestSingleCopy::aLinkAtTheFallbackFolderIsNeverFollowed()
{
    Variable variable("XDG_RUNTIME_DIR", QByteArray());
    // A private folder of ours with a copy listening, reached through a link.
    const QString target = m_runtime.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(target));
    QVERIFY(::chmod(str(target).c_str(), 0700) == 0);
    // The listener sits in a private folder that this user owns, so only the link at the fallback
    // name stands in the way.
    const int listener = listenAt(str(target) + "/" + socketName());
    QVERIFY(listener >= 0);
    // A link, not a folder, sits at the fallback name. The start must not follow it, so there is
    // no handover, no socket and no connection.
    QVERIFY(QFile::link(target, fallback()));

    SingleCopy::Start start;
    QVERIFY(!start.handOver());
    QVERIFY(start.socket().empty());
    QVERIFY(!wasConnectedTo(listener));
    ::close(listener);
}

void TestSingleCopy::aSocketOfAnotherUserIsNeverHandedAnything()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to give the socket to another user");
    const std::string path = str(m_runtime.filePath(QStringLiteral("socket")));
    const int listener = listenAt(path, 0777);
    QVERIFY(listener >= 0);
    // isOwnSocket accepts the socket while this user owns the file and refuses it once the owner
    // changes.
    QVERIFY(SingleCopy::isOwnSocket(path));
    QVERIFY(::chown(path.c_str(), otherUser, otherUser) == 0);

    QVERIFY(!SingleCopy::isOwnSocket(path));
    // Mode 0777 would allow a connection, yet askRunningCopy must refuse and the listener must see
    // none.
    QVERIFY(!SingleCopy::askRunningCopy(path, {}));
    QVERIFY(!wasConnectedTo(listener));
    ::close(listener);
}

void TestSingleCopy::aPeerOfAnotherUserIsNeverHandedAnything()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to listen as another user");
    // Opened to all so the other user can bind its socket in this folder.
    QVERIFY(::chmod(str(m_runtime.path()).c_str(), 0777) == 0);
    const std::string path = str(m_runtime.filePath(QStringLiteral("socket")));
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    // The other user listens, and reports how many bytes reached it.
    const pid_t child = ::fork();
    // The child becomes the other user, listens, and writes 'y' or 'n' to the pipe, so the parent
    // goes on only once the socket exists. It waits up to 10 s for a connection and 3 s for data,
    // then exits with the number of bytes received (0 on none or error). 100 to 102 mark setup
    // failures.
    if (child == 0) {
        if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
            ::_exit(100);
        const int listener = listenAt(path, 0777);
        const char byte = listener >= 0 ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1 || listener < 0)
            ::_exit(101);
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) <= 0)
            ::_exit(102);
        const int client = ::accept(listener, nullptr, nullptr);
        char buffer[64];
        pollfd incoming{client, POLLIN, 0};
        ::poll(&incoming, 1, 3000);
        ::_exit(int(std::max<ssize_t>(0, ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT))));
    }
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    QCOMPARE(byte, 'y');
    // The socket file itself is made to look ours: only the peer's credentials tell.
    QVERIFY(::chown(path.c_str(), 0, 0) == 0);

    // The request carries a startup id, yet askRunningCopy must refuse. The child exits with 102
    // when nobody connects, so status 0 holds only if the client connected and then sent no byte.
    QVERIFY(!SingleCopy::askRunningCopy(path, {"id_TIME1", {}}));

    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// Tokens come from DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN. A value with a blank, a control
// character or 5000 bytes is dropped on its own. In "a blank is no token" the activation token is
// still sent while the id is not.
void TestSingleCopy::theRequestCarriesTheTokens_data()
{
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QByteArray>("activationToken");
    QTest::addColumn<QByteArray>("sentId");
    QTest::addColumn<QByteArray>("sentToken");
    QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("X11") << QByteArray("xfce4-12-host_TIME1234") << QByteArray() << QByteArray("xfce4-12-host_TIME1234")
                         << QByteArray();
    QTest::newRow("Wayland") << QByteArray() << QByteArray("a1b2=c3") << QByteArray() << QByteArray("a1b2=c3");
    QTest::newRow("both") << QByteArray("id_TIME5") << QByteArray("tok") << QByteArray("id_TIME5") << QByteArray("tok");
    QTest::newRow("a blank is no token") << QByteArray("id x") << QByteArray("tok") << QByteArray()
                                         << QByteArray("tok");
    QTest::newRow("control characters are no token")
        << QByteArray("id\x1b[31m") << QByteArray("to\nk") << QByteArray() << QByteArray();
    QTest::newRow("an endless one is no token")
        << QByteArray(5000, 'x') << QByteArray() << QByteArray() << QByteArray();
}

void TestSingleCopy::theRequestCarriesTheTokens()
{
    QFETCH(QByteArray, startupId);
    QFETCH(QByteArray, activationToken);
    QFETCH(QByteArray, sentId);
    QFETCH(QByteArray, sentToken);
    Variable id("DESKTOP_STARTUP_ID", startupId);
    Variable token("XDG_ACTIVATION_TOKEN", activationToken);

    const std::string request = SingleCopy::showRequest(SingleCopy::tokensFromEnvironment());

    // The request must be exactly one line ending in a line feed. readShowRequest is given it
    // without that line feed.
    QVERIFY(request.ends_with('\n'));
    QCOMPARE(std::count(request.begin(), request.end(), '\n'), 1);
    SingleCopy::Tokens read;
    QVERIFY(SingleCopy::readShowRequest(std::string_view(request).substr(0, request.size() - 1), read));
    QCOMPARE(QByteArray::fromStdString(read.startupId), sentId);
    QCOMPARE(QByteArray::fromStdString(read.activationToken), sentToken);
    // Fields a newer copy may add are passed over; anything but a show request is none.
    QVERIFY(SingleCopy::readShowRequest("show colour=blue startup-id=a_TIME1", read));
    QCOMPARE(read.startupId, std::string("a_TIME1"));
    // "shower" must not count as "show", so the word has to end where the request word ends. An
    // empty line is no request either.
    QVERIFY(!SingleCopy::readShowRequest("shower", read));
    QVERIFY(!SingleCopy::readShowRequest("", read));
}

// A display counts as missing only when neither DISPLAY nor WAYLAND_DISPLAY is set and nothing
// picks a platform that needs none. xcb with no DISPLAY is missing. "offscreen" through the
// variable or either "-platform" form is not. "-display :3" names a display itself.
void TestSingleCopy::aMissingDisplayIsSeenBeforeQtStarts_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("missing");
    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << QStringList() << true;
    QTest::newRow("X11") << QByteArray(":0") << QByteArray() << QByteArray() << QStringList() << false;
    QTest::newRow("Wayland") << QByteArray() << QByteArray("wayland-0") << QByteArray() << QStringList() << false;
    QTest::newRow("xcb chosen") << QByteArray() << QByteArray() << QByteArray("xcb") << QStringList() << true;
    QTest::newRow("offscreen") << QByteArray() << QByteArray() << QByteArray("offscreen") << QStringList() << false;
    QTest::newRow("-platform offscreen") << QByteArray() << QByteArray() << QByteArray()
                                         << QStringList{"-platform", "offscreen"} << false;
    QTest::newRow("-platform=vnc") << QByteArray() << QByteArray() << QByteArray() << QStringList{"-platform=vnc"}
                                   << false;
    QTest::newRow("-display :3") << QByteArray() << QByteArray() << QByteArray() << QStringList{"-display", ":3"}
                                 << false;
}

void TestSingleCopy::aMissingDisplayIsSeenBeforeQtStarts()
{
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, platform);
    QFETCH(QStringList, arguments);
    QFETCH(bool, missing);
    Variable x11("DISPLAY", display);
    Variable compositor("WAYLAND_DISPLAY", wayland);
    Variable chosen("QT_QPA_PLATFORM", platform);
    // The arguments reach DisplayCheck as an argc and argv pair, the form main receives.
    Argv argv(arguments);

    // An empty message means a display is there. Otherwise the exact text names what is missing.
    const std::string message = DisplayCheck::missing(argv.argc(), argv.argv());

    QCOMPARE(QString::fromStdString(message),
             missing ? QStringLiteral("hopmark: cannot connect to a display (DISPLAY is not set)") : QString());
}

QTEST_GUILESS_MAIN(TestSingleCopy)
#include "tst_singlecopy.moc"
