// SPDX-License-Identifier: MIT
// The browsers installed, as their desktop entries offer them, and the Browser values they
// stand for: a value chosen opens a link with the URL as one argument of the program.
#include "browsers.h"
#include "desktopentry.h"
#include "errorof.h"
#include "installedbrowsers.h"
#include "launcher.h"
#include "testenv.h"
#include "variable.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {

// Scans the choices in order and returns the value of the first one whose id matches. When none
// matches it returns a marker naming the id, so a failed comparison shows which id was missing.
QString valueOf(const QList<Browsers::Choice>& choices, const QString& id)
{
    for (const Browsers::Choice& choice : choices) {
        if (choice.id == id)
            return choice.value;
    }
    return QStringLiteral("<no %1>").arg(id);
}

// Keeps the list's order, so comparing these names also checks the order of the choices.
QStringList namesOf(const QList<Browsers::Choice>& choices)
{
    QStringList names;
    for (const Browsers::Choice& choice : choices)
        names << choice.name;
    return names;
}

// Writes the whole byte array, and the check fails with the path as its message if the file cannot
// be opened or the write comes up short. A failed check ends only this helper; the calling test
// still records the failure.
void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

// A minimal desktop entry: type Application, a name, an Exec line with %u, and the http scheme
// handler as its MIME type. badEntriesAreSkipped builds its broken entries by replacing pieces of
// this exact text, so rewording it changes what those replace calls match.
const QByteArray aardvark = "[Desktop Entry]\nType=Application\nName=Aardvark\nExec=aardvark %u\n"
                            "MimeType=x-scheme-handler/http;\n";

} // namespace

// Each slot is one Qt Test case, and each _data slot supplies the rows for the slot of the same
// name.
class TestBrowsers : public QObject {
    Q_OBJECT

private slots:
    void installedInOrder();
    void valuesOfTheEntries_data();
    void valuesOfTheEntries();
    void namesInTheUsersLanguage();
    void applicationFolders_data();
    void applicationFolders();
    void badEntriesAreSkipped();
    void aFolderThatIsNoneIsSkipped();
    void find_data();
    void find();
    void programValue_data();
    void programValue();
    void valueFor();
    void aChosenEntryOpensTheUrlAsOneArgument_data();
    void aChosenEntryOpensTheUrlAsOneArgument();
};

// With the entries InstalledBrowsers puts into the environment, the list begins with the xdg-open
// choice and then mine, aardvark and zebra. The name list must equal the fixture's own list
// exactly, in order.
void TestBrowsers::installedInOrder()
{
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const QList<Browsers::Choice> choices = Browsers::installed();
    QCOMPARE(namesOf(choices), InstalledBrowsers::names());
    QCOMPARE(choices.first().id, QStringLiteral("xdg-open"));
    QCOMPARE(choices.at(1).id, QStringLiteral("mine.desktop"));
    QCOMPARE(choices.at(2).id, QStringLiteral("aardvark.desktop"));
    QCOMPARE(choices.at(2).icon, QStringLiteral("aardvark-browser"));
    QCOMPARE(choices.at(3).id, QStringLiteral("zebra.desktop"));
}

// A plain "program %u" entry reduces to the bare program name, and a quoted path with blanks
// reduces to the unquoted path. An entry with fixed arguments keeps a quoted command line, with %u
// left in place and its literal percent sign written as %%.
void TestBrowsers::valuesOfTheEntries_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    QTest::newRow("URL in place of %U") << "aardvark.desktop"
                                        << "hopmark-fake-browser";
    QTest::newRow("quoted program with blanks") << "mine.desktop"
                                                << "/opt/My Browser/browser";
    QTest::newRow("fixed arguments and field codes")
        << "zebra.desktop"
        << R"("hopmark-fake-browser" "--new-window" "--class=Zebra \"Web\"" %u "--profile=100%%")";
}

// An id that is not installed yields valueOf's marker text, so the comparison fails and names that
// id.
void TestBrowsers::valuesOfTheEntries()
{
    QFETCH(QString, id);
    QFETCH(QString, value);
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    QCOMPARE(valueOf(Browsers::installed(), id), value);
}

