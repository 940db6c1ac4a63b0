// SPDX-License-Identifier: MIT
// Opening a link: what is started, and which failures are passed over or reported.
#include "fakebrowser.h"
#include "programfixture.h"

#include "error.h"
#include "main_window.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTest>

#include <unistd.h>

namespace {

/// Our child processes, read from /proc: one that has ended is gone once it is reaped.
QStringList ourChildren()
{
    // The process list is taken fresh on each call, so QTRY_VERIFY can poll it until a child that
    // has ended has also been reaped.
    QStringList children;
    const QByteArray self = QByteArray::number(getpid());
    // This lists every folder in /proc, not only process ids. A folder whose stat data is short or
    // names another parent is passed over.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = TestEnvironment::readAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // The second field of stat, the command name, is in parentheses and may hold blanks or
        // ')', so the split starts after the last ')'. For "1234 (fake browser) S 1000 ..." it
        // yields ["S", "1000", ...], and at(1) is the parent id.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // The size check keeps at(1) in range when a stat read comes back empty or cut short.
        if (fields.size() > 1 && fields.at(1) == self)
            children << pid;
    }
    return children;
}

} // namespace

class TestOpenLink : public QObject {
    Q_OBJECT

private slots:
    void theBrowserGetsTheUrlAsItsOneArgument_data();
    void theBrowserGetsTheUrlAsItsOneArgument();
    void enterOpensTheSelectedLink();
    void theSettingsAndTheLinkAreReadAfresh();
    void aVanishedLinkIsPassedOverAndItsTitleGoes();
    void aMissingBrowserIsReported_data();
    void aMissingBrowserIsReported();
    void reportedFailures_data();
    void reportedFailures();
    void aRealBrowserProgramReceivesExactlyTheUrl();
    void aProgramThatCannotStartIsReported();
    void aBrowserThatFailsAtOnceIsReported_data();
    void aBrowserThatFailsAtOnceIsReported();
};

void TestOpenLink::theBrowserGetsTheUrlAsItsOneArgument_data()
{
    QTest::addColumn<QString>("browser"); // where the fake browser is, below the test's root
    // These are the raw bytes of the link file: a URL, quoted or not, ending in CRLF.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "usr/bin/browser" << QByteArray("\"http://a/b\"\r\n") << "http://a/b";
    QTest::newRow("browser path with blanks")
        << "opt/My Browser/bin/the browser" << QByteArray("\"http://a/b\"\r\n") << "http://a/b";
    QTest::newRow("bare program name") << "firefox" << QByteArray("\"http://a/b\"\r\n") << "http://a/b";
    // Blanks, quotes, $(...), backticks and ';' all reach the browser as one unchanged argument.
    // No shell splits or expands them.
    QTest::newRow("URL with blanks and quotes")
        << "usr/bin/browser" << QByteArray("\"http://a/b c 'd' $(x) `y` ; z\"\r\n") << "http://a/b c 'd' $(x) `y` ; z";
    // The comma stays inside the single argument rather than splitting the URL in two.
    QTest::newRow("URL with a comma") << "usr/bin/browser" << QByteArray("\"http://a/b,c\"\r\n") << "http://a/b,c";
    // A hand-written URL without quotes has its surrounding blanks trimmed away.
    QTest::newRow("unquoted, put in by hand") << "usr/bin/browser" << QByteArray("  http://a/b  \r\n") << "http://a/b";
}

void TestOpenLink::theBrowserGetsTheUrlAsItsOneArgument()
{
    QFETCH(QString, browser);
    QFETCH(QByteArray, file);
    QFETCH(QString, url);
    ProgramFixture f;
    const QString program = f.browser(browser);
    // A bare name is stored bare, and found on the PATH.
    f.env.provision(1200, 300, browser.contains(u'/') ? program : browser);
    f.env.putLinkFile("Link", file);
    f.program.showMain();

    f.doubleClick("Link");

    // Success shows no message, makes exactly one start, and leaves the main window visible.
    QVERIFY(f.seams.messages.isEmpty());
    QCOMPARE(f.started.size(), 1);
    QCOMPARE(f.started.first().program, program);
    QCOMPARE(f.started.first().arguments, QStringList{url});
    QVERIFY(f.main()->isVisible());
}

void TestOpenLink::enterOpensTheSelectedLink()
{
    ProgramFixture f;
    f.env.provision(1200, 300, f.browser());
    f.env.putLinkFile("One", "\"http://one/\"\r\n");
    f.env.putLinkFile("Two", "\"http://two/\"\r\n");
    f.program.showMain();
    f.select("Two");

    // Return and keypad Enter each open the link. The selection is still on "Two" after the first
    // key, so both starts get its URL.
    QTest::keyClick(f.list(), Qt::Key_Return);
    QTest::keyClick(f.list(), Qt::Key_Enter, Qt::KeypadModifier);

    QCOMPARE(f.started.size(), 2);
    QCOMPARE(f.started.at(0).arguments, QStringList{"http://two/"});
    QCOMPARE(f.started.at(1).arguments, QStringList{"http://two/"});
}

