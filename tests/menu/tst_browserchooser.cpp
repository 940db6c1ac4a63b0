// SPDX-License-Identifier: MIT
// Browser... in the list's menu: the window of the browsers installed, what OK stores, and
// the link a double click then opens with it.
#include "installedbrowsers.h"
#include "programfixture.h"

#include "main_window.h"

#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QTest>

namespace {

// This caption is always the last row, after the installed browsers.
const QString other = QStringLiteral("Other program...");
// The URL holds blanks, quotes, $(...), ';' and '|', all of which must reach the browser
// unchanged.
const QString url = QStringLiteral("http://a.example/x y?q='1'&r=$(echo 2);|3");
const QString zebra =
    QStringLiteral(R"("hopmark-fake-browser" "--new-window" "--class=Zebra \"Web\"" %u "--profile=100%%")");

/// One test's program with the fixture's browsers installed and the main window shown.
struct World {
    ProgramFixture f;
    // Declared after f, so it is built from an environment that already exists.
    InstalledBrowsers installed{f.env};

    World()
    {
        f.start();
        f.env.putLinkFile(QStringLiteral("Link"), "\"" + url.toUtf8() + "\"\r\n");
    }
    /// Chooses Browser... in the list's menu, and checks the frame that file dialogs share:
    /// the main window unloaded meanwhile, shown again afterwards.
    void chooseBrowser()
    {
        // A QPointer turns null when the window is destroyed. After settle runs the deferred
        // delete, that shows the window was unloaded.
        const QPointer<Main> before = f.main();
        f.choose("mnuOptions");
        settle();
        QVERIFY(before.isNull());
        QVERIFY(f.main() && f.main()->isVisible());
        QVERIFY(f.endings().isEmpty());
    }
};

} // namespace

class TestBrowserChooser : public QObject {
    Q_OBJECT

private slots:
    void listsTheInstalledBrowsers_data();
    void listsTheInstalledBrowsers();
    void okStoresTheChoiceThatOpensLinks_data();
    void okStoresTheChoiceThatOpensLinks();
    void enterChooses();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void otherProgramStoresTheProgramChosen();
    void otherProgramRefusesWhatIsNoProgram();
    void otherProgramCancelledLeavesTheWindow();
};

void TestBrowserChooser::listsTheInstalledBrowsers_data()
{
    QTest::addColumn<QString>("browser"); // <bin> for the folder on the PATH
    QTest::addColumn<QString>("shownAs"); // an extra row before Other program... when it is no choice
    QTest::addColumn<QString>("selected");
    QTest::newRow("an entry") << "hopmark-fake-browser"
                              << ""
                              << "Aardvark Browser";
    QTest::newRow("an entry, as a path") << "<bin>/hopmark-fake-browser"
                                         << ""
                                         << "Aardvark Browser";
    QTest::newRow("arguments") << zebra << ""
                               << "Zebra";
    QTest::newRow("blanks") << "/opt/My Browser/browser"
                            << ""
                            << "My Own Browser";
    // A stored value matching no entry is shown as it is, as its own row before Other program...,
    // and is selected.
    QTest::newRow("no choice's") << "/usr/bin/old-browser"
                                 << "/usr/bin/old-browser"
                                 << "/usr/bin/old-browser";
    // A control character in that row is shown as the two characters "\n".
    QTest::newRow("no choice's, control character") << "/opt/b\nrowser"
                                                    << "/opt/b\\nrowser"
                                                    << "/opt/b\\nrowser";
    QTest::newRow("none chosen") << ""
                                 << ""
                                 << "";
}

void TestBrowserChooser::listsTheInstalledBrowsers()
{
    QFETCH(QString, browser);
    QFETCH(QString, shownAs);
    QFETCH(QString, selected);
    World w;
    // "<bin>" becomes the fixture's bin folder, so the path form names the same program as the
    // bare entry.
    browser.replace(QLatin1String("<bin>"), w.f.env.root() + QStringLiteral("/bin"));
    Stored::setBrowser(browser);
    w.f.seams.chooserAnswers = {[](QDialog& window) { Seams::clickButton(window, "CanBTN"); }};
    w.chooseBrowser();

    QCOMPARE(w.f.seams.choosers.size(), 1);
    QStringList rows = InstalledBrowsers::names();
    // Expected rows are the installed names, then the extra row if there is one, then Other
    // program....
    if (!shownAs.isEmpty())
        rows << shownAs;
    QCOMPARE(w.f.seams.choosers.first().rows, rows << other);
    QCOMPARE(w.f.seams.choosers.first().selected, selected);
    QCOMPARE(Stored::browser(), browser);
    QVERIFY(w.f.seams.messages.isEmpty());
}

