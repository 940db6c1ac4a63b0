// SPDX-License-Identifier: MIT
// The real hopmark-links, run as a script runs it, in a temporary store.
#include "books.h"
#include "error.h"
#include "fakebrowser.h"
#include "installedbrowsers.h"
#include "launcher.h"
#include "links.h"
#include "settings.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <utility>

namespace {

// What one run of the program left behind: its exit code and both output streams. The status stays
// -1 when the run timed out or crashed, so every check against 0, 1 or 2 fails in that case.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the built program at HOPMARK_LINKS with the arguments handed over directly, with no shell
// between. Blanks, quotes and shell characters in a title or URL therefore arrive unchanged. The
// input is written to standard input only when it is non-null; otherwise nothing is written.
Outcome runLinks(const QStringList& arguments, const QByteArray& input = QByteArray(),
                 const QProcessEnvironment& environment = {})
{
    QProcess process;
    // A default-constructed environment is empty, so the child keeps the test's own environment
    // unless a caller passes one.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HOPMARK_LINKS), arguments);
    if (!input.isNull())
        process.write(input);
    // Standard input is closed even when nothing was written, so "import -" reads end of file
    // instead of waiting forever. An empty but non-null input ("") also ends up as zero bytes.
    process.closeWriteChannel();
    Outcome outcome;
    // The wait is capped at 60 s. On a timeout or an abnormal exit the default Outcome is
    // returned, with status -1 and no output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    // Both streams are read only after the process has ended, so each holds the whole of what the
    // program wrote.
    outcome.status = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

// Expected messages build the link folder with this, because the program prints that path with the
// platform's separators.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QByteArray bookmarkFile = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                "<DT><A HREF=\"http://one/\">One</A>\n"
                                "<DT><A HREF=\"http://a/\">Again</A>\n"
                                "<DT><A HREF=\"javascript:x()\">Script</A>\n"
                                "</DL><p>\n";

} // namespace

// Each slot runs the real binary in a fresh TestEnvironment. A slot ending in _data feeds rows to
// the slot of the same name, which reads them with QFETCH.
class TestLinksCli : public QObject {
    Q_OBJECT

private slots:
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion_data();
    void helpAndVersion();
    void list_data();
    void list();
    void listInLanguageOrder();
    void url_data();
    void url();
    void failures_data();
    void failures();
    void openStartsTheBrowser_data();
    void openStartsTheBrowser();
    void openRefuses_data();
    void openRefuses();
    void openReportsABrowserThatFailsAtOnce_data();
    void openReportsABrowserThatFailsAtOnce();
    void pickerOneLiner();
    void replaceTheTrashCannotTake();
    void add_data();
    void add();
    void addRefusesWhatOpenRefuses_data();
    void addRefusesWhatOpenRefuses();
    void importFromStandardInput_data();
    void importFromStandardInput();
    void exportToStandardOutput();
    void importBook();
    void importNotABook();
    void importBookmarks();
    void exportHtml();
    void browserLists_data();
    void browserLists();
    void browserSets_data();
    void browserSets();
};

// Each row gives the arguments and the text expected after "hopmark-links: ". The slot requires
// exit status 2 for every row, which separates usage errors from failures (status 1).
void TestLinksCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command: frobnicate";
    QTest::newRow("url without title") << QStringList{"url"} << "usage: hopmark-links url TITLE";
    QTest::newRow("add with one") << QStringList{"add", "Home"} << "usage: hopmark-links add TITLE URL";
    QTest::newRow("list with one") << QStringList{"list", "x"} << "usage: hopmark-links list";
    QTest::newRow("open with two") << QStringList{"open", "a", "b"} << "usage: hopmark-links open TITLE";
    // Options are checked before the command runs, so an unknown option fails even with a valid
    // command after it.
    QTest::newRow("unknown option") << QStringList{"--bogus", "list"} << "Unknown option 'bogus'.";
    // The next rows pair each option with the only commands that accept it. An option given with
    // any other command is a usage error, even though the command itself is valid.
    QTest::newRow("-0 elsewhere") << QStringList{"-0", "url", "Home"} << "-0 goes with list only";
    QTest::newRow("--no-trash elsewhere") << QStringList{"--no-trash", "add", "Home", "http://a/"}
                                          << "--no-trash goes with add --replace and import only";
    QTest::newRow("--replace elsewhere") << QStringList{"--replace", "open", "Home"} << "--replace goes with add only";
    QTest::newRow("--set elsewhere") << QStringList{"--set", "x", "list"} << "--set goes with browser only";
    // Here --set is the last argument, so the value it needs is missing, even though browser is a
    // valid command.
    QTest::newRow("--set without a name") << QStringList{"browser", "--set"} << "Missing value after '--set'.";
    QTest::newRow("browser with one") << QStringList{"browser", "x"} << "usage: hopmark-links browser";
    // No Qt options in a program without windows.
    QTest::newRow("--help-all") << QStringList{"--help-all"} << "Unknown option 'help-all'.";
}

// A usage error must print nothing on stdout and give the two-line message on stderr. It must also
// leave the store alone: Home is still the only link afterwards. This holds even for "add Home"
// with its URL missing.
void TestLinksCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TestEnvironment env;
    env.provision();
    // A real link is present so a command that wrongly went ahead would have something to change
    // or open.
    env.putLinkFile(QStringLiteral("Home"), "\"http://a/\"\r\n");
    const Outcome outcome = runLinks(arguments);
    QCOMPARE(outcome.status, 2);
    QCOMPARE(outcome.out, QByteArray());
    QCOMPARE(QString::fromUtf8(outcome.err),
             QStringLiteral("hopmark-links: %1\nTry 'hopmark-links --help'.\n").arg(message));
    QCOMPARE(env.links(), QStringList{"Home"});
}