// With LC_ALL set to an Austrian German locale, the third choice shows its localized name in that
// regional variant.
void TestBrowsers::namesInTheUsersLanguage()
{
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const Variable language("LC_ALL", "de_AT.UTF-8");
    QCOMPARE(Browsers::installed().at(2).name, QStringLiteral("Erdferkel-Browser (Österreich)"));
}

// A null QByteArray leaves the variable unset. The trailing slash of "/b/" is dropped. A relative
// XDG_DATA_HOME falls back to the home default, and empty or relative parts of XDG_DATA_DIRS are
// left out. The repeated /usr/share appears only once.
void TestBrowsers::applicationFolders_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // a null one unset
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QStringList>("folders"); // before Flatpak's and Snap's, <home> for HOME
    QTest::newRow("both set") << QByteArray("/h/share") << QByteArray("/a:/b/")
                              << QStringList{"/h/share", "/a", "/b", "/h/share/flatpak/exports/share"};
    QTest::newRow("neither set") << QByteArray() << QByteArray()
                                 << QStringList{"<home>/.local/share", "/usr/local/share", "/usr/share",
                                                "<home>/.local/share/flatpak/exports/share"};
    QTest::newRow("relative and empty parts left out")
        << QByteArray("relative") << QByteArray("::rel:/usr/share:/usr/share")
        << QStringList{"<home>/.local/share", "/usr/share", "<home>/.local/share/flatpak/exports/share"};
}

// Builds the expected list. It appends the system Flatpak and Snap folders, puts the home path in
// place of <home>, and adds "/applications" to each folder. For example, "/h/share" becomes
// "/h/share/applications".
void TestBrowsers::applicationFolders()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, dataDirs);
    QFETCH(QStringList, folders);
    const Variable home("XDG_DATA_HOME", dataHome);
    const Variable dirs("XDG_DATA_DIRS", dataDirs);
    folders << QStringLiteral("/var/lib/flatpak/exports/share") << QStringLiteral("/var/lib/snapd/desktop");
    for (QString& folder : folders)
        folder = folder.replace(QLatin1String("<home>"), QDir::homePath()) + QStringLiteral("/applications");
    QCOMPARE(Browsers::applicationFolders(), folders);
}

// One folder holds two good entries among many bad ones. The reading must pass over each bad one
// without hanging or failing, and only Aardvark and Upper come back, in that order.
void TestBrowsers::badEntriesAreSkipped()
{
    TestEnvironment env;
    const QString folder = env.root() + QStringLiteral("/applications");
    QVERIFY(QDir().mkpath(folder));
    putFile(folder + QStringLiteral("/aardvark.desktop"), aardvark);
    // A pipe nobody writes to: opening it to read would wait for ever.
    QCOMPARE(mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.desktop")).constData(), 0600), 0);
    // These two links point at each other, so resolving either one never reaches a file.
    QVERIFY(QFile::link(folder + QStringLiteral("/loop-b.desktop"), folder + QStringLiteral("/loop-a.desktop")));
    QVERIFY(QFile::link(folder + QStringLiteral("/loop-a.desktop"), folder + QStringLiteral("/loop-b.desktop")));
    // A link to a path that does not exist, followed by a link to a device whose reading never
    // ends.
    QVERIFY(QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/dangling.desktop")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.desktop")));
    // A folder whose name looks like an entry file.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/folder.desktop")));
    // A valid entry padded with a Comment line longer than DesktopEntry::maxFileBytes on its own,
    // so the whole file is over the limit.
    putFile(folder + QStringLiteral("/huge.desktop"),
            aardvark + "Comment=" + QByteArray(DesktopEntry::maxFileBytes, 'x') + '\n');
    // The name carries an escape sequence, which is a control character.
    putFile(folder + QStringLiteral("/control.desktop"), QByteArray(aardvark).replace("Aardvark", "Aard\x1b[2Jvark"));
    // The Exec line opens a quote and never closes it.
    putFile(folder + QStringLiteral("/broken-exec.desktop"), QByteArray(aardvark).replace("aardvark %u", "\"aard %u"));
    // These two lack a required key: one has no Name, the other has no Exec.
    putFile(folder + QStringLiteral("/no-name.desktop"), QByteArray(aardvark).replace("Name=Aardvark\n", ""));
    putFile(folder + QStringLiteral("/no-exec.desktop"), QByteArray(aardvark).replace("Exec=aardvark %u\n", ""));
    // The type becomes Link, which is not an application.
    putFile(folder + QStringLiteral("/link.desktop"), QByteArray(aardvark).replace("Application", "Link"));
    // Good, with its MIME type in capitals, which names no other type.
    putFile(
        folder + QStringLiteral("/upper.desktop"),
        QByteArray(aardvark).replace("Aardvark", "Upper").replace("x-scheme-handler/http", "X-Scheme-Handler/HTTP"));

    // Only the given folder is read, so the environment's entries play no part here.
    const QList<Browsers::Choice> choices = Browsers::inFolders({folder});
    QCOMPARE(namesOf(choices), (QStringList{QStringLiteral("Aardvark"), QStringLiteral("Upper")}));
    // The id is the entry's file name.
    QCOMPARE(choices.first().id, QStringLiteral("aardvark.desktop"));
}

