// SPDX-License-Identifier: MIT
// The pop-up menu: its two variants and the commands of its items.
#include "guifixture.h"
#include "menus.h"

#include "exporter.h"
#include "newitem.h"
#include "settings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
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
    GuiFixture f;
    NewItem& window = Forms::newItem();
    QMenu* menu = pup(window);
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("pop"));

    QStringList names, captions;
    for (const QAction* action : menu->actions()) {
        names.append(action->objectName());
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QVERIFY(!action->isCheckable());
        QVERIFY(action->isEnabled());
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(names,
             (QStringList{"mnuNew", "mnuDel", "mnuOptions", "mnuImport", "mnuExport", "sep", "mnuRestore", "mnuExit"}));
    QCOMPARE(captions, (QStringList{"New...", "Delete...", "&Browser...", "Import Books...", "Export Books...", "-",
                                    "&Restore", "E&xit"}));
    QCOMPARE(menu->defaultAction(), nullptr);
}

void TestPopupMenu::variants_data()
{
    QTest::addColumn<QStringList>("order"); // "list" or "tray", popped up one after the other
    QTest::addColumn<QStringList>("shown"); // the items of the last one

    const QStringList list{"New...", "Delete...", "&Browser...", "Import Books...", "Export Books...", "-", "E&xit"};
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
    GuiFixture f;
    NewItem& window = Forms::newItem();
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
    QVERIFY(f.main.calls.isEmpty());
}

void TestPopupMenu::popsUpAtThePointerWithoutWaiting()
{
    GuiFixture f;
    NewItem& window = Forms::newItem();
    // popUpListMenu returns while the menu is still up: its command runs from the event
    // loop when an item is chosen, not inside the handler that asked for the menu.
    window.popUpListMenu(QPoint(120, 90));
    QVERIFY(pup(window)->isVisible());
    QCOMPARE(pup(window)->pos(), QPoint(120, 90));
}

void TestPopupMenu::reachingTheMenuLoadsTheWindowHidden()
{
    GuiFixture f;
    QCOMPARE(Forms::newItemIfLoaded(), nullptr);
    QCOMPARE(Forms::loadedCount(), 1);
    NewItem& window = Forms::newItem();
    window.popUpListMenu(QPoint(10, 10));
    QCOMPARE(Forms::newItemIfLoaded(), &window);
    QCOMPARE(Forms::loadedCount(), 2);
    QVERIFY(!window.isVisible());
    // The same window serves the next right click.
    QCOMPARE(&Forms::newItem(), &window);
}

void TestPopupMenu::newShowsTheAddLinkWindow()
{
    GuiFixture f;
    NewItem& window = Forms::newItem();
    window.popUpListMenu(QPoint(10, 10));
    menuItem(window, "mnuNew")->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(f.main.calls.isEmpty());
    QVERIFY(f.seams.messages.isEmpty());
}

void TestPopupMenu::deleteLink_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("report"); // the general report's title, empty for none

    const QStringList refresh{"unload", "show"};
    QTest::newRow("nothing selected") << QString() << QStringList{"Home", "Work"} << QStringList{"Home", "Work"}
                                      << QStringList() << QString();
    QTest::newRow("selected link") << QStringLiteral("Home") << QStringList{"Home", "Work"} << QStringList{"Work"}
                                   << refresh << QString();
    QTest::newRow("last link") << QStringLiteral("Home") << QStringList{"Home"} << QStringList() << refresh
                               << QString();
    QTest::newRow("title with blanks and dots") << QStringLiteral("My news. v2") << QStringList{"My news. v2", "Work"}
                                                << QStringList{"Work"} << refresh << QString();
    // Another program removed the file after the list was read: reported, and the list is
    // read again so that it shows the folder as it now is.
    QTest::newRow("file gone") << QStringLiteral("Gone") << QStringList{"Work"} << QStringList{"Work"} << refresh
                               << QStringLiteral("Error 53");
}