void TestLinksCli::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << "--help";
    QTest::newRow("-h") << "-h";
    QTest::newRow("--version") << "--version";
}

// The test runs without provision(), so this shows that help and version work with no store at
// all. Version must be exactly one line. Help must name every command and option, and must not
// mention Qt or its options.
void TestLinksCli::helpAndVersion()
{
    QFETCH(QString, option);
    TestEnvironment env; // no store at all: neither needs one
    const Outcome outcome = runLinks({option});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QByteArray());
    if (option == QLatin1String("--version")) {
        QCOMPARE(outcome.out, QByteArray("hopmark-links " HOPMARK_VERSION "\n"));
        return;
    }
    for (const char* line :
         {"  list ", "  url TITLE ", "  open TITLE ", "  add TITLE URL ", "  import FILE ", "  export-html FILE ",
          "  browser ", "--set <NAME-OR-PROGRAM>", "-0, --null", "--replace", "--version"})
        QVERIFY2(outcome.out.contains(line), line);
    for (const char* qt : {"--help-all", "platform", "Qt"})
        QVERIFY2(!outcome.out.contains(qt), qt);
}

// The end column is the byte expected after each title: a newline by default, or NUL with -0 or
// --null.
void TestLinksCli::list_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<char>("end");

    QTest::newRow("lines") << QStringList{} << '\n';
    QTest::newRow("-0") << QStringList{"-0"} << '\0';
    QTest::newRow("--null") << QStringList{"--null"} << '\0';
}

// The titles are written in mixed case, with one non-ASCII title and one starting with a dash,
// plus a dot-named file. The expected order is -dash, Alpha, beta, Café au lait: case does not
// decide the order, and the dot-named file is left out. replace() turns each newline in the
// expected bytes into the row's end byte, so "-0" expects "-dash\0Alpha\0...".
void TestLinksCli::list()
{
    QFETCH(QStringList, options);
    QFETCH(char, end);
    TestEnvironment env;
    env.provision();
    for (const QString& title : QStringList{"beta", "Alpha", "Caf\u00e9 au lait", "-dash"})
        Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/"));
    // Written as raw bytes in the link format, so only its leading dot keeps it out of the list.
    env.putLinkFile(QStringLiteral(".hidden"), "\"http://h/\"\r\n");

    const Outcome outcome = runLinks(QStringList{QStringLiteral("list")} + options);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // The é is expected as its two UTF-8 bytes, so titles are printed as UTF-8.
    QCOMPARE(outcome.out, QByteArray("-dash\nAlpha\nbeta\nCaf\xc3\xa9 au lait\n").replace('\n', end));
}

// The list's own order: the user's language, with numbers by value.
void TestLinksCli::listInLanguageOrder()
{
    TestEnvironment env;
    env.provision();
    for (const QString& title : QStringList{"page 10", "Zebra", "\u00C4rzte", "page 2"})
        Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/"));
    // LC_ALL is removed because it would override LC_COLLATE. LANG keeps the other categories
    // plain, so only the German collation decides the order.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_COLLATE"), QStringLiteral("de_DE.UTF-8"));

    // With byte order, Ärzte would come after Zebra and "page 10" before "page 2". The expected
    // output puts Ä with A and compares the numbers by value.
    const Outcome outcome = runLinks({QStringLiteral("list")}, QByteArray(), environment);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, QByteArray("\xc3\x84rzte\npage 2\npage 10\nZebra\n"));
}

// Each row pairs the raw bytes of a link file with what url must print. In the plain row the
// quotes are stripped, and the comma inside them is part of the URL.
void TestLinksCli::url_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("printed");
    // Expected output is the URL with its surrounding quotes and CR LF removed and one newline
    // added.
    QTest::newRow("plain") << QByteArray("\"http://a/b?c=d,e\"\r\n") << QByteArray("http://a/b?c=d,e\n");
    // Written by another program (a synced folder): a line end and an escape sequence are
    // printed encoded, as our own writers store them, never raw on the terminal.
    QTest::newRow("CR LF and ESC") << QByteArray("\"http://a/b\r\nc\x1b[2Jd\"\r\n")
                                   << QByteArray("http://a/b%0D%0Ac%1B[2Jd\n");
}

// The title starts with a dash, so "--" ends option parsing. Without it, "-dash home" would be
// read as an option.
void TestLinksCli::url()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, printed);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("-dash home"), file);
    const Outcome outcome = runLinks({QStringLiteral("url"), QStringLiteral("--"), QStringLiteral("-dash home")});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, printed);
}

