// SPDX-License-Identifier: MIT
// The real program starter: what a started browser receives, how it runs, and which
// failures get which number. The browser here is the tests' fake browser, a shell script that
// records its arguments; the starter itself never runs anything through a shell.
#include "errorof.h"
#include "fakebrowser.h"
#include "launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <unistd.h>

namespace {

// Returns `path` so a caller can write the program and pass its name in one expression. A short or
// failed write stops the whole run through qFatal, because every later check would be testing a
// half-written file. Permissions are set after close, so the file is complete before it becomes
// runnable.
QString putProgram(const QString& path, const QByteArray& contents, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    file.setPermissions(permissions);
    return path;
}

// The owner may read and run the file but not write it. The "text" row in failures_data swaps
// execute for write, which gives a file that cannot be run.
constexpr QFileDevice::Permissions Runnable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;

// Gives an empty array when the file cannot be opened, for example a /proc entry whose process
// ended between listing and reading. ourChildren then finds too few fields and skips it.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Our children as "pid state" pairs, read from /proc: a child in state Z has ended and was
/// never waited for.
QStringList ourChildren()
{
    QStringList children;
    const QByteArray self = QByteArray::number(getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // A stat line reads "pid (name) state ppid ..." and the name may hold blanks or ')', so
        // parsing starts two characters past the last ')'. For "1234 (sh) Z 999 ..." the fields
        // are ["Z", "999", ...]. If 999 is our pid, "1234 Z" is added. An empty read such as "."
        // gives one empty field and is skipped.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self)
            children << pid + u' ' + QString::fromLatin1(fields.at(0));
    }
    return children;
}

/// Sets PATH for as long as it lives.
class PathPrefix {
public:
    // Putting the folder first makes a bare program name resolve to the fake browser there before
    // any system copy. The old value is kept so the destructor can put it back.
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

// Rows cover program paths with blanks, a bare name found only through PATH, and URLs full of
// shell syntax. Any of these passing through a shell would split the URL or create a "pwned" file.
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
    const FakeBrowser browser(dir.filePath(program));
    const PathPrefix onPath(dir.path());
    // For the "bare" row the starter gets only the name and has to find the program in the
    // prefixed PATH. Every other row passes the full path.
    const QString started = program == "bare" ? program : browser.path();

    QCOMPARE(errorOf([&] { Launcher::openUrl(started, url); }), 0);

    // The start does not block, so the fake browser's record is polled until it appears.
    QTRY_VERIFY(browser.started());
    // Even for "bare" the recorded program is the full path in the temporary folder, which shows
    // the lookup went through PATH.
    QCOMPARE(browser.lastStart().program, browser.path());
    // The URL must arrive as exactly one argument, equal byte for byte to what was passed.
    QCOMPARE(browser.lastStart().arguments, QStringList{url});
    QVERIFY(!QFile::exists(dir.filePath("pwned")));
    // A shell would run `touch` in its own working folder, so both the temporary folder and the
    // current one are checked.
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
}

void TestLauncher::theProgramRunsOnItsOwnAndIsWaitedFor()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int starts = 3;
    QStringList pids;
    // Three separate starts, so that reaping is checked for more than a single child.
    for (int i = 0; i < starts; ++i) {
        const FakeBrowser browser(dir.filePath(QStringLiteral("browser%1").arg(i)));
        Launcher::openUrl(browser.path(), QStringLiteral("http://a/"));
        QTRY_VERIFY(browser.started());
        const FakeBrowser::Start start = browser.lastStart();
        QVERIFY(!start.pid.isEmpty());
        QCOMPARE(start.session, start.pid); // leads a session of its own
        // Standard input of the started program must be /dev/null.
        QCOMPARE(start.input, QStringLiteral("/dev/null"));
        pids << start.pid;
    }

    // Every browser has ended by now or soon: none may stay behind as a zombie.
    QTRY_COMPARE(ourChildren(), QStringList());
    // A pid's /proc entry disappears only after the process has ended and been reaped.
    for (const QString& pid : pids)
        QVERIFY(!QFile::exists(QStringLiteral("/proc/") + pid));
}