void TestOpenLink::theSettingsAndTheLinkAreReadAfresh()
{
    ProgramFixture f;
    // The first browser is used for the first open only.
    f.env.provision(1200, 300, f.browser("usr/bin/first"));
    f.env.putLinkFile("Link", "\"http://old/\"\r\n");
    f.program.showMain();
    f.doubleClick("Link");

    const QString second = f.browser("usr/bin/second");
    f.setStored("Browser", second);
    f.env.putLinkFile("Link", "\"http://new/\"\r\n");
    f.doubleClick("Link");

    QCOMPARE(f.started.size(), 2);
    QCOMPARE(f.started.at(1).program, second);
    QCOMPARE(f.started.at(1).arguments, QStringList{"http://new/"});
}

void TestOpenLink::aVanishedLinkIsPassedOverAndItsTitleGoes()
{
    ProgramFixture f;
    f.env.provision(1200, 300, f.browser());
    f.env.putLinkFile("Link", "\"http://a/b\"\r\n");
    f.env.putLinkFile("Other", "\"http://c/\"\r\n");
    f.program.showMain();
    // The file goes after the list is built, so the title is still listed when it is clicked.
    QVERIFY(QFile::remove(f.env.linkFolder() + "Link"));

    f.doubleClick("Link");

    // A vanished link starts nothing, reports nothing and leaves the program running. Only its
    // title leaves the list.
    QVERIFY(f.started.isEmpty());
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.main()->isVisible());
    QCOMPARE(f.titles(), QStringList{"Other"});
}

void TestOpenLink::aMissingBrowserIsReported_data()
{
    QTest::addColumn<QString>("browser");
    // The three rows cover a missing path, a bare name not on the PATH, and a missing folder whose
    // path has blanks. All three give the same report.
    QTest::newRow("path missing") << "/nonexistent/folder/browser";
    QTest::newRow("name not on the PATH") << "no-such-browser-at-all";
    QTest::newRow("folder missing, with blanks") << "/no such/folder/my browser";
}

void TestOpenLink::aMissingBrowserIsReported()
{
    QFETCH(QString, browser);
    ProgramFixture f;
    f.env.provision(1200, 300, browser);
    f.env.putLinkFile("Link", "\"http://a/b\"\r\n");
    f.program.showMain();

    f.doubleClick("Link");

    // The message quotes the stored value exactly as written, whether it is a path or a bare name.
    QCOMPARE_BOX(f.seams, MessageBox::Icon::Exclamation, QStringLiteral("Error 53"),
                 "Error 53:\nFile not found: " + browser +
                     "\nChoose a browser with Browser... in the list's menu or with hopmark-links browser.");
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.main()->isVisible());
    // Unlike a vanished link, a missing browser keeps the link's title in the list.
    QCOMPARE(f.titles(), QStringList{"Link"});
}

void TestOpenLink::reportedFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("number");
    // An empty link file runs out of input before any URL is found.
    QTest::newRow("empty link file") << "empty" << int(Error::InputPastEnd);
    // A URL that begins with "--" is refused, so a browser never reads it as an option.
    QTest::newRow("URL taken for an option") << "option" << int(Error::InvalidArgument);
    // A null stored value (this row) and an empty string (next row) give the same error.
    QTest::newRow("no Browser value") << "no browser" << int(Error::ValueNotFound);
    QTest::newRow("empty Browser value") << "empty browser" << int(Error::ValueNotFound);
    QTest::newRow("nothing selected") << "nothing selected" << int(Error::BadFileName);
}

void TestOpenLink::reportedFailures()
{
    QFETCH(QString, failure);
    QFETCH(int, number);
    ProgramFixture f;
    f.env.provision(1200, 300, f.browser());
    // Only the "empty" case writes an empty link file. Every other case gets a valid URL.
    f.env.putLinkFile("Link", failure == "empty" ? QByteArray() : QByteArray("\"http://a/\"\r\n"));
    // This link exists in every case but is clicked only in the "option" case.
    f.env.putLinkFile("Option", "\"--remote-debugging-port=9222\"\r\n");
    if (failure == "no browser")
        f.setStored("Browser", {});
    if (failure == "empty browser")
        f.setStored("Browser", "");
    f.program.showMain();

    if (failure == "nothing selected") {
        // Focus is given without choosing a row, so Return arrives with no selected title.
        f.list()->setFocus();
        QTest::keyClick(f.list(), Qt::Key_Return);
    } else {
        f.doubleClick(failure == "option" ? "Option" : "Link");
    }

    // Every failure here starts nothing. Only the title and the first line of the message are
    // compared, because the rest differs from case to case.
    QVERIFY(f.started.isEmpty());
    QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Exclamation, QStringLiteral("Error %1").arg(number),
                       QStringLiteral("Error %1:\n").arg(number));
    // The refused URL is named in the message so the user can see which argument was rejected.
    if (failure == "option")
        QVERIFY2(f.seams.onlyBox().contains("--remote-debugging-port=9222"), qPrintable(f.seams.onlyBox()));
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.main()->isVisible());
}