void TestPopupMenu::deleteLink()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, calls);
    QFETCH(QString, report);
    GuiFixture f;
    for (const QString& name : before)
        f.env.putLinkFile(name, "\"http://a/b\"\r\n");
    f.main.selection = selection;

    NewItem& window = Forms::newItem();
    window.popUpListMenu(QPoint(10, 10));
    menuItem(window, "mnuDel")->trigger();
    settle();

    QCOMPARE(f.env.links(), after);
    QCOMPARE(f.main.calls, calls);
    if (report.isEmpty()) {
        QVERIFY(f.seams.messages.isEmpty());
    } else {
        QCOMPARE(f.seams.messages.size(), 1);
        const MessageBox::Shown& shown = f.seams.messages.first();
        QCOMPARE(shown.icon, MessageBox::Icon::Exclamation);
        QCOMPARE(shown.title, report);
        QVERIFY2(shown.text.startsWith(report + QStringLiteral(":\n")), qPrintable(shown.text));
    }
    // The program goes on, with the main window loaded again.
    QVERIFY(f.seams.endings.isEmpty());
    QVERIFY(f.main.isLoaded());
    QVERIFY(Forms::newItemIfLoaded());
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
    GuiFixture f;
    f.env.putLinkFile(QStringLiteral("Home"), "\"http://a/b\"\r\n");
    f.main.selection = QStringLiteral("Home");
    if (failure == QLatin1String("key"))
        QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::WindowsSetup)));
    else
        QVERIFY(QDir(f.env.linkFolder()).removeRecursively());

    NewItem& window = Forms::newItem();
    menuItem(window, "mnuDel")->trigger();

    // Not a vanished link: nothing to pass over. The program stops with the top-level report.
    QCOMPARE(f.seams.endings, QList<int>{1});
    QCOMPARE(f.seams.messages.size(), 1);
    QVERIFY(f.main.calls.isEmpty());
}

void TestPopupMenu::restore()
{
    GuiFixture f;
    f.main.hide();
    f.main.calls.clear();
    NewItem& window = Forms::newItem();
    window.popUpTrayMenu(QPoint(10, 10));
    menuItem(window, "mnuRestore")->trigger();
    QCOMPARE(f.main.calls, (QStringList{"hide", "show"}));
    QVERIFY(f.main.isVisible());
    QCOMPARE(f.main.loads, 0);
}

void TestPopupMenu::exitStoresThePositionAndEnds()
{
    GuiFixture f;
    NewItem& window = Forms::newItem();
    window.popUpTrayMenu(QPoint(10, 10));
    menuItem(window, "mnuExit")->trigger();
    QCOMPARE(f.main.calls, QStringList{"storePosition"});
    QCOMPARE(f.seams.endings, QList<int>{0});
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
    GuiFixture f;
    NewItem& window = Forms::newItem();
    window.popUpListMenu(QPoint(10, 10));
    menuItem(window, item.constData())->trigger();
    settle();
    // The command ran: it asked for a file (cancelled here), with the main window unloaded
    // for the dialog and shown again afterwards.
    QCOMPARE(f.seams.dialogs.size(), 1);
    QCOMPARE(f.main.calls, (QStringList{"unload", "show"}));
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.seams.endings.isEmpty());
}

void TestPopupMenu::exportShowsTheExportWindow()
{
    GuiFixture f;
    NewItem& window = Forms::newItem();
    window.popUpListMenu(QPoint(10, 10));
    menuItem(window, "mnuExport")->trigger();
    QVERIFY(Forms::exporterIfLoaded());
    QVERIFY(Forms::exporterIfLoaded()->isVisible());
    QVERIFY(!window.isVisible());
    QVERIFY(f.main.calls.isEmpty());
}

void TestPopupMenu::programStaysAliveWhileTheMenuIsLoaded()
{
    GuiFixture f;
    QPointer<NewItem> window = &Forms::newItem();
    window->popUpListMenu(QPoint(10, 10));
    pup(*window)->hide();

    // The main window goes (a close request): the hidden add-link window still holds the
    // menu and keeps the program running.
    f.main.unload();
    settle();
    QVERIFY(f.seams.endings.isEmpty());
    QCOMPARE(Forms::loadedCount(), 1);

    // Its unload leaves no window loaded: now the program ends.
    window->unload();
    settle();
    QVERIFY(!window);
    QCOMPARE(f.seams.endings, QList<int>{0});
}

QTEST_MAIN(TestPopupMenu)
#include "tst_popupmenu.moc"
