// SPDX-License-Identifier: MIT
// The pop-up menu: its two variants and the commands of its items.
#include "menus.h"
#include "programfixture.h"

#include "exporter.h"
#include "main_window.h"
#include "newitem.h"
#include "settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>

class TestPopupMenu : public QObject {
    Q_OBJECT

private slots:
    void itemsInOrder();
    void variants_data();
    void variants();
    void popsUpAtThePointerWithoutWaiting();
    void reachingTheMenuLoadsTheWindowHidden();

    void newShowsTheAddLinkWindow();
    void deleteLink_data();
    void deleteLink();
    void deleteFailureEndsTheProgram_data();
    void deleteFailureEndsTheProgram();
    void restore();
    void exitStoresThePositionAndEnds();
    void fileCommands_data();
    void fileCommands();
    void exportShowsTheExportWindow();

    void programStaysAliveWhileTheMenuIsLoaded();
};

void TestPopupMenu::itemsInOrder()
{
    ProgramFixture f;
    f.start();
    NewItem& window = f.program.newItem();
    QMenu* menu = pup(window);
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("pop"));

    QStringList names, captions, keys;
    for (const QAction* action : menu->actions()) {
        names.append(action->objectName());
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        keys.append(action->shortcut().toString(QKeySequence::PortableText));
        QVERIFY(!action->isCheckable());
    }
    // Today's items in their places, then the list's keys, each shown with its key.
    QCOMPARE(names, (QStringList{"mnuNew", "mnuDel", "mnuOptions", "mnuImport", "mnuExport", "mnuExportLinks", "sep",
                                 "mnuOpen", "mnuEdit", "mnuRename", "mnuCopy", "mnuPaste", "mnuUndo", "mnuFind",
                                 "sepKeys", "mnuRestore", "mnuExit"}));
    QCOMPARE(captions, (QStringList{"New...", "Delete...", "&Browser...", "Import Books...", "Export Books...",
                                    "Export All Links...", "-", "Open", "Edit...", "Rename", "Copy URL", "Paste",
                                    "Undo", "Find", "-", "&Restore", "E&xit"}));
    QCOMPARE(keys, (QStringList{"", "", "", "", "", "", "", "Enter", "Shift+F2", "F2", "Ctrl+C", "Ctrl+V", "Ctrl+Z",
                                "Ctrl+F", "", "", ""}));
    QCOMPARE(menu->defaultAction(), nullptr);
}

void TestPopupMenu::variants_data()
{
    QTest::addColumn<QStringList>("order"); // "list" or "tray", popped up one after the other
    QTest::addColumn<QStringList>("shown"); // the items of the last one

    const QStringList list{"New...", "Delete...", "&Browser...", "Import Books...", "Export Books...",
                           "Export All Links...", "-", "Open", "Edit...", "Rename", "Copy URL", "Paste", "Undo",
                           "Find", "-", "E&xit"};
    const QStringList tray{"&Restore", "E&xit"};
    QTest::newRow("list") << QStringList{"list"} << list;
    QTest::newRow("tray") << QStringList{"tray"} << tray;
    QTest::newRow("list, then tray") << QStringList{"list", "tray"} << tray;
    QTest::newRow("tray, then list") << QStringList{"tray", "list"} << list;
}

void TestPopupMenu::variants()
{
    QFETCH(QStringList, order);
    QFETCH(QStringList, shown);
    ProgramFixture f;
    f.start();
    const QPointer<Main> main = f.main();
    NewItem& window = f.program.newItem();
    for (const QString& variant : order) {
        if (variant == QLatin1String("list"))
            window.popUpListMenu(QPoint(100, 80));
        else
            window.popUpTrayMenu(QPoint(100, 80));
        QVERIFY(pup(window)->isVisible());
        pup(window)->hide();
    }
    QCOMPARE(visibleItems(pup(window)), shown);
    // Popping up the menu touches neither window.
    QVERIFY(!window.isVisible());
    settle();
    QVERIFY(main && main->isVisible());
}

void TestPopupMenu::popsUpAtThePointerWithoutWaiting()
{
    ProgramFixture f;
    f.start();
    NewItem& window = f.program.newItem();
    // popUpListMenu returns while the menu is still up: its command runs from the event
    // loop when an item is chosen, not inside the handler that asked for the menu.
    window.popUpListMenu(QPoint(120, 90));
    QVERIFY(pup(window)->isVisible());
    QCOMPARE(pup(window)->pos(), QPoint(120, 90));
}