void TestLauncher::failures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("number");
    // In `contents`, "-" means no file is made, "<fake browser>" means a FakeBrowser is made, and
    // anything else is written as the program's contents.
    const QByteArray none = "-";
    const QByteArray fake = "<fake browser>";
    QTest::newRow("path missing") << "/nonexistent/folder/browser" << none << "http://a/" << int(Error::FileNotFound);
    QTest::newRow("name not on the PATH")
        << "no-such-browser-at-all" << none << "http://a/" << int(Error::FileNotFound);
    QTest::newRow("folder missing, with blanks")
        << "/no such/folder/my browser" << none << "http://a/" << int(Error::FileNotFound);
    QTest::newRow("a folder") << "." << none << "http://a/" << int(Error::FileNotFound);
    QTest::newRow("not runnable") << "text" << QByteArray("just text\n") << "http://a/"
                                  << int(Error::ProgramNotStarted);
    QTest::newRow("runnable, but no program")
        << "runnable text" << QByteArray("just text\n") << "http://a/" << int(Error::ProgramNotStarted);
    QTest::newRow("interpreter missing") << "script" << QByteArray("#!/nonexistent/sh\n") << "http://a/"
                                         << int(Error::ProgramNotStarted);
    // A URL that begins with a dash must be refused with InvalidArgument before anything starts.
    // The failures test checks this by requiring that the fake never started.
    QTest::newRow("URL taken for an option")
        << "browser" << fake << "--remote-debugging-port=9222" << int(Error::InvalidArgument);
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
    QString browser = program;
    std::optional<FakeBrowser> fake;
    // The "." row stands for a folder, replaced here by the temporary folder's own path.
    if (program == ".")
        browser = dir.path();
    else if (contents == "<fake browser>")
        browser = fake.emplace(dir.filePath(program)).path();
    else if (contents != "-")
        browser = putProgram(dir.filePath(program), contents,
                             program == "text" ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : Runnable);

    QString description;
    QCOMPARE(errorOf([&] { Launcher::openUrl(browser, url); }, &description), number);

    // For these two numbers the description must name the program path, so a user can tell which
    // program failed.
    if (number == Error::FileNotFound || number == Error::ProgramNotStarted)
        QVERIFY2(description.contains(browser), qPrintable(description));
    // Failed starts must leave no child behind either.
    QCOMPARE(ourChildren(), QStringList());
    QVERIFY(!fake || !fake->started());
}

// The callback gets no error for status 0. For a non-zero status or a signal it gets a
// ProgramFailed error whose description ends with `failure`.
void TestLauncher::verdict_data()
{
    QTest::addColumn<QByteArray>("ending"); // the script's last line
    QTest::addColumn<QString>("failure");   // after the program's name; empty for none
    QTest::newRow("status 3") << QByteArray("exit 3") << " ended with status 3";
    // `$$` is the script's own pid, so the script ends itself with signal 15.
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
    // The callback is tied to this object, which lives until the test function returns.
    QObject context;
    int verdicts = 0;
    std::optional<Error> given;
    Launcher::openUrl(browser, QStringLiteral("http://a/"), &context, [&](const std::optional<Error>& verdict) {
        ++verdicts;
        given = verdict;
    });

    // Waits until exactly one verdict has arrived for the single start.
    QTRY_COMPARE(verdicts, 1);
    QCOMPARE(given.has_value(), !failure.isEmpty());
    if (given) {
        QCOMPARE(given->number(), qint32(Error::ProgramFailed));
        QCOMPARE(given->description(), QStringLiteral("Program failed: ") + browser + failure);
    }
    // Reporting the verdict must not leave the ended program as a zombie.
    QTRY_COMPARE(ourChildren(), QStringList());
}

QTEST_GUILESS_MAIN(TestLauncher)
#include "tst_launcher.moc"