// Of the listed paths, only the last is a real folder. The others are missing, a pipe, a link to
// itself, and a regular file, and each is skipped without an error.
void TestBrowsers::aFolderThatIsNoneIsSkipped()
{
    TestEnvironment env;
    const QString root = env.root();
    QCOMPARE(mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0600), 0);
    QVERIFY(QFile::link(root + QStringLiteral("/loop"), root + QStringLiteral("/loop")));
    putFile(root + QStringLiteral("/file"), aardvark);
    QVERIFY(QDir().mkpath(root + QStringLiteral("/good")));
    putFile(root + QStringLiteral("/good/a.desktop"), aardvark);
    const QStringList folders{root + QStringLiteral("/missing"), root + QStringLiteral("/fifo"),
                              root + QStringLiteral("/loop"), root + QStringLiteral("/file"),
                              root + QStringLiteral("/good")};
    QCOMPARE(namesOf(Browsers::inFolders(folders)), QStringList{QStringLiteral("Aardvark")});
}

// A value matches an entry when it equals the entry's stored value. It also matches when it is a
// full path that names the same program found on the PATH, or when it is the quoted command line
// of a plain entry. Other arguments, another program, an unclosed quote or an empty string match
// nothing.
void TestBrowsers::find_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("id"); // empty for none
    QTest::newRow("as stored") << "hopmark-fake-browser"
                               << "aardvark.desktop";
    QTest::newRow("the path of a name on the PATH") << "<bin>/hopmark-fake-browser"
                                                    << "aardvark.desktop";
    QTest::newRow("command line of a plain entry") << "\"hopmark-fake-browser\" %u"
                                                   << "aardvark.desktop";
    QTest::newRow("blanks") << "/opt/My Browser/browser"
                            << "mine.desktop";
    QTest::newRow("arguments")
        << R"("hopmark-fake-browser" "--new-window" "--class=Zebra \"Web\"" %u "--profile=100%%")"
        << "zebra.desktop";
    QTest::newRow("other arguments") << R"("hopmark-fake-browser" "--new-window")"
                                     << "";
    QTest::newRow("another program") << "/opt/other/browser"
                                     << "";
    QTest::newRow("not well formed") << "\"hopmark-fake-browser"
                                     << "";
    QTest::newRow("empty") << ""
                           << "";
}

// QString::replace changes value in place, putting the test's bin folder where <bin> stands. find
// returns an index, or a negative number for no match, which is mapped to an empty id here.
void TestBrowsers::find()
{
    QFETCH(QString, value);
    QFETCH(QString, id);
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const QList<Browsers::Choice> choices = Browsers::installed();
    const qsizetype found = Browsers::find(choices, value.replace(QLatin1String("<bin>"), env.root() + "/bin"));
    QCOMPARE(found < 0 ? QString() : choices.at(found).id, id);
}

// A name found on the PATH resolves to its full path, while a path is kept exactly as given,
// blanks included. The error rows expect each distinct failure to give its own number.
void TestBrowsers::programValue_data()
{
    QTest::addColumn<QString>("program"); // <root> for the test's folder
    QTest::addColumn<QString>("value");   // or "Error N"
    QTest::newRow("path") << "<root>/bin/hopmark-fake-browser"
                          << "<root>/bin/hopmark-fake-browser";
    QTest::newRow("name on the PATH") << "hopmark-fake-browser"
                                      << "<root>/bin/hopmark-fake-browser";
    QTest::newRow("blanks") << "<root>/my programs/the browser"
                            << "<root>/my programs/the browser";
    QTest::newRow("missing") << "<root>/bin/no-such-browser"
                             << "Error 53";
    QTest::newRow("name not on the PATH") << "no-such-browser-anywhere"
                                          << "Error 53";
    QTest::newRow("empty") << ""
                           << "Error 53";
    QTest::newRow("folder") << "<root>/bin"
                            << "Error 75";
    QTest::newRow("pipe") << "<root>/fifo"
                          << "Error 75";
    QTest::newRow("not runnable") << "<root>/readme"
                                  << "Error 70";
}