void TestPopupMenu::reachingTheMenuLoadsTheWindowHidden()
{
    ProgramFixture f;
    f.start();
    QCOMPARE(f.loadedNewItem(), nullptr);
    QCOMPARE(f.program.loadedCount(), 1);
    NewItem& window = f.program.newItem();
    window.popUpListMenu(QPoint(10, 10));
    QCOMPARE(f.loadedNewItem(), &window);
    QCOMPARE(f.program.loadedCount(), 2);
    QVERIFY(!window.isVisible());
    // The same window serves the next right click.
    QCOMPARE(&f.program.newItem(), &window);
}

void TestPopupMenu::newShowsTheAddLinkWindow()
{
    ProgramFixture f;
    f.start();
    NewItem& window = f.program.newItem();
    window.popUpListMenu(QPoint(10, 10));
    const QPointer<Main> main = f.main();
    menuItem(window, "mnuNew")->trigger();
    QVERIFY(window.isVisible());
    settle();
    QVERIFY(main && main->isVisible());
    QVERIFY(f.seams.messages.isEmpty());
}

void TestPopupMenu::deleteLink_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<bool>("vanished"); // the selected link's file removed by another program
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("refreshed");
    QTest::addColumn<QString>("selectedAfter"); // the next link, or the one before at the end

    QTest::newRow("nothing selected") << QString() << false << QStringList{"Home", "Work"}
                                      << QStringList{"Home", "Work"} << false << QString();
    QTest::newRow("selected link") << QStringLiteral("Home") << false << QStringList{"Home", "Work"}
                                   << QStringList{"Work"} << true << QStringLiteral("Work");
    QTest::newRow("selected last link") << QStringLiteral("Work") << false << QStringList{"Home", "Work"}
                                        << QStringList{"Home"} << true << QStringLiteral("Home");
    QTest::newRow("only link") << QStringLiteral("Home") << false << QStringList{"Home"} << QStringList() << true
                               << QString();
    QTest::newRow("title with blanks and dots")
        << QStringLiteral("My news. v2") << false << QStringList{"My news. v2", "Work"} << QStringList{"Work"} << true
        << QStringLiteral("Work");
    // Reported, and the list is read again so that it shows the folder as it now is.
    QTest::newRow("file gone") << QStringLiteral("Gone") << true << QStringList{"Gone", "Work"} << QStringList{"Work"}
                               << true << QStringLiteral("Work");
}

void TestPopupMenu::deleteLink()
{
    QFETCH(QString, selection);
    QFETCH(bool, vanished);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, refreshed);
    QFETCH(QString, selectedAfter);
    ProgramFixture f;
    f.env.provision();
    for (const QString& name : before)
        f.env.putLinkFile(name, "\"http://a/b\"\r\n");
    f.program.showMain();
    if (!selection.isEmpty())
        f.select(selection);
    if (vanished)
        QVERIFY(QFile::remove(f.env.linkFolder() + selection));
    // On the screen, with its tray icon up.
    settle();
    const QPointer<Main> main = f.main();
    const QPointer<QSystemTrayIcon> icon = main->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray"));
    QVERIFY(icon);

    f.rightClick(before.first());
    menuItem(f.program.newItem(), "mnuDel")->trigger();
    settle();

    QCOMPARE(f.env.links(), after);
    if (vanished)
        QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Exclamation, "Error 53", "Error 53:\n");
    else
        QVERIFY(f.seams.messages.isEmpty());
    // Refreshed: a new main window lists the folder as it is now, with the next link
    // selected, and has taken over the tray icon, which stayed up.
    QCOMPARE(main.isNull(), refreshed);
    QVERIFY(f.main() && f.main()->isVisible());
    QCOMPARE(f.main()->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray")), icon.data());
    QVERIFY(icon->isVisible());
    QCOMPARE(f.titles(), after);
    QCOMPARE(f.selectedTitle(), selectedAfter);
    // A deleted link waits in the trash (the test's own, under its XDG_DATA_HOME) to be put back.
    const QString trashed = f.env.dataHome() + QStringLiteral("/Trash/files/") + selection;
    QCOMPARE(QFile::exists(trashed), !selection.isEmpty() && !vanished);
    if (QFile::exists(trashed))
        QCOMPARE(TestEnvironment::readAll(trashed), QByteArray("\"http://a/b\"\r\n"));
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.loadedNewItem());
}