void TestOpenLink::aRealBrowserProgramReceivesExactlyTheUrl()
{
    ProgramFixture f;
    // A real executable in a folder with a blank must be started by its path, with no shell in
    // between.
    const FakeBrowser browser(f.env.root() + "/my programs/fake browser");
    f.env.provision(1200, 300, browser.path());
    // The received argument is the URL without its quotes, keeping its blank, its single quotes
    // and '&'.
    f.env.putLinkFile("Link", "\"http://a/b c?d='e'&f=\"\"\r\n");
    f.env.putLinkFile("Other", "\"http://x/;$(touch pwned)\"\r\n");
    f.program.showMain();

    f.doubleClick("Link");
    // The program runs on its own, so the start is polled for rather than checked at once.
    QTRY_VERIFY(browser.started());
    QCOMPARE(browser.lastStart().arguments, QStringList{"http://a/b c?d='e'&f="});
    browser.forget();

    f.doubleClick("Other");
    QTRY_VERIFY(browser.started());
    QCOMPARE(browser.lastStart().arguments, QStringList{"http://x/;$(touch pwned)"});
    // No "pwned" file in the test root or the working folder shows the $(...) in the URL never ran
    // as a command.
    QVERIFY(!QFile::exists(f.env.root() + "/pwned"));
    QVERIFY(!QFile::exists(QDir::currentPath() + "/pwned"));
    QVERIFY(f.seams.messages.isEmpty());
}

void TestOpenLink::aProgramThatCannotStartIsReported()
{
    ProgramFixture f;
    // There, but not a program one may run.
    const QString browser = f.env.putFile("not a program", "just text\n");
    // With no execute bit the file exists, so the failure is not error 53 for a missing file. It
    // is reported as a program that could not start, naming the path.
    QVERIFY(QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    f.env.provision(1200, 300, browser);
    f.env.putLinkFile("Link", "\"http://a/\"\r\n");
    f.program.showMain();

    f.doubleClick("Link");

    const QString number = QString::number(Error::ProgramNotStarted);
    QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Exclamation, "Error " + number, "Error " + number + ":\n");
    QVERIFY2(f.seams.onlyBox().contains(browser), qPrintable(f.seams.onlyBox()));
}

void TestOpenLink::aBrowserThatFailsAtOnceIsReported_data()
{
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<bool>("reported");
    // Exit statuses 3 and 4 are reported. Status 0 is not.
    QTest::newRow("no browser set up (xdg-open)") << 3 << true;
    QTest::newRow("the action failed (xdg-open)") << 4 << true;
    QTest::newRow("ends well") << 0 << false;
}

void TestOpenLink::aBrowserThatFailsAtOnceIsReported()
{
    QFETCH(int, exitStatus);
    QFETCH(bool, reported);
    ProgramFixture f;
    // The fake program is named xdg-open and ends at once with the row's exit status.
    const FakeBrowser fake(f.env.root() + "/xdg-open", exitStatus);
    const QString browser = fake.path();
    f.env.provision(1200, 300, browser);
    f.env.putLinkFile("Link", "\"http://a/\"\r\n");
    f.program.showMain();

    f.doubleClick("Link");

    QTRY_VERIFY(fake.started());
    QCOMPARE(fake.lastStart().arguments, QStringList{"http://a/"});
    if (!reported) {
        // Reaped, and its verdict given: nothing to show.
        QTRY_VERIFY(ourChildren().isEmpty());
        settle();
        QVERIFY(f.seams.messages.isEmpty());
        return;
    }
    // The report comes only once the process has ended, hence the polling.
    QTRY_COMPARE(f.seams.messages.size(), 1);
    // The message names the program's path and its status. For the row with 4 it reads "ended with
    // status 4".
    QCOMPARE_BOX(f.seams, MessageBox::Icon::Exclamation, QStringLiteral("Error 443"),
                 QStringLiteral("Error 443:\nProgram failed: %1 ended with status %2\n"
                                "Choose a browser with Browser... in the list's menu or with hopmark-links browser, "
                                "or set a default web browser in your desktop's settings.")
                     .arg(browser)
                     .arg(exitStatus));
    // A failed browser is reported without ending the program or hiding the main window.
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.main()->isVisible());
}

QTEST_MAIN(TestOpenLink)
#include "tst_openlink.moc"