// provisioned says whether a store exists. In arguments and message, <root> becomes the store's
// root; <links> is replaced in the message only, by the native link folder path. That path is
// followed directly by the title, as in "<links>Gone".
void TestLinksCli::failures_data()
{
    QTest::addColumn<bool>("provisioned");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // <links> stands for the link folder, <root> for the store

    QTest::newRow("url of a missing link")
        << true << QStringList{"url", "Gone"} << "Error 53: File not found: <links>Gone";
    QTest::newRow("url of an empty link")
        << true << QStringList{"url", "Empty"} << "Error 62: Input past end of file: <links>Empty";
    // A title reaching outside the link folder is refused by its name, with the title quoted,
    // instead of being read.
    QTest::newRow("url outside the folder") << true << QStringList{"url", "../Hopmark.conf"}
                                            << "Error 52: Bad file name or number: \"../Hopmark.conf\" is not a link "
                                               "of <links>";
    // Without provision() there are no settings, so even list fails. The message names a missing
    // key and a .conf path under <root>/config.
    QTest::newRow("list without a store")
        << false << QStringList{"list"}
        << "Error 440: Key not found: \\HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup "
           "(<root>/config/Microsoft/Windows/CurrentVersion/Setup.conf)";
    QTest::newRow("import of a missing file")
        << true << QStringList{"import", "<root>/nothing.hmb"} << "Error 53: File not found: <root>/nothing.hmb";
    QTest::newRow("export into a missing folder") << true << QStringList{"export-html", "<root>/no/links.html"}
                                                  << "Error 76: Path not found: <root>/no/links.html";
    // Title checks for add come before anything is written: a separator and an empty title each
    // give Error 52.
    QTest::newRow("add with a separator") << true << QStringList{"add", "a/b", "http://a/"}
                                          << "Error 52: Bad file name \"a/b\": a title cannot hold a path separator";
    QTest::newRow("add with an empty title")
        << true << QStringList{"add", "", "http://a/"} << "Error 52: Bad file name \"\": a title cannot be empty";
}

// A failure must exit with 1, print nothing on stdout and put one "hopmark-links: " line on
// stderr. The store's file tree, taken before the run, must be unchanged afterwards. So a failing
// import or export leaves no partial file behind.
void TestLinksCli::failures()
{
    QFETCH(bool, provisioned);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TestEnvironment env;
    if (provisioned)
        env.provision();
    // Only the empty-link row names Empty. A zero-byte file turns "not found" (Error 53) into
    // "input past end of file" (Error 62).
    if (arguments.contains(QLatin1String("Empty")))
        env.putLinkFile(QStringLiteral("Empty"), QByteArray());
    for (QString& argument : arguments)
        argument.replace(QLatin1String("<root>"), env.root());
    message.replace(QLatin1String("<links>"), native(env.linkFolder())).replace(QLatin1String("<root>"), env.root());
    const QStringList before = env.tree();

    const Outcome outcome = runLinks(arguments);
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QByteArray());
    QCOMPARE(QString::fromUtf8(outcome.err), QStringLiteral("hopmark-links: ") + message + u'\n');
    QCOMPARE(env.tree(), before);
}

// The titles and URLs contain blanks, quotes, $, backquotes, ; and &. The browser must get the URL
// as one unchanged argument, so any splitting or expansion on the way would fail the check.
void TestLinksCli::openStartsTheBrowser_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");

    QTest::newRow("plain") << "Home"
                           << "http://a/b";
    QTest::newRow("blanks and shell characters") << "My $HOME; `x` & y"
                                                 << "http://a/b?c=1&d=$(id) 'q'";
    QTest::newRow("title with a dash") << "-x"
                                       << "http://a/";
}

// The fake browser records how it was started. Its path is stored as the browser by provision().
// "--" lets the "-x" title through.
void TestLinksCli::openStartsTheBrowser()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    TestEnvironment env;
    const FakeBrowser browser(env.root() + QStringLiteral("/browser"));
    env.provision(1200, 300, browser.path());
    Links::writeLink(env.linkFolder(), title, url);

    const Outcome outcome = runLinks({QStringLiteral("open"), QStringLiteral("--"), title});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // QTRY_VERIFY polls until its timeout, because the browser's start may be recorded only after
    // hopmark-links has returned.
    QTRY_VERIFY(browser.started());
    // Exactly one argument, the URL, with no options added before it.
    QCOMPARE(browser.lastStart().arguments, QStringList{url});
}

// browser is a fake's path (<fake>), a path under the root that does not exist, or empty for none.
// A null linkFile means no Home file is written. QByteArray("") is non-null, so it writes a
// zero-byte file. That difference is what separates the vanished-link row from the empty-file row.
void TestLinksCli::openRefuses_data()
{
    QTest::addColumn<QString>("browser"); // <fake> for the recording browser
    QTest::addColumn<QByteArray>("linkFile");
    QTest::addColumn<QString>("message");

    // Without a Home file, open fails on the missing link before the browser is looked at.
    QTest::newRow("vanished link") << "<fake>" << QByteArray() << "Error 53: File not found: <links>Home";
    QTest::newRow("empty link file") << "<fake>" << QByteArray("") << "Error 62: Input past end of file: <links>Home";
    QTest::newRow("missing browser") << "<root>/no-browser" << QByteArray("\"http://a/\"\r\n")
                                     << "Error 53: File not found: <root>/no-browser\nChoose a browser with "
                                        "Browser... in the list's menu or with hopmark-links browser.";
    // The Browser value is empty here. The message says so and points to the two ways of choosing
    // one, the list's menu and hopmark-links browser.
    QTest::newRow("no browser chosen") << "" << QByteArray("\"http://a/\"\r\n")
                                       << "No browser program is chosen: the Browser value is empty. Choose a browser "
                                          "with Browser... in the list's menu or with hopmark-links browser.";
    // A URL starting with dashes is refused before any browser starts, because the browser would
    // read it as an option.
    QTest::newRow("url like an option") << "<fake>" << QByteArray("\"--new-window\"\r\n")
                                        << "Error 5: Invalid procedure call or argument: the browser would take this "
                                           "link for an option: --new-window";
}

