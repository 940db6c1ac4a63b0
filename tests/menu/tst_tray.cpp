// SPDX-License-Identifier: MIT
// The tray icon: what it shows, what its gestures do, and that it lives and dies with the
// main window.
#include "guifixture.h"
#include "menus.h"

#include "icons.h"
#include "newitem.h"
#include "tray.h"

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
    void renderedIconSizes();
};

namespace {

/// A tray on the fake main window, as the main window's Load makes it.
Tray* putUpTray(FakeMain& main)
{
    auto* tray = new Tray(main.widget());
    tray->putUp();
    return tray;
}

QSystemTrayIcon* sysTray(FakeMain& main)
{
    return main.widget()->findChild<QSystemTrayIcon*>(QStringLiteral("SysTray"));
}

} // namespace

void TestTray::iconAndTooltip()
{
    GuiFixture f;
    putUpTray(f.main);
    QSystemTrayIcon* icon = sysTray(f.main);
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Hopmark"));
    QVERIFY(!icon->icon().isNull());
    for (const int size : {16, 22, 24, 32, 48, 64})
        QVERIFY2(icon->icon().availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
}

void TestTray::activation_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<QStringList>("calls");
    const QStringList restore{"hide", "show"};
    QTest::newRow("click") << QSystemTrayIcon::Trigger << restore;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << restore;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << restore;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << QStringList();
}

void TestTray::activation()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(QStringList, calls);
    GuiFixture f;
    putUpTray(f.main);
    f.main.hide();
    f.main.calls.clear();

    emit sysTray(f.main)->activated(reason);

    QCOMPARE(f.main.calls, calls);
    QCOMPARE(f.main.isVisible(), !calls.isEmpty());
    // Restoring is no menu command: the add-link window stays unloaded.
    QCOMPARE(Forms::newItemIfLoaded(), nullptr);
    QVERIFY(f.seams.messages.isEmpty());
}

void TestTray::contextRequestShowsTheTrayMenu()
{
    GuiFixture f;
    putUpTray(f.main);
    // A list menu first: the tray's must not show its items.
    Forms::newItem().popUpListMenu(QPoint(10, 10));
    pup(Forms::newItem())->hide();

    emit sysTray(f.main)->activated(QSystemTrayIcon::Context);

    NewItem* window = Forms::newItemIfLoaded();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(pup(*window)->isVisible());
    QCOMPARE(visibleItems(pup(*window)), (QStringList{"&Restore", "E&xit"}));
    QVERIFY(f.main.calls.isEmpty());
}

void TestTray::contextRequestWithThePlatformMenuUp()
{
    GuiFixture f;
    Tray* tray = putUpTray(f.main);
    // The XEmbed tray pops the icon's own menu up by itself before it reports the request.
    tray->platformMenu()->popup(QPoint(10, 10));
    emit sysTray(f.main)->activated(QSystemTrayIcon::Context);
    QCOMPARE(Forms::newItemIfLoaded(), nullptr);
}

void TestTray::platformMenu()
{
    GuiFixture f;
    Tray* tray = putUpTray(f.main);
    QCOMPARE(sysTray(f.main)->contextMenu(), tray->platformMenu());
    QCOMPARE(visibleItems(tray->platformMenu()), (QStringList{"&Restore", "E&xit"}));
}

void TestTray::platformMenuCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<int>>("endings");
    QTest::newRow("restore") << QStringLiteral("trayRestore") << QStringList{"hide", "show"} << QList<int>();
    QTest::newRow("exit") << QStringLiteral("trayExit") << QStringList{"storePosition"} << QList<int>{0};
}

void TestTray::platformMenuCommands()
{
    QFETCH(QString, item);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, endings);
    GuiFixture f;
    Tray* tray = putUpTray(f.main);
    f.main.hide();
    f.main.calls.clear();

    QAction* action = tray->platformMenu()->findChild<QAction*>(item);
    QVERIFY(action);
    action->trigger();

    QCOMPARE(f.main.calls, calls);
    QCOMPARE(f.seams.endings, endings);
    // It ran the menu's own command, and reaching the menu loaded the add-link window.
    QVERIFY(Forms::newItemIfLoaded());
    QVERIFY(!Forms::newItemIfLoaded()->isVisible());
}

void TestTray::goesWithTheMainWindow()
{
    GuiFixture f;
    putUpTray(f.main);
    QPointer<QSystemTrayIcon> icon = sysTray(f.main);
    QVERIFY(icon->isVisible());
    f.main.unload();
    settle();
    QVERIFY(!icon);
    // The list refresh: a new window puts up a new icon.
    f.main.show();
    putUpTray(f.main);
    QVERIFY(sysTray(f.main)->isVisible());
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