void TestPopupMenu::deleteFailureEndsTheProgram_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no Windows setup key") << QStringLiteral("key");
    QTest::newRow("link folder gone") << QStringLiteral("folder");
}

void TestPopupMenu::deleteFailureEndsTheProgram()
{
    QFETCH(QString, failure);
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile(QStringLiteral("Home"), "\"http://a/b\"\r\n");
    f.program.showMain();
    f.select(QStringLiteral("Home"));
    const QPointer<Main> main = f.main();
    if (failure == QLatin1String("key"))
        QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::WindowsSetup)));
    else
        QVERIFY(QDir(f.env.linkFolder()).removeRecursively());

    NewItem& window = f.program.newItem();
    menuItem(window, "mnuDel")->trigger();

    // Not a vanished link: nothing to pass over. The program stops with the top-level report.
    QCOMPARE(f.endings(), QList<int>{1});
    QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Critical, "Hopmark", "Hopmark has to stop.\nError ");
    settle();
    QCOMPARE(f.main(), main.data());
}

void TestPopupMenu::restore()
{
    ProgramFixture f;
    f.start();
    Main* main = f.main();
    f.program.hideMain();
    NewItem& window = f.program.newItem();
    window.popUpTrayMenu(QPoint(10, 10));
    menuItem(window, "mnuRestore")->trigger();
    // The same window comes back.
    QCOMPARE(f.main(), main);
    QVERIFY(main->isVisible());
}

void TestPopupMenu::exitStoresThePositionAndEnds()
{
    ProgramFixture f;
    f.start();
    f.main()->move(61, 7);
    NewItem& window = f.program.newItem();
    window.popUpTrayMenu(QPoint(10, 10));
    menuItem(window, "mnuExit")->trigger();
    QCOMPARE(f.endings(), QList<int>{0});
    QCOMPARE(f.storedFloat("PositionX"), 915.f);
    QCOMPARE(f.storedFloat("PositionY"), 105.f);
}

void TestPopupMenu::fileCommands_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::newRow("browser") << QByteArray("mnuOptions");
    QTest::newRow("import") << QByteArray("mnuImport");
}

void TestPopupMenu::fileCommands()
{
    QFETCH(QByteArray, item);
    ProgramFixture f;
    f.start();
    const QPointer<Main> main = f.main();
    NewItem& window = f.program.newItem();
    window.popUpListMenu(QPoint(10, 10));
    menuItem(window, item.constData())->trigger();
    settle();
    // The command ran: it asked for a file (cancelled here), with the main window unloaded
    // for the dialog and loaded again afterwards.
    QCOMPARE(f.seams.dialogs.size(), 1);
    QVERIFY(main.isNull());
    QVERIFY(f.main() && f.main()->isVisible());
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.endings().isEmpty());
}

void TestPopupMenu::exportShowsTheExportWindow()
{
    ProgramFixture f;
    f.start();
    const QPointer<Main> main = f.main();
    NewItem& window = f.program.newItem();
    window.popUpListMenu(QPoint(10, 10));
    menuItem(window, "mnuExport")->trigger();
    QVERIFY(f.loadedExporter());
    QVERIFY(f.loadedExporter()->isVisible());
    QVERIFY(!window.isVisible());
    settle();
    QVERIFY(main && main->isVisible());
}

void TestPopupMenu::programStaysAliveWhileTheMenuIsLoaded()
{
    ProgramFixture f;
    f.start();
    QPointer<NewItem> window = &f.program.newItem();
    window->popUpListMenu(QPoint(10, 10));
    pup(*window)->hide();

    // The main window is unloaded (as a file command unloads it for its dialog): the hidden
    // add-link window still holds the menu and keeps the program running.
    f.program.unloadMain();
    settle();
    QVERIFY(f.endings().isEmpty());
    QCOMPARE(f.program.loadedCount(), 1);

    // Its unload leaves no window loaded: now the program ends.
    f.program.unloadNewItem();
    settle();
    QVERIFY(!window);
    QCOMPARE(f.endings(), QList<int>{0});
}

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"