// Each row must exit with 1 and must not start the fake browser.
void TestLinksCli::openRefuses()
{
    QFETCH(QString, browser);
    QFETCH(QByteArray, linkFile);
    QFETCH(QString, message);
    TestEnvironment env;
    const FakeBrowser fake(env.root() + QStringLiteral("/browser"));
    browser.replace(QLatin1String("<fake>"), fake.path()).replace(QLatin1String("<root>"), env.root());
    env.provision(1200, 300, browser);
    if (!linkFile.isNull())
        env.putLinkFile(QStringLiteral("Home"), linkFile);
    message.replace(QLatin1String("<links>"), native(env.linkFolder())).replace(QLatin1String("<root>"), env.root());
    // Messages written without a code get "Error 441: ", so the no-browser-chosen row expects
    // "Error 441: No browser program is chosen...".
    if (!message.startsWith(QLatin1String("Error ")))
        message = QStringLiteral("Error 441: ") + message;

    const Outcome outcome = runLinks({QStringLiteral("open"), QStringLiteral("Home")});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(QString::fromUtf8(outcome.err), QStringLiteral("hopmark-links: ") + message + u'\n');
    QVERIFY(!fake.started());
}

void TestLinksCli::pickerOneLiner()
{
    // As the README shows it, with grep picking the line in place of rofi or dmenu.
    TestEnvironment env;
    // The titles cover the hard cases for a shell pipeline. One has leading and doubled blanks,
    // single quotes and a trailing backslash; xargs would split or interpret each of these without
    // -d. Another starts with a dash. A third never matches, so grep has to pick one line.
    const FakeBrowser browser(env.root() + QStringLiteral("/browser"));
    env.provision(1200, 300, browser.path());
    Links::writeLink(env.linkFolder(), QStringLiteral("  Two  blanks 'quoted' \\"), QStringLiteral("http://two/"));
    Links::writeLink(env.linkFolder(), QStringLiteral("-Dash"), QStringLiteral("http://dash/"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Other"), QStringLiteral("http://other/"));

    for (const auto& [pick, url] : {std::pair{"Two", "http://two/"}, std::pair{"Dash", "http://dash/"}}) {
        // Called before each pick, so the checks below concern only the start made in this round.
        browser.forget();
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The folder of the built binary is put first on PATH, so "hopmark-links" in the pipeline
        // resolves to it.
        environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(HOPMARK_LINKS)).absolutePath() + u':' +
                                                       environment.value(QStringLiteral("PATH")));
        // The pick reaches grep through the environment and "$PICK". No test text is pasted into
        // the command line.
        environment.insert(QStringLiteral("PICK"), QString::fromLatin1(pick));
        shell.setProcessEnvironment(environment);
        // xargs -d '\n' passes the whole listed line, blanks, quotes and backslash included, as
        // one argument. -r runs nothing when grep finds no line. "--" keeps "-Dash" from being
        // read as an option.
        shell.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("hopmark-links list | grep -e \"$PICK\" | xargs -r -d '\\n' hopmark-links open --")});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.readAllStandardError(), QByteArray());
        QCOMPARE(shell.exitCode(), 0);
        QTRY_VERIFY(browser.started());
        QCOMPARE(browser.lastStart().arguments, QStringList{QString::fromLatin1(url)});
    }
}

void TestLinksCli::openReportsABrowserThatFailsAtOnce_data()
{
    // seconds is how long the fake runs before exiting with exitStatus. status is the expected
    // exit code of hopmark-links.
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("seconds"); // how long the browser runs before it ends
    QTest::addColumn<int>("status");

    QTest::newRow("no browser set up (xdg-open)") << 3 << 0 << 1;
    QTest::newRow("the action failed (xdg-open)") << 4 << 0 << 1;
    QTest::newRow("ends well") << 0 << 0 << 0;
    // Still running when the wait is over: all is well as far as anyone can tell.
    QTest::newRow("fails only later") << 3 << Launcher::failureWindowMs / 1000 + 2 << 0;
}

// In every row the fake is started once, with the URL as its only argument. The exit code decides
// the outcome only if the browser ends inside the window: a non-zero code then gives Error 443 and
// status 1.
void TestLinksCli::openReportsABrowserThatFailsAtOnce()
{
    QFETCH(int, exitStatus);
    QFETCH(int, seconds);
    QFETCH(int, status);
    TestEnvironment env;
    const FakeBrowser fake(env.root() + QStringLiteral("/browser.sh"), exitStatus, seconds);
    const QString browser = fake.path();
    env.provision(1200, 300, browser);
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://a/"));

    const Outcome outcome = runLinks({QStringLiteral("open"), QStringLiteral("Home")});
    QCOMPARE(outcome.status, status);
    QVERIFY(fake.started());
    QCOMPARE(fake.lastStart().arguments, QStringList{"http://a/"});
    // The failure message is the error line, naming the browser path and its exit status, followed
    // by Launcher's hint on a second line.
    const QByteArray message = status == 0 ? QByteArray()
                                           : "hopmark-links: Error 443: Program failed: " + browser.toUtf8() +
                                                 " ended with status " + QByteArray::number(exitStatus) + '\n' +
                                                 Launcher::failureHint.toUtf8() + '\n';
    QCOMPARE(outcome.err, message);
}

