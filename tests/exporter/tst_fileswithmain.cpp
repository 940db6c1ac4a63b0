// SPDX-License-Identifier: MIT
// The file commands and the export window seen from the main window: its place, its list,
// the browser it opens links with.
#include "fakebrowser.h"
#include "programfixture.h"

#include "bookbytes.h"
#include "exporter.h"
#include "main_window.h"
#include "settings.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

class TestFilesWithMain : public QObject {
    Q_OBJECT

private slots:
    void theChosenBrowserOpensTheNextLink();
    void importedTitlesAreListed();
    void afterAFailedImportTheWindowIsBack();
    void bookLocationBringsTheWindowBack_data();
    void bookLocationBringsTheWindowBack();
    void aFailedUnloadStopsTheCommand_data();
    void aFailedUnloadStopsTheCommand();
};

void TestFilesWithMain::theChosenBrowserOpensTheNextLink()
{
    ProgramFixture f;
    f.env.provision(1200, 300, QStringLiteral("/usr/bin/old-browser"));
    f.env.putLinkFile(QStringLiteral("Home"), "\"http://a/b\"\r\n");
    f.program.showMain();
    const QPoint place = f.main()->pos();

    const QString browser = f.browser(QStringLiteral("opt/b/browser"));
    f.seams.answers = {browser};
    f.choose("mnuOptions");
    QVERIFY(f.main());
    QVERIFY(f.main()->isVisible());
    QCOMPARE(f.main()->pos(), place);
    f.doubleClick(QStringLiteral("Home"));

    QVERIFY(f.seams.messages.isEmpty());
    QCOMPARE(f.started.size(), 1);
    QCOMPARE(f.started.first().program, browser);
    QCOMPARE(f.started.first().arguments, QStringList{"http://a/b"});
}

void TestFilesWithMain::importedTitlesAreListed()
{
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile(QStringLiteral("Old"), "\"http://old/\"\r\n");
    f.program.showMain();
    QCOMPARE(f.titles(), QStringList{"Old"});

    f.seams.answers = {f.env.putFile(QStringLiteral("three.hmb"), bookBytes({"Home", "http://a/b", "News", "http://n/",
                                                                             "Mail", "http://m/", "", "", "", ""}))};
    f.choose("mnuImport");

    QVERIFY(f.main() && f.main()->isVisible());
    QCOMPARE(f.titles(), (QStringList{"Home", "Mail", "News", "Old"}));
    // The only box is the book's summary.
    QCOMPARE_BOX(f.seams, MessageBox::Icon::Information, "Book imported",
                 QStringLiteral("3 links added, 0 replaced, 0 unchanged."));
}

void TestFilesWithMain::afterAFailedImportTheWindowIsBack()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();

    f.seams.answers = {f.env.putFile(QStringLiteral("short.hmb"), "\"Home\",\"http://a/b\"\r\n")};
    f.choose("mnuImport");

    QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Exclamation, "Error 62", "Error 62:\n");
    QVERIFY(f.main() && f.main()->isVisible());
    // Its tray icon is put up again once the window is painted, whether or not a tray is there
    // to show it.
    settle();
    QVERIFY(f.main()->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray"))->isVisible());
    QVERIFY(f.endings().isEmpty());
}

void TestFilesWithMain::bookLocationBringsTheWindowBack_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("chosen") << std::optional<QString>("/books/new.hmb");
    QTest::newRow("cancelled") << std::optional<QString>();
    QTest::newRow("empty") << std::optional<QString>("");
}

void TestFilesWithMain::bookLocationBringsTheWindowBack()
{
    QFETCH(std::optional<QString>, answer);
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    const QPoint place = f.main()->pos();
    Exporter& exporter = f.program.exporter();
    exporter.show();

    f.seams.answers = {answer};
    QTest::mouseClick(exporter.findChild<QPushButton*>(QStringLiteral("btnMore")), Qt::LeftButton);

    QVERIFY(f.main() && f.main()->isVisible());
    QCOMPARE(f.main()->pos(), place);
    QVERIFY(exporter.isVisible());
    // Closing the export window now leaves the main window, so the program goes on.
    QVERIFY(exporter.close());
    settle();
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.main() && f.main()->isVisible());
}

void TestFilesWithMain::aFailedUnloadStopsTheCommand_data()
{
    QTest::addColumn<bool>("import");
    QTest::newRow("import") << true;
    QTest::newRow("book location") << false;
}

void TestFilesWithMain::aFailedUnloadStopsTheCommand()
{
    QFETCH(bool, import);
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();
    Exporter& exporter = f.program.exporter();
    // The settings go away under the running program: the position cannot be stored.
    QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::Settings)));
    f.seams.answers = {
        f.env.putFile(QStringLiteral("one.hmb"), bookBytes({"Home", "http://a/b", "", "", "", "", "", "", "", ""}))};

    if (import)
        f.choose("mnuImport");
    else
        QTest::mouseClick(exporter.findChild<QPushButton*>(QStringLiteral("btnMore")), Qt::LeftButton);

    // The command's own handler reports the failure and asks for no file; showing the main
    // window again then fails at its start-up and ends the program.
    QVERIFY(f.seams.dialogs.isEmpty());
    QVERIFY(!QFile::exists(f.env.linkFolder() + QStringLiteral("Home")));
    QCOMPARE(f.seams.messages.size(), 2);
    QCOMPARE(f.seams.messages.at(0).title, QStringLiteral("Error 440"));
    QCOMPARE(f.seams.messages.at(1).title, QStringLiteral("Hopmark"));
    QCOMPARE(f.endings(), QList<int>{1});
    QVERIFY(!f.main());
}

QTEST_MAIN(TestFilesWithMain)
#include "tst_fileswithmain.moc"
