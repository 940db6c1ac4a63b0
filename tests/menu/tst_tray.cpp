// SPDX-License-Identifier: MIT
// The tray icon: what it shows, what its gestures do, and that it lives and dies with the
// main window.
#include "menus.h"
#include "programfixture.h"

#include "icons.h"
#include "main_window.h"
#include "newitem.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTest>

Q_DECLARE_METATYPE(QSystemTrayIcon::ActivationReason)

class TestTray : public QObject {
    Q_OBJECT

private slots:
    void iconAndTooltip();
    void activation_data();
    void activation();
    void contextRequestShowsTheTrayMenu();
    void contextRequestWithThePlatformMenuUp();
    void platformMenu();
    void platformMenuCommands_data();
    void platformMenuCommands();
    void goesWithTheMainWindow();
    void staysUpThroughARefresh();
    void upWhenHiddenBeforeItWasPainted();
    void renderedIconSizes();
};

namespace {

QSystemTrayIcon* sysTray(ProgramFixture& f)
{
    settle();
    return f.main()->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray"));
}

/// The menu the notification area shows on a right click of the icon.
QMenu* trayMenu(ProgramFixture& f)
{
    return sysTray(f)->contextMenu();
}

} // namespace

void TestTray::iconAndTooltip()
{
    ProgramFixture f;
    f.start();
    QSystemTrayIcon* icon = sysTray(f);
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Hopmark"));
    QVERIFY(!icon->icon().isNull());
    QVERIFY(icon->isVisible());
}

void TestTray::activation_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("restores");
    QTest::newRow("click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << true;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << true;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false;
}

void TestTray::activation()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, restores);
    ProgramFixture f;
    f.start();
    Main* main = f.main();
    f.program.hideMain();

    emit sysTray(f)->activated(reason);

    // The same window, back or still hidden.
    QCOMPARE(f.main(), main);
    QCOMPARE(main->isVisible(), restores);
    // Restoring is no menu command: the add-link window stays unloaded.
    QCOMPARE(f.loadedNewItem(), nullptr);
    QVERIFY(f.seams.messages.isEmpty());
}

void TestTray::contextRequestShowsTheTrayMenu()
{
    ProgramFixture f;
    f.start();
    const QPointer<Main> main = f.main();
    // A list menu first: the tray's must not show its items.
    f.program.newItem().popUpListMenu(QPoint(10, 10));
    pup(f.program.newItem())->hide();

    emit sysTray(f)->activated(QSystemTrayIcon::Context);

    NewItem* window = f.loadedNewItem();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(pup(*window)->isVisible());
    QCOMPARE(visibleItems(pup(*window)), (QStringList{"&Restore", "E&xit"}));
    settle();
    QVERIFY(main && main->isVisible());
}

void TestTray::contextRequestWithThePlatformMenuUp()
{
    ProgramFixture f;
    f.start();
    // The XEmbed tray pops the icon's own menu up by itself before it reports the request.
    trayMenu(f)->popup(QPoint(10, 10));
    emit sysTray(f)->activated(QSystemTrayIcon::Context);
    QCOMPARE(f.loadedNewItem(), nullptr);
}

void TestTray::platformMenu()
{
    ProgramFixture f;
    f.start();
    QVERIFY(trayMenu(f));
    QCOMPARE(trayMenu(f)->objectName(), QStringLiteral("trayMenu"));
    QCOMPARE(visibleItems(trayMenu(f)), (QStringList{"&Restore", "E&xit"}));
}

void TestTray::platformMenuCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QList<int>>("endings");
    QTest::newRow("restore") << QStringLiteral("trayRestore") << true << QList<int>();
    QTest::newRow("exit") << QStringLiteral("trayExit") << false << QList<int>{0};
}

void TestTray::platformMenuCommands()
{
    QFETCH(QString, item);
    QFETCH(bool, visible);
    QFETCH(QList<int>, endings);
    ProgramFixture f;
    f.start();
    f.program.hideMain();

    QAction* action = trayMenu(f)->findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();

    QCOMPARE(f.main()->isVisible(), visible);
    QCOMPARE(f.endings(), endings);
    // It ran the menu's own command, and reaching the menu loaded the add-link window.
    QVERIFY(f.loadedNewItem());
    QVERIFY(!f.loadedNewItem()->isVisible());
}

void TestTray::goesWithTheMainWindow()
{
    ProgramFixture f;
    f.start();
    QPointer<QSystemTrayIcon> icon = sysTray(f);
    QVERIFY(icon->isVisible());
    f.program.unloadMain();
    settle();
    QVERIFY(!icon);
}

// The list is loaded afresh after every change to the folder; the panel keeps the same icon.
void TestTray::staysUpThroughARefresh()
{
    ProgramFixture f;
    f.start();
    QPointer<QSystemTrayIcon> icon = sysTray(f);
    QVERIFY(icon && icon->isVisible());
    QPointer<Main> before = f.main();
    f.program.refreshList();
    settle();
    QVERIFY(!before);
    QCOMPARE(sysTray(f), icon.data());
    QVERIFY(icon->isVisible());
    QCOMPARE(f.main()->findChildren<QSystemTrayIcon*>().size(), 1);
}

void TestTray::upWhenHiddenBeforeItWasPainted()
{
    ProgramFixture f;
    f.start();
    f.program.hideMain();
    // Without an event: only the tray icon can bring the window back.
    QSystemTrayIcon* icon = f.main()->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray"));
    QVERIFY(icon && icon->isVisible());
}

void TestTray::renderedIconSizes()
{
    const QIcon icon = Icons::rendered(QStringLiteral(":/additem.svg"), {16, 32});
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
    // Drawn, not blank: the disc's middle is opaque, its corner clear.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(image.pixelColor(16, 16), QColor(Qt::white));
}

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