// A replace whose old link the trash cannot take is refused, naming the reason, unless the
// user gives --no-trash; nothing is deleted for good without it.
void TestLinksCli::replaceTheTrashCannotTake()
{
    // The test runs the same refusal twice, once for add --replace and once for importing a book.
    // Each run is then repeated with --no-trash, which goes ahead and deletes the old link for
    // good.
    TestEnvironment env;
    env.provision();
    // A plain file where the Trash folder belongs makes every move to the trash fail with "Not a
    // directory".
    env.putFile(QStringLiteral("data/Trash"), "not a folder");
    env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");
    const QStringList add{QStringLiteral("add"), QStringLiteral("--replace"), QStringLiteral("Home"),
                          QStringLiteral("http://new/")};

    // Without --no-trash the replace is refused, the reason is named, and the old link stays byte
    // for byte.
    Outcome outcome = runLinks(add);
    QCOMPARE(outcome.status, 1);
    QCOMPARE(QString::fromUtf8(outcome.err),
             QStringLiteral("hopmark-links: Error 444: Cannot move \"Home\" to the trash (%1/Trash: Not a directory); "
                            "give --no-trash to replace it without keeping the old link\n")
                 .arg(env.dataHome()));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));

    // --no-trash goes before the command, as an option of the program, and the replace then goes
    // through.
    outcome = runLinks(QStringList{QStringLiteral("--no-trash")} + add);
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://new/\"\r\n"));

    // A book's page the same way; its summary says the old link is gone for good.
    const QString book = env.putFile(QStringLiteral("home.hmb"), "\"Home\",\"http://newer/\",,,,,,,,\r\n");
    // Importing the book that replaces Home is refused the same way. The link keeps the URL set by
    // the previous add.
    outcome = runLinks({QStringLiteral("import"), book});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://new/\"\r\n"));
    outcome = runLinks({QStringLiteral("--no-trash"), QStringLiteral("import"), book});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // The summary says the old link is "deleted for good", while an import that could use the
    // trash says "in the trash".
    QCOMPARE(QString::fromUtf8(outcome.out),
             QStringLiteral("Book imported: %1\n0 links added, 1 replaced (the old link is deleted for good), 0 "
                            "unchanged.\n")
                 .arg(book));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://newer/\"\r\n"));
}

void TestLinksCli::add_data()
{
    // A null "before" means no Home file exists. A null "after" means no link may exist
    // afterwards. oldInTrash says whether the old file must be the one trash entry.
    QTest::addColumn<QByteArray>("before"); // the link file Home before, null for none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("oldInTrash");

    const QByteArray old = "\"http://old/\"\r\n";
    const QByteArray refusal = "hopmark-links: Error 58: File already exists: \"Home\" is a link already, to "
                               "http://old/; give --replace to replace it (the old link goes to the trash)\n";
    // The quotes inside the URL are stored as %22, because the stored URL is itself enclosed in
    // quotes.
    QTest::newRow("new title") << QByteArray() << QStringList{"add", "Home", "http://a/\"b\""} << 0 << QByteArray()
                               << QByteArray("\"http://a/%22b%22\"\r\n") << false;
    QTest::newRow("the same URL again") << old << QStringList{"add", "Home", "http://old/"} << 0 << QByteArray() << old
                                        << false;
    // A hand-written file without quotes or CR LF still counts as the same URL. It is left exactly
    // as written, and nothing goes to the trash.
    QTest::newRow("the same URL, put in by hand")
        << QByteArray("http://old/") << QStringList{"add", "Home", "http://old/"} << 0 << QByteArray()
        << QByteArray("http://old/") << false;
    // A different URL without --replace is refused. The message names the URL that is already
    // there, and the file is kept.
    QTest::newRow("another URL") << old << QStringList{"add", "Home", "http://new/"} << 1 << refusal << old << false;
    // In this message the ESC byte of the stored URL is shown as \x1b. The url command prints it
    // as %1B instead.
    QTest::newRow("another URL, shown escaped")
        << QByteArray("\"http://old/\x1b[31m\"\r\n") << QStringList{"add", "Home", "http://new/"} << 1
        << QByteArray("hopmark-links: Error 58: File already exists: \"Home\" is a link already, to "
                      "http://old/\\x1b[31m; give --replace to replace it (the old link goes to the trash)\n")
        << QByteArray("\"http://old/\x1b[31m\"\r\n") << false;
    QTest::newRow("--replace") << old << QStringList{"add", "--replace", "Home", "http://new/"} << 0 << QByteArray()
                               << QByteArray("\"http://new/\"\r\n") << true;
    // With --replace and an unchanged URL nothing is moved, and the trash stays empty.
    QTest::newRow("--replace, the same URL")
        << old << QStringList{"add", "--replace", "Home", "http://old/"} << 0 << QByteArray() << old << false;
    // --no-trash only lets a replace go on where the trash cannot take the old link.
    QTest::newRow("--replace --no-trash, the trash taking it")
        << old << QStringList{"add", "--replace", "--no-trash", "Home", "http://new/"} << 0 << QByteArray()
        << QByteArray("\"http://new/\"\r\n") << true;
    // A host name alone gets https://; what no browser could open from here is refused, saying why.
    QTest::newRow("no scheme") << QByteArray() << QStringList{"add", "Home", "example.org/path"} << 0 << QByteArray()
                               << QByteArray("\"https://example.org/path\"\r\n") << false;
    QTest::newRow("www") << QByteArray() << QStringList{"add", "Home", "www.example.com"} << 0 << QByteArray()
                         << QByteArray("\"https://www.example.com\"\r\n") << false;
    // javascript: is refused with its scheme named, and the message lists the schemes that are
    // taken.
    QTest::newRow("another scheme")
        << QByteArray() << QStringList{"add", "Home", "javascript:alert(1)"} << 1
        << QByteArray("hopmark-links: Error 5: \"javascript:alert(1)\" is not a link Hopmark takes: a link with "
                      "javascript: cannot be opened by a browser from Hopmark. Only http, https, ftp and file links "
                      "are.\n")
        << QByteArray() << false;
    // A single word is neither a scheme nor a host name. It is refused, and no Home file is
    // created.
    QTest::newRow("a word") << QByteArray() << QStringList{"add", "Home", "banana"} << 1
                            << QByteArray("hopmark-links: Error 5: \"banana\" is not a link Hopmark takes: it has no "
                                          "scheme such as https:// and does not start with a host name. Only http, "
                                          "https, ftp and file links are.\n")
                            << QByteArray() << false;
}