void TestBrowserChooser::okStoresTheChoiceThatOpensLinks_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("URL alone") << "Aardvark Browser"
                               << "hopmark-fake-browser" << QStringList{url};
    QTest::newRow("among fixed arguments")
        << "Zebra" << zebra << QStringList{"--new-window", "--class=Zebra \"Web\"", url, "--profile=100%"};
}

void TestBrowserChooser::okStoresTheChoiceThatOpensLinks()
{
    QFETCH(QString, row);
    QFETCH(QString, value);
    QFETCH(QStringList, arguments);
    World w;
    w.f.seams.chooserAnswers = {[row](QDialog& window) { Seams::clickRow(window, row); }};
    w.chooseBrowser();
    QCOMPARE(Stored::browser(), value);

    w.f.doubleClick(QStringLiteral("Link"));
    QTRY_VERIFY(w.installed.browser.started());
    QCOMPARE(w.installed.browser.lastStart().arguments, arguments);
    QVERIFY(w.f.seams.messages.isEmpty());
}

void TestBrowserChooser::enterChooses()
{
    World w;
    w.f.seams.chooserAnswers = {[](QDialog& window) {
        // Up from the third row, then Enter.
        auto* choices = window.findChild<QListWidget*>(QStringLiteral("Choices"));
        choices->setFocus();
        choices->setCurrentRow(2);
        QTest::keyClick(choices, Qt::Key_Up);
        QTest::keyClick(choices, Qt::Key_Return);
    }};
    w.chooseBrowser();
    QCOMPARE(Stored::browser(), QStringLiteral("/opt/My Browser/browser"));
}

void TestBrowserChooser::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestBrowserChooser::cancelChangesNothing()
{
    QFETCH(bool, closeBox);
    World w;
    // The whole settings file is compared byte for byte, so a Cancel must not rewrite it even with
    // the same values.
    const QByteArray before = TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings));
    w.f.seams.chooserAnswers = {[closeBox](QDialog& window) {
        // Zebra is only selected, then dismissed, so a selection alone must not be stored.
        Seams::clickRow(window, QStringLiteral("Zebra"), false);
        if (closeBox)
            window.close();
        else
            Seams::clickButton(window, "CanBTN");
    }};
    w.chooseBrowser();
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)), before);
    QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/old-browser"));
}

void TestBrowserChooser::otherProgramStoresTheProgramChosen()
{
    World w;
    const FakeBrowser chosen(w.f.env.root() + QStringLiteral("/my programs/the browser"));
    w.f.seams.chooserAnswers = {[](QDialog& window) { Seams::clickRow(window, other, false); }};
    // This is the answer the file dialog gives when Other program... opens it.
    w.f.seams.answers = {chosen.path()};
    w.chooseBrowser();

    QCOMPARE(w.f.seams.dialogs.size(), 1);
    QCOMPARE(w.f.seams.dialogs.first().title, QStringLiteral("Choose Browser"));
    // The file dialog is asked to offer executables only.
    QVERIFY(w.f.seams.dialogs.first().executablesOnly);
    QCOMPARE(Stored::browser(), chosen.path());
    QVERIFY(w.f.seams.messages.isEmpty());

    // Shown as it is the next time, and selected.
    w.f.seams.chooserAnswers = {[](QDialog& window) { Seams::clickButton(window, "CanBTN"); }};
    w.chooseBrowser();
    QCOMPARE(w.f.seams.choosers.last().selected, chosen.path());
}

void TestBrowserChooser::otherProgramRefusesWhatIsNoProgram()
{
    World w;
    // The file is plain text with no execute bit. It is refused with error 70, and the stored
    // browser stays as it was.
    const QString text = w.f.env.putFile(QStringLiteral("readme"), "no program");
    w.f.seams.chooserAnswers = {[](QDialog& window) { Seams::clickRow(window, other, false); }};
    w.f.seams.answers = {text};
    w.chooseBrowser();

    QCOMPARE_BOX(w.f.seams, MessageBox::Icon::Exclamation, QStringLiteral("Error 70"),
                 "Error 70:\nPermission denied: " + text + " is not a program");
    QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/old-browser"));
}

void TestBrowserChooser::otherProgramCancelledLeavesTheWindow()
{
    World w;
    w.f.seams.chooserAnswers = {[](QDialog& window) {
        Seams::clickRow(window, other, false);
        // Back in the window, which goes on: a row of it and OK.
        if (window.isVisible())
            Seams::clickRow(window, QStringLiteral("Zebra"));
    }};
    w.f.seams.answers = {std::nullopt};
    w.chooseBrowser();
    QCOMPARE(w.f.seams.dialogs.size(), 1);
    QCOMPARE(Stored::browser(), zebra);
}

QTEST_MAIN(TestBrowserChooser)
#include "tst_browserchooser.moc"
