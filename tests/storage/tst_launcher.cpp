// SPDX-License-Identifier: MIT
// The real program starter: what a started browser receives, how it runs, and which
// failures get which number. The browsers here are small shell scripts that record their
// arguments; none of them is ever run through a shell by the starter itself.
#include "errorof.h"
#include "launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <unistd.h>

namespace {

/// A script that writes its $0, its argument count and its arguments, each ended by a NUL,
/// then its pid, session and standard input, to `output` (written whole, then renamed).
QByteArray recorderScript(const QString& output)
{
    // The output path goes into the script between double quotes, in the file system's byte
    // encoding.
    const QByteArray out = QFile::encodeName(output);
    // printf writes $0, then $#, then each argument, each ended by a NUL, to a .part file. The
    // echo then adds the pid, the session id and where standard input points. The session id is
    // the fourth field once everything up to the comm's ') ' is cut from /proc/$$/stat. The final
    // mv makes the output appear only when complete, so a test polling for it never reads half a
    // record.
    return "#!/bin/sh\n"
           "printf '%s\\0' \"$0\" \"$#\" \"$@\" > \"" +
           out +
           ".part\"\n"
           "echo \"$$ $(sed 's/.*) //' /proc/$$/stat | cut -d' ' -f4) $(readlink /proc/$$/fd/0)\" >> \"" +
           out + ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n";
}

// Writes the whole contents or stops the run. Permissions are set only after closing, so Runnable,
// which has no write bit, can still go on a freshly written file.
QString putProgram(const QString& path, const QByteArray& contents, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    file.setPermissions(permissions);
    return path;
}

// Read and execute for the owner only, with no write bit.
constexpr QFileDevice::Permissions Runnable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;

// A file that cannot be opened, such as one of a vanished process, reads as empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Our children as "pid state" pairs, read from /proc: a child in state Z has ended and was
/// never waited for.
QStringList ourChildren()
{
    // Each /proc entry's stat is cut after its last ')' plus a blank, since a comm may hold a ')';
    // this leaves 'state ppid ...'. A child is an entry whose ppid is our pid. Entries with no
    // stat file read as empty, give one field and are skipped.
    QStringList children;
    const QByteArray self = QByteArray::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self)
            children << pid + u' ' + QString::fromLatin1(fields.at(0));
    }
    return children;
}

/// Sets PATH for as long as it lives.
class PathPrefix {
public:
    // Prepends the folder so a bare program name is found there first. The destructor restores the
    // old value, so later tests see the usual PATH.
    explicit PathPrefix(const QString& folder) : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_old);
    }
    ~PathPrefix() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

class TestLauncher : public QObject {
    Q_OBJECT

private slots:
    void theUrlIsTheOneArgument_data();
    void theUrlIsTheOneArgument();
    void theProgramRunsOnItsOwnAndIsWaitedFor();
    void failures_data();
    void failures();
    void verdict_data();
    void verdict();
};

// Each URL must reach the browser as exactly one argument, unchanged. No quote, $(...), backtick,
// pipe, redirection, line feed or glob in it may be acted on.
void TestLauncher::theUrlIsTheOneArgument_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "browser"
                           << "http://a/b";
    QTest::newRow("program path with blanks") << "my programs/the browser"
                                              << "http://a/b";
    QTest::newRow("bare name on the PATH") << "bare"
                                           << "http://a/b";
    QTest::newRow("blanks and quotes") << "browser"
                                       << "http://a/b c?d='e'&f=\"g\"";
    QTest::newRow("command substitution") << "browser"
                                          << "http://x/;$(touch pwned)";
    QTest::newRow("backticks, pipe, redirection") << "browser"
                                                  << "http://x/`touch pwned` | cat > pwned";
    QTest::newRow("line feed and glob") << "browser"
                                        << "http://x/\n*";
    QTest::newRow("not ASCII") << "browser"
                               << "http://ex\u00e4mple.com/\u00fc";
}

void TestLauncher::theUrlIsTheOneArgument()
{
    QFETCH(QString, program);
    QFETCH(QString, url);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The 'program path with blanks' row puts its program in this subfolder.
    QVERIFY(QDir(dir.path()).mkpath("my programs"));
    const QString output = dir.filePath("arguments");
    const QString path = putProgram(dir.filePath(program), recorderScript(output), Runnable);
    const PathPrefix onPath(dir.path());
    // The 'bare' row starts the program by name alone, relying on the PATH prefix; the other rows
    // pass the full path.
    const QString started = program == "bare" ? program : path;

    // errorOf runs the call and yields a number; 0 is expected here, because starting must
    // succeed.
    QCOMPARE(errorOf([&] { Launcher::openUrl(started, url); }), 0);

    // The browser runs on its own, so the record may appear later; QTRY polls until it does.
    QTRY_VERIFY(QFile::exists(output));
    const QList<QByteArray> recorded = readAll(output).split('\0');
    // Four parts: $0, $#, the one argument, and the fact line after the last NUL. A count of '1'
    // shows the URL was not split.
    QCOMPARE(recorded.size(), 4);
    // Even the bare-name row must record the full path as $0.
    QCOMPARE(QFile::decodeName(recorded.at(0)), path);
    QCOMPARE(recorded.at(1), QByteArray("1"));
    QCOMPARE(QString::fromLocal8Bit(recorded.at(2)), url);
    // Neither the temporary folder nor the current folder may hold the file that the URLs' shell
    // syntax names.
    QVERIFY(!QFile::exists(dir.filePath("pwned")));
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
}