// The slot checks stderr, the exit code, whether Home exists and its bytes, and the number of
// trash entries. When the old link went to the trash, it also restores it. Restoring fails while
// Home exists and succeeds once Home is removed, giving back the exact old bytes. So the trash
// entry keeps the link's original place.
void TestLinksCli::add()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, after);
    QFETCH(bool, oldInTrash);
    TestEnvironment env;
    env.provision();
    if (!before.isNull())
        env.putLinkFile(QStringLiteral("Home"), before);

    const Outcome outcome = runLinks(arguments);
    QCOMPARE(outcome.err, message);
    QCOMPARE(outcome.status, status);
    // A refused URL leaves no link behind.
    QCOMPARE(env.links(), after.isNull() ? QStringList() : QStringList{"Home"});
    if (!after.isNull())
        QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), after);
    const auto trash = env.trash();
    QCOMPARE(trash.size(), oldInTrash ? 1 : 0);
    if (!oldInTrash)
        return;
    // The file manager puts the old link back where it was, once its place is free.
    QVERIFY(!env.restoreFromTrash(QStringLiteral("Home")));
    QVERIFY(QFile::remove(env.linkFolder() + QStringLiteral("Home")));
    QVERIFY(env.restoreFromTrash(QStringLiteral("Home")));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), before);
}

// Each URL is written by hand into a link file and also given to add. Both commands must refuse it
// with the same message.
void TestLinksCli::addRefusesWhatOpenRefuses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("message");
    // An empty URL between the quotes gives "the link has no URL".
    QTest::newRow("empty") << "" << QByteArray("Error 5: Invalid procedure call or argument: the link has no URL");
    QTest::newRow("taken for an option")
        << "--new-window"
        << QByteArray("Error 5: Invalid procedure call or argument: the browser would take this link for an "
                      "option: --new-window");
    // The ESC byte is shown as \x1b in the message, so nothing raw reaches the terminal.
    QTest::newRow("taken for an option, shown escaped")
        << "-\x1b[2J"
        << QByteArray("Error 5: Invalid procedure call or argument: the browser would take this link "
                      "for an option: -\\x1b[2J");
}

// open and add are refused with identical stderr. No link is added, and the browser is never
// started. "--" comes before the title New, so a URL like --new-window after it is taken as the
// URL.
void TestLinksCli::addRefusesWhatOpenRefuses()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, message);
    TestEnvironment env;
    const FakeBrowser browser(env.root() + QStringLiteral("/browser.sh"));
    env.provision(1200, 300, browser.path());
    // The link file gets the format the program writes itself: the URL in quotes, ending in CR LF.
    env.putLinkFile(QStringLiteral("ByHand"), "\"" + url.toUtf8() + "\"\r\n");
    const QStringList before = env.links();

    const Outcome opened = runLinks({QStringLiteral("open"), QStringLiteral("ByHand")});
    const Outcome added = runLinks({QStringLiteral("add"), QStringLiteral("--"), QStringLiteral("New"), url});
    QCOMPARE(opened.status, 1);
    QCOMPARE(opened.err, "hopmark-links: " + message + '\n');
    QCOMPARE(added.status, 1);
    QCOMPARE(added.err, opened.err);
    QCOMPARE(env.links(), before);
    QVERIFY(!browser.started());
}

void TestLinksCli::importFromStandardInput_data()
{
    // Every row imports from "-" into a store that already holds A. links is the full list
    // afterwards, so it shows exactly what was added.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QStringList>("links");

    // A book is one CSV line of ten fields, five title and URL pairs, where empty pairs are
    // unused. This one adds two links.
    QTest::newRow("a book") << QByteArray("\"One\",\"http://1/\",\"Two\",\"http://2/\",,,,,,\r\n") << 0
                            << QByteArray("Book imported: standard input\n2 links added, 0 replaced, 0 unchanged.\n")
                            << QByteArray()
                            << QStringList{"A", "One", "Two"};
    QTest::newRow("bookmarks") << bookmarkFile << 0
                               << QByteArray("1 link added.\n1 was already there.\n1 skipped: 1 javascript: (only "
                                             "http, https, ftp and file links are taken).\n")
                               << QByteArray() << QStringList{"A", "One"};
    // A book whose first pair is empty is not valid. The message says "standard input" where a
    // file import names the file.
    QTest::newRow("not a book") << QByteArray("\"\",\"\",,,,,,,,\r\n") << 1 << QByteArray()
                                << QByteArray("hopmark-links: standard input is empty or not a valid book!\n")
                                << QStringList{"A"};
    // Zero bytes on standard input give Error 62 rather than the not-a-book message.
    QTest::newRow("nothing") << QByteArray("") << 1 << QByteArray()
                             << QByteArray("hopmark-links: Error 62: Input past end of file: standard input\n")
                             << QStringList{"A"};
}

