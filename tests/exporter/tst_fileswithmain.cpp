// SPDX-License-Identifier: MIT
// The file commands and the export window together with the real main window.
#include "shellfixture.h"

#include "bookbytes.h"
#include "exporter.h"
#include "main.h"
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
    ShellFixture f;
    f.env.provision(1200, 300, QStringLiteral("/usr/bin/old-browser"));
    f.env.putLinkFile(QStringLiteral("Home"), "\"http://a/b\"\r\n");
    f.host.show();
    const QPoint place = f.window()->pos();

    f.seams.answers = {QStringLiteral("/opt/b/browser")};
    Forms::exporter().browserCommand();
    QVERIFY(f.window());
    QVERIFY(f.window()->isVisible());
    QCOMPARE(f.window()->pos(), place);
    f.doubleClick(QStringLiteral("Home"));

    QCOMPARE(f.messageTexts(), QStringList());
    QCOMPARE(f.started.size(), 1);
    QCOMPARE(f.started.first().program, QStringLiteral("/opt/b/browser"));
    QCOMPARE(f.started.first().arguments, QStringList{"http://a/b"});
}

void TestFilesWithMain::importedTitlesAreListed()
{
    ShellFixture f;
    f.env.provision();
    f.env.putLinkFile(QStringLiteral("Old"), "\"http://old/\"\r\n");
    f.host.show();
    QCOMPARE(f.titles(), QStringList{"Old"});

    f.seams.answers = {f.env.putFile(QStringLiteral("three.hmb"), bookBytes({"Home", "http://a/b", "News", "http://n/",
                                                                             "Mail", "http://m/", "", "", "", ""}))};
    Forms::exporter().importCommand();

    QVERIFY(f.window() && f.window()->isVisible());
    QCOMPARE(f.titles(), (QStringList{"Home", "Mail", "News", "Old"}));
    QCOMPARE(f.messageTexts(), QStringList());
}

void TestFilesWithMain::afterAFailedImportTheWindowIsBack()
{
    ShellFixture f;
    f.env.provision();
    f.host.show();

    f.seams.answers = {f.env.putFile(QStringLiteral("short.hmb"), "\"Home\",\"http://a/b\"\r\n")};
    Forms::exporter().importCommand();

    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.seams.messages.first().title, QStringLiteral("Error 62"));
    QVERIFY(f.window() && f.window()->isVisible());
    // Its tray icon is put up again, whether or not a tray is there to show it.
    QVERIFY(f.window()->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray"))->isVisible());
    settle();
    QVERIFY(f.seams.endings.isEmpty());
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
    ShellFixture f;
    f.env.provision(1200, 300);
    f.host.show();
    const QPoint place = f.window()->pos();
    Exporter& exporter = Forms::exporter();
    exporter.show();

    f.seams.answers = {answer};
    QTest::mouseClick(exporter.findChild<QPushButton*>(QStringLiteral("btnMore")), Qt::LeftButton);

    QVERIFY(f.window() && f.window()->isVisible());
    QCOMPARE(f.window()->pos(), place);
    QVERIFY(exporter.isVisible());
    // Closing the export window now leaves the main window, so the program goes on.
    QVERIFY(exporter.close());
    settle();
    QVERIFY(f.seams.endings.isEmpty());
    QVERIFY(f.window() && f.window()->isVisible());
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
    ShellFixture f;
    f.env.provision();
    f.host.show();
    Exporter& exporter = Forms::exporter();
    // The settings go away under the running program: the position cannot be stored.
    QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::Settings)));
    f.seams.answers = {
        f.env.putFile(QStringLiteral("one.hmb"), bookBytes({"Home", "http://a/b", "", "", "", "", "", "", "", ""}))};

    if (import)
        exporter.importCommand();
    else
        QTest::mouseClick(exporter.findChild<QPushButton*>(QStringLiteral("btnMore")), Qt::LeftButton);

    // The command's own handler reports the failure and asks for no file; showing the main
    // window again then fails at its start-up and ends the program.
    QVERIFY(f.seams.dialogs.isEmpty());
    QVERIFY(!QFile::exists(f.env.linkFolder() + QStringLiteral("Home")));
    QCOMPARE(f.seams.messages.size(), 2);
    QCOMPARE(f.seams.messages.at(0).title, QStringLiteral("Error 440"));
    QCOMPARE(f.seams.messages.at(1).title, QStringLiteral("Hopmark"));
    QCOMPARE(f.seams.endings, QList<int>{1});
    QVERIFY(!f.host.isLoaded());
}

QTEST_MAIN(TestFilesWithMain)
#include "tst_fileswithmain.moc"