// Sets up a runnable program whose path has blanks, a plain text file and a pipe. errorOf runs the
// call and returns a nonzero number only if the call raised an error, so the comparison uses
// either "Error N" or the value returned.
void TestBrowsers::programValue()
{
    QFETCH(QString, program);
    QFETCH(QString, value);
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const FakeBrowser blanks(env.root() + QStringLiteral("/my programs/the browser"));
    putFile(env.root() + QStringLiteral("/readme"), "text");
    QCOMPARE(mkfifo(QFile::encodeName(env.root() + QStringLiteral("/fifo")).constData(), 0600), 0);
    program.replace(QLatin1String("<root>"), env.root());
    value.replace(QLatin1String("<root>"), env.root());
    QString got;
    const qint32 number = errorOf([&] { got = Browsers::programValue(program); });
    QCOMPARE(number ? QStringLiteral("Error %1").arg(number) : got, value);
}

// valueFor accepts an entry's id, or a program name, which resolves to its path in the test's bin
// folder. An id that is not among the choices raises FileNotFound. Its description names that id
// and lists the offered ids, comma-separated and in list order.
void TestBrowsers::valueFor()
{
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const QList<Browsers::Choice> choices = Browsers::installed();
    QCOMPARE(Browsers::valueFor(choices, QStringLiteral("mine.desktop")), QStringLiteral("/opt/My Browser/browser"));
    QCOMPARE(Browsers::valueFor(choices, QStringLiteral("hopmark-fake-browser")),
             env.root() + QStringLiteral("/bin/hopmark-fake-browser"));
    // Left out, so not to be chosen either.
    QString description;
    QCOMPARE(errorOf([&] { Browsers::valueFor(choices, QStringLiteral("hidden.desktop")); }, &description),
             int(Error::FileNotFound));
    QVERIFY2(description.contains(QLatin1String("hidden.desktop")) &&
                 description.contains(QLatin1String("xdg-open, mine.desktop, aardvark.desktop, zebra.desktop")),
             qPrintable(description));
}

// The URL holds a blank, quotes, a semicolon and $(...), all of which a shell would split or
// expand. It must arrive unchanged as a single argument. In the zebra row, %u is replaced in place
// and "100%%" arrives as "100%".
void TestBrowsers::aChosenEntryOpensTheUrlAsOneArgument_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("arguments");
    const QString url = QStringLiteral("http://a.example/x y?q='1'&r=\"2\";$(echo 3)");
    QTest::newRow("URL alone") << "aardvark.desktop" << QStringList{url};
    QTest::newRow("among fixed arguments")
        << "zebra.desktop" << QStringList{"--new-window", "--class=Zebra \"Web\"", url, "--profile=100%"};
}

// The start is awaited with QTRY_VERIFY, which polls until the fake browser reports a start or
// times out. After that, the program path and each argument must match exactly.
void TestBrowsers::aChosenEntryOpensTheUrlAsOneArgument()
{
    QFETCH(QString, id);
    QFETCH(QStringList, arguments);
    TestEnvironment env;
    const InstalledBrowsers installed(env);
    const QString value = Browsers::valueFor(Browsers::installed(), id);
    Launcher::openUrl(value, QStringLiteral("http://a.example/x y?q='1'&r=\"2\";$(echo 3)"));
    QTRY_VERIFY(installed.browser.started());
    QCOMPARE(installed.browser.lastStart().program, installed.browser.path());
    QCOMPARE(installed.browser.lastStart().arguments, arguments);
}

// Runs without a GUI application, since this suite reads files and starts processes but shows no
// window.
QTEST_GUILESS_MAIN(TestBrowsers)
#include "tst_browsers.moc"