void TestLauncher::theProgramRunsOnItsOwnAndIsWaitedFor()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Several starts, to see that each one is waited for, not only the last.
    constexpr int starts = 3;
    QStringList pids;
    for (int i = 0; i < starts; ++i) {
        const QString output = dir.filePath(QStringLiteral("run%1").arg(i));
        const QString browser =
            putProgram(dir.filePath(QStringLiteral("browser%1").arg(i)), recorderScript(output), Runnable);
        Launcher::start(browser, {QStringLiteral("http://a/")});
        QTRY_VERIFY(QFile::exists(output));
        // pid, session, standard input
        const QStringList facts = QString::fromLocal8Bit(readAll(output).split('\0').last()).trimmed().split(u' ');
        // The part after the last NUL is the echo line, so three blank-separated facts are
        // expected.
        QCOMPARE(facts.size(), 3);
        // A session id equal to the pid means the browser leads a new session.
        QCOMPARE(facts.at(1), facts.at(0)); // leads a session of its own
        QCOMPARE(facts.at(2), QStringLiteral("/dev/null"));
        pids << facts.at(0);
    }

    // Every browser has ended by now or soon: none may stay behind as a zombie.
    QTRY_COMPARE(ourChildren(), QStringList());
    // ourChildren lists every child, ended or not, so the empty list above means all of them were
    // reaped. The recorded pids must also be gone from /proc.
    for (const QString& pid : pids)
        QVERIFY(!QFile::exists(QStringLiteral("/proc/") + pid));
}

void TestLauncher::failures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("number");
    // '-' means no file is written and the program string is used as it stands.
    const QByteArray none = "-";
    // If this script ever runs, it leaves a '.ran' file beside itself, which the test checks for.
    const QByteArray recorder = "#!/bin/sh\ntouch \"$0.ran\"\n";
    QTest::newRow("path missing") << "/nonexistent/folder/browser" << none << "http://a/" << int(Error::FileNotFound);
    QTest::newRow("name not on the PATH")
        << "no-such-browser-at-all" << none << "http://a/" << int(Error::FileNotFound);
    QTest::newRow("folder missing, with blanks")
        << "/no such/folder/my browser" << none << "http://a/" << int(Error::FileNotFound);
    // '.' is replaced by the temporary folder itself: a folder is not a program.
    QTest::newRow("a folder") << "." << none << "http://a/" << int(Error::FileNotFound);
    // 'text' gets read and write permission but no execute. 'runnable text' is executable, yet it
    // is neither a binary nor a script with #!, and it must not be started.
    QTest::newRow("not runnable") << "text" << QByteArray("just text\n") << "http://a/"
                                  << int(Error::ProgramNotStarted);
    QTest::newRow("runnable, but no program")
        << "runnable text" << QByteArray("just text\n") << "http://a/" << int(Error::ProgramNotStarted);
    QTest::newRow("interpreter missing") << "script" << QByteArray("#!/nonexistent/sh\n") << "http://a/"
                                         << int(Error::ProgramNotStarted);
    // A URL starting with '--' could be taken as an option, so it is refused with InvalidArgument.
    // The .ran check confirms the script never ran.
    QTest::newRow("URL taken for an option")
        << "browser" << recorder << "--remote-debugging-port=9222" << int(Error::InvalidArgument);
    // An empty program name means no browser was chosen.
    QTest::newRow("no browser chosen") << "" << none << "http://a/" << int(Error::ValueNotFound);
}

void TestLauncher::failures()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, contents);
    QFETCH(QString, url);
    QFETCH(int, number);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only the 'text' program is written without the execute bit.
    QString browser = program;
    if (program == ".")
        browser = dir.path();
    else if (contents != "-")
        browser = putProgram(dir.filePath(program), contents,
                             program == "text" ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : Runnable);

    QString description;
    QCOMPARE(errorOf([&] { Launcher::openUrl(browser, url); }, &description), number);

    // For a missing or unstartable program, the description must name the very path the test
    // passed.
    if (number == Error::FileNotFound || number == Error::ProgramNotStarted)
        QVERIFY2(description.contains(browser), qPrintable(description));
    // A failed start leaves no child behind, not even a zombie.
    QCOMPARE(ourChildren(), QStringList());
    QVERIFY(!QFile::exists(browser + ".ran"));
}

void TestLauncher::verdict_data()
{
    QTest::addColumn<QByteArray>("ending"); // the script's last line
    QTest::addColumn<QString>("failure");   // after the program's name; empty for none
    // The expected text follows 'Program failed: ' and the program path. A signal is named by
    // number and name, and status 0 gives no Error at all.
    QTest::newRow("status 3") << QByteArray("exit 3") << " ended with status 3";
    QTest::newRow("a signal") << QByteArray("kill -TERM $$") << " was ended by signal 15 (Terminated)";
    QTest::newRow("status 0") << QByteArray("exit 0") << "";
}

void TestLauncher::verdict()
{
    QFETCH(QByteArray, ending);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString browser = putProgram(dir.filePath("browser"), "#!/bin/sh\n" + ending + '\n', Runnable);
    // The callback is tied to this context object, which lives until the test returns and so
    // outlasts the wait below.
    QObject context;
    int verdicts = 0;
    std::optional<Error> given;
    Launcher::openUrl(browser, QStringLiteral("http://a/"), &context, [&](const std::optional<Error>& verdict) {
        ++verdicts;
        given = verdict;
    });

    // The verdict arrives later, through the event loop that QTRY spins, and exactly one call is
    // expected.
    QTRY_COMPARE(verdicts, 1);
    // A verdict without a value means the program succeeded.
    QCOMPARE(given.has_value(), !failure.isEmpty());
    if (given) {
        QCOMPARE(given->number(), qint32(Error::ProgramFailed));
        QCOMPARE(given->description(), QStringLiteral("Program failed: ") + browser + failure);
    }
    // After the verdict, the ended script must also have been reaped.
    QTRY_COMPARE(ourChildren(), QStringList());
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