// "-" reads standard input, and no file of that name may appear in the working directory.
void TestLinksCli::importFromStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QStringList, links);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("A"), "\"http://a/\"\r\n");

    const Outcome outcome = runLinks({QStringLiteral("import"), QStringLiteral("-")}, input);
    QCOMPARE(outcome.err, err);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.status, status);
    QCOMPARE(env.links(), links);
    QVERIFY(!QFile::exists(QStringLiteral("-")));
}

// The page is exported to a real file first, then to "-". Standard output must equal that file
// byte for byte, with no summary line after it.
void TestLinksCli::exportToStandardOutput()
{
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("One"), QStringLiteral("http://1/"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Two <&>"), QStringLiteral("http://2/"));
    const QString file = env.root() + QStringLiteral("/links.html");
    QCOMPARE(runLinks({QStringLiteral("export-html"), file}).status, 0);

    const Outcome outcome = runLinks({QStringLiteral("export-html"), QStringLiteral("-")});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    // The file itself, and nothing after it.
    QCOMPARE(outcome.out, TestEnvironment::readAll(file));
    // <, & and > in a title are written as entities.
    QVERIFY(outcome.out.contains("<DT><A HREF=\"http://2/\">Two &lt;&amp;&gt;</A>"));
    QVERIFY(!QFile::exists(QStringLiteral("-")));
}

// This book adds Two, replaces One because its URL differs, and leaves Three unchanged because its
// URL is the same. The summary counts 1 / 1 / 1. The single trash entry holds One's old bytes.
void TestLinksCli::importBook()
{
    TestEnvironment env;
    env.provision();
    const QString book = env.root() + QStringLiteral("/three.hmb");
    // A book replaces, as exchanging books relies on; the old link goes to the trash.
    env.putLinkFile(QStringLiteral("One"), "\"http://old-one/\"\r\n");
    env.putLinkFile(QStringLiteral("Three"), "\"http://3/\"\r\n");
    // Ten fields: three title and URL pairs, then two empty pairs.
    Books::writeBook(book, {"One", "http://1/", "Two", "http://2/", "Three", "http://3/", "", "", "", ""});
    const Outcome outcome = runLinks({QStringLiteral("import"), book});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, "Book imported: " + book.toUtf8() +
                              "\n1 link added, 1 replaced (the old link is in the trash), 1 unchanged.\n");
    QCOMPARE(env.links(), (QStringList{"One", "Three", "Two"}));
    QCOMPARE(env.linkFileBytes(QStringLiteral("One")), QByteArray("\"http://1/\"\r\n"));
    QCOMPARE(env.trash().size(), 1);
    QCOMPARE(env.trash().first().bytes, QByteArray("\"http://old-one/\"\r\n"));
}

// The first pair is empty, so the file is rejected even though a later pair is filled. Nothing is
// added and stdout stays empty.
void TestLinksCli::importNotABook()
{
    TestEnvironment env;
    env.provision();
    const QString book = env.putFile(QStringLiteral("empty.hmb"), "\"\",\"\",\"Two\",\"http://2/\",,,,,,\r\n");
    const Outcome outcome = runLinks({QStringLiteral("import"), book});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QByteArray());
    QCOMPARE(outcome.err, "hopmark-links: " + book.toUtf8() + " is empty or not a valid book!\n");
    QCOMPARE(env.links(), QStringList());
}

// Content, not the .hmb name, selects the bookmark reader, so the counts match the standard-input
// row for the same bytes.
void TestLinksCli::importBookmarks()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("A"), "\"http://a/\"\r\n");
    // Named like a book: the content decides.
    const QString file = env.putFile(QStringLiteral("bookmarks.hmb"), bookmarkFile);
    const Outcome outcome = runLinks({QStringLiteral("import"), file});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, QByteArray("1 link added.\n1 was already there.\n1 skipped: 1 javascript: (only http, "
                                     "https, ftp and file links are taken).\n"));
    QCOMPARE(env.links(), (QStringList{"A", "One"}));
}

// The summary counts the links written and names the file. Each link becomes a DT/A line.
void TestLinksCli::exportHtml()
{
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("One"), QStringLiteral("http://1/"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Two"), QStringLiteral("http://2/"));
    const QString file = env.root() + QStringLiteral("/hopmark-links.html");
    const Outcome outcome = runLinks({QStringLiteral("export-html"), file});
    QCOMPARE(outcome.err, QByteArray());
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, "2 links written to " + file.toUtf8() + '\n');
    const QByteArray html = TestEnvironment::readAll(file);
    QVERIFY(html.contains("<DT><A HREF=\"http://1/\">One</A>"));
    QVERIFY(html.contains("<DT><A HREF=\"http://2/\">Two</A>"));
}

