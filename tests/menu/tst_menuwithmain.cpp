// SPDX-License-Identifier: MIT
// The menu, the tray icon and the add-link window together with the real main window.
#include "fixture.h"

#include "main.h"
#include "mainhost.h"
#include "newitem.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

class TestMenuWithMain : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rightClickKeepsTheSelection();
    void deleteRefreshesTheList_data();
    void deleteRefreshesTheList();
    void addLinkShowsItInTheList();
    void trayRestoresTheWindow();
    void trayMenuAfterTheListMenu();

private:
    QListView* list() const { return m_host->window()->findChild<QListView*>(QStringLiteral("Hopmarks")); }
    QStringList titles() const;
    void select(const QString& title);
    void rightClick(const QString& title);
    QSystemTrayIcon* sysTray() const { return m_host->window()->findChild<QSystemTrayIcon*>("SysTray"); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Seams> m_seams;
    std::unique_ptr<MainHost> m_host;
};

QStringList TestMenuWithMain::titles() const
{
    QStringList names;
    const QAbstractItemModel* model = list()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

void TestMenuWithMain::select(const QString& title)
{
    const int row = titles().indexOf(title);
    QVERIFY(row >= 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualRect(list()->model()->index(row, 0)).center());
    QCOMPARE(m_host->selectedTitle(), title);
}

void TestMenuWithMain::rightClick(const QString& title)
{
    const int row = titles().indexOf(title);
    QVERIFY(row >= 0);
    QTest::mousePress(list()->viewport(), Qt::RightButton, {},
                      list()->visualRect(list()->model()->index(row, 0)).center());
}

void TestMenuWithMain::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->provision(1200, 300, QStringLiteral("/usr/bin/true"));
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        m_env->putLinkFile(QLatin1String(name), "\"http://a/b\"\r\n");
    m_seams = std::make_unique<Seams>();
    m_host = std::make_unique<MainHost>();
    Forms::setMain(m_host.get());
    m_host->show();
    QVERIFY(m_host->isLoaded());
    QVERIFY(QTest::qWaitForWindowExposed(m_host->window()));
}

void TestMenuWithMain::cleanup()
{
    if (NewItem* newItem = Forms::newItemIfLoaded())
        newItem->unload();
    m_host->unload();
    settle();
    QCOMPARE(Forms::loadedCount(), 0);
    Forms::setMain(nullptr);
    m_host.reset();
    m_seams.reset();
    m_env.reset();
}

void TestMenuWithMain::rightClickKeepsTheSelection()
{
    select(QStringLiteral("Alpha"));
    rightClick(QStringLiteral("Gamma"));

    NewItem* window = Forms::newItemIfLoaded();
    QVERIFY(window);
    QVERIFY(pup(*window)->isVisible());
    QCOMPARE(visibleItems(pup(*window)),
             (QStringList{"New...", "Delete...", "&Browser...", "Import Books...", "Export Books...", "-", "E&xit"}));
    QCOMPARE(m_host->selectedTitle(), QStringLiteral("Alpha"));

    // The command acts on the entry selected before the menu opened.
    pup(*window)->hide();
    menuItem(*window, "mnuDel")->trigger();
    settle();
    QCOMPARE(titles(), (QStringList{"Beta", "Gamma"}));
}

void TestMenuWithMain::deleteRefreshesTheList_data()
{
    QTest::addColumn<bool>("vanished");
    QTest::newRow("link") << false;
    QTest::newRow("file removed by another program") << true;
}

void TestMenuWithMain::deleteRefreshesTheList()
{
    QFETCH(bool, vanished);
    select(QStringLiteral("Beta"));
    QPointer<Main> before = m_host->window();
    QPointer<QSystemTrayIcon> oldIcon = sysTray();
    if (vanished)
        QVERIFY(QFile::remove(m_env->linkFolder() + QStringLiteral("Beta")));

    rightClick(QStringLiteral("Beta"));
    menuItem(Forms::newItem(), "mnuDel")->trigger();
    settle();

    QCOMPARE(m_seams->messages.size(), vanished ? 1 : 0);
    if (vanished)
        QCOMPARE(m_seams->messages.first().title, QStringLiteral("Error 53"));
    QVERIFY(m_seams->endings.isEmpty());
    // A new main window, listing the folder as it is now, with nothing selected, and its
    // own tray icon in place of the old one.
    QVERIFY(!before);
    QVERIFY(m_host->window());
    QVERIFY(m_host->window()->isVisible());
    QCOMPARE(titles(), (QStringList{"Alpha", "Gamma"}));
    QCOMPARE(m_host->selectedTitle(), QString());
    QVERIFY(!oldIcon);
    QVERIFY(sysTray()->isVisible());
}

void TestMenuWithMain::addLinkShowsItInTheList()
{
    rightClick(QStringLiteral("Alpha"));
    NewItem& window = Forms::newItem();
    pup(window)->hide();
    menuItem(window, "mnuNew")->trigger();
    QVERIFY(window.isVisible());
    window.findChild<QLineEdit*>(QStringLiteral("Nickname"))->setText(QStringLiteral("Delta"));
    window.findChild<QLineEdit*>(QStringLiteral("Path"))->setText(QStringLiteral("http://d/"));
    window.findChild<QPushButton*>(QStringLiteral("OkBTN"))->click();
    settle();

    QCOMPARE(m_env->linkFileBytes(QStringLiteral("Delta")), QByteArray("\"http://d/\"\r\n"));
    QCOMPARE(titles(), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
    QVERIFY(m_host->window()->isVisible());
    QCOMPARE(Forms::newItemIfLoaded(), nullptr);
    QVERIFY(m_seams->messages.isEmpty());
}

void TestMenuWithMain::trayRestoresTheWindow()
{
    select(QStringLiteral("Gamma"));
    QPointer<Main> window = m_host->window();
    QVERIFY(sysTray()->isVisible());
    m_host->hide();
    QVERIFY(!window->isVisible());

    emit sysTray()->activated(QSystemTrayIcon::Trigger);

    // The same window comes back, with the same selection.
    QCOMPARE(m_host->window(), window.data());
    QVERIFY(window->isVisible());
    QCOMPARE(m_host->selectedTitle(), QStringLiteral("Gamma"));
}

void TestMenuWithMain::trayMenuAfterTheListMenu()
{
    rightClick(QStringLiteral("Alpha"));
    NewItem& window = Forms::newItem();
    pup(window)->hide();
    emit sysTray()->activated(QSystemTrayIcon::Context);
    QVERIFY(pup(window)->isVisible());
    QCOMPARE(visibleItems(pup(window)), (QStringList{"&Restore", "E&xit"}));

    pup(window)->hide();
    menuItem(window, "mnuExit")->trigger();
    QCOMPARE(m_seams->endings, QList<int>{0});
}

QTEST_MAIN(TestMenuWithMain)
#include "tst_menuwithmain.moc"