void TestLinksCli::browserLists_data()
{
    // browser is the stored value, first is the expected first output line, and chosen is the
    // entry id marked with "*". A stored name or a full path under <bin> both match
    // aardvark.desktop. A value with an ESC byte, shown as \x1b, matches no entry. An empty value
    // shows as "(none)".
    QTest::addColumn<QString>("browser"); // <bin> for the folder on the PATH
    QTest::addColumn<QString>("first");   // the first line
    QTest::addColumn<QString>("chosen");  // the id marked, empty for none
    QTest::newRow("an entry") << "hopmark-fake-browser"
                              << "Browser: hopmark-fake-browser"
                              << "aardvark.desktop";
    QTest::newRow("an entry, as a path") << "<bin>/hopmark-fake-browser"
                                         << "Browser: <bin>/hopmark-fake-browser"
                                         << "aardvark.desktop";
    QTest::newRow("no entry's") << "/opt/x\x1b[2J"
                                << "Browser: /opt/x\\x1b[2J"
                                << "";
    QTest::newRow("none") << ""
                          << "Browser: (none)"
                          << "";
}

// After the first line, one line follows for each installed browser id, in the fixed order below.
// Each line is "* " for the chosen id or two blanks otherwise, then the id, a tab and its name
// from InstalledBrowsers::names(), taken at the same index.
void TestLinksCli::browserLists()
{
    QFETCH(QString, browser);
    QFETCH(QString, first);
    QFETCH(QString, chosen);
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const QString bin = env.root() + QStringLiteral("/bin");
    env.provision(1200, 300, browser.replace(QLatin1String("<bin>"), bin).replace(QLatin1String("\\x1b"), QChar(0x1b)));
    const Outcome outcome = runLinks({QStringLiteral("browser")});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QByteArray());

    QStringList lines{first.replace(QLatin1String("<bin>"), bin)};
    const QStringList ids{"xdg-open", "mine.desktop", "aardvark.desktop", "zebra.desktop"};
    const QStringList names = InstalledBrowsers::names();
    for (qsizetype i = 0; i < ids.size(); ++i)
        lines << (ids[i] == chosen ? QStringLiteral("* ") : QStringLiteral("  ")) + ids[i] + u'\t' + names[i];
    // Only as many lines as expected are compared, so whatever follows the list is not checked.
    QCOMPARE(QString::fromUtf8(outcome.out).split(u'\n').mid(0, lines.size()), lines);
}

void TestLinksCli::browserSets_data()
{
    // name is given to --set. stored is the value that must end up stored or, on failure, the
    // message. <bin> stands for the folder on the PATH.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // <bin> for the folder on the PATH; or the message
    QTest::addColumn<int>("status");
    QTest::newRow("entry") << "aardvark.desktop"
                           << "hopmark-fake-browser" << 0;
    // The entry's command line is stored quoted, arguments and %u included, with a literal percent
    // written as %%.
    QTest::newRow("entry with arguments")
        << "zebra.desktop"
        << R"("hopmark-fake-browser" "--new-window" "--class=Zebra \"Web\"" %u "--profile=100%%")" << 0;
    QTest::newRow("program path") << "<bin>/hopmark-fake-browser"
                                  << "<bin>/hopmark-fake-browser" << 0;
    // A bare program name is looked up on PATH and stored as its full path.
    QTest::newRow("program on the PATH") << "hopmark-fake-browser"
                                         << "<bin>/hopmark-fake-browser" << 0;
    // tryexec.desktop is not among the installed browsers. The message lists the four that are.
    QTest::newRow("entry left out") << "tryexec.desktop"
                                    << "Error 53: File not found: tryexec.desktop is no installed browser's desktop "
                                       "entry; the browsers there are: xdg-open, mine.desktop, aardvark.desktop, "
                                       "zebra.desktop"
                                    << 1;
    QTest::newRow("missing program") << "<bin>/none"
                                     << "Error 53: File not found: <bin>/none" << 1;
    // A folder exists but is not a regular file, so it gives Error 75 rather than Error 53.
    QTest::newRow("folder") << "<bin>"
                            << "Error 75: Path/File access error: <bin> exists but is not a regular file" << 1;
}

// A different browser is stored first, so a refused --set can be shown to keep it. On success the
// value is stored and the output starts with "Browser: " and its quoted form. A link whose URL
// holds a blank then opens with that URL as one argument.
void TestLinksCli::browserSets()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, status);
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    env.provision(1200, 300, QStringLiteral("/usr/bin/old-browser"));
    const QString bin = env.root() + QStringLiteral("/bin");
    name.replace(QLatin1String("<bin>"), bin);
    stored.replace(QLatin1String("<bin>"), bin);
    const Outcome outcome = runLinks({QStringLiteral("browser"), QStringLiteral("--set"), name});
    QCOMPARE(outcome.status, status);
    if (status != 0) {
        QCOMPARE(QString::fromUtf8(outcome.err), QStringLiteral("hopmark-links: ") + stored + u'\n');
        QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/old-browser"));
        return;
    }
    QCOMPARE(Stored::browser(), stored);
    // What is listed then names it, and a link opens in it with the URL as one argument.
    QVERIFY2(outcome.out.startsWith("Browser: " + Error::quoted(stored).toUtf8() + '\n'), outcome.out.constData());
    env.putLinkFile(QStringLiteral("Home"), "\"http://a/b c\"\r\n");
    QCOMPARE(runLinks({QStringLiteral("open"), QStringLiteral("Home")}).status, 0);
    QVERIFY(installed.browser.started());
    // contains() is used rather than equality, because an entry with arguments starts the browser
    // with more than the URL.
    QCOMPARE(installed.browser.lastStart().arguments.contains(QStringLiteral("http://a/b c")), true);
}

// A QCoreApplication without a GUI is enough, since the tests only start processes and read files.
QTEST_GUILESS_MAIN(TestLinksCli)
#include "tst_linkscli.moc"
