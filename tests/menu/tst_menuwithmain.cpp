// SPDX-License-Identifier: MIT
// The menu, the tray icon and the add-link window working on the main window's list.
#include "menus.h"
#include "programfixture.h"

#include "main_window.h"
#include "newitem.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

// Drives the main window's link list through its context menu, the tray icon and the add-link
// window, and checks what each leaves on disk and in the list. Before each test, init builds a
// ProgramFixture, provisions a link folder holding Alpha, Beta and Gamma, shows the main window
// and waits for it to be exposed. cleanup destroys the fixture, so no window or file carries over
// into the next test. The menu's actions belong to the add-link window, which the program loads
// hidden once the list menu is reached, so the tests reach them through pup and menuItem. Many
// steps call settle so that queued list refreshes and deletions finish before the checks.
class TestMenuWithMain : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rightClickKeepsTheSelection();
    void menuKeyOpensTheListMenu();
    void addLinkShowsItInTheList();
    void trayRestoresTheWindow();
    void trayMenuAfterTheListMenu();
    // QtTest pairs this row table with the test of the same name and runs that test once per row.
    void itemsThatCannotActAreDisabled_data();
    void itemsThatCannotActAreDisabled();
    void keyItemsRunTheListsCommands();
    void findKeyAndItemShowTheField();

private:
    /// Clicks the entry with `title`; the main window then reports it as selected.
    void select(const QString& title);
    /// The tray icon, which goes up once the shown window is painted.
    QSystemTrayIcon* sysTray() const
    {
        // Before the window has painted, findChild finds no icon and returns null, so every caller
        // goes through settle first.
        settle();
        return m_f->main()->findChild<QSystemTrayIcon*>("SysTray");
    }

    // Created in init and reset in cleanup, so each test gets its own environment and windows.
    std::unique_ptr<ProgramFixture> m_f;
};

void TestMenuWithMain::select(const QString& title)
{
    // A QCOMPARE failure here returns from this helper only: the test is marked failed, but the
    // caller's remaining lines still run.
    m_f->select(title);
    QCOMPARE(m_f->selectedTitle(), title);
}

void TestMenuWithMain::init()
{
    m_f = std::make_unique<ProgramFixture>();
    // The program path given is a command that exits at once, so starting it launches nothing.
    m_f->env.provision(1200, 300, QStringLiteral("/usr/bin/true"));
    // Each link file holds its URL in quotes followed by CRLF, the same form the add-link window
    // is expected to write.
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        m_f->env.putLinkFile(QLatin1String(name), "\"http://a/b\"\r\n");
    m_f->program.showMain();
    QVERIFY(m_f->main());
    // Later steps rely on a painted window, for example the tray icon lookup and the mapping of
    // list positions to global coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(m_f->main()));
}

void TestMenuWithMain::cleanup()
{
    m_f.reset();
}

void TestMenuWithMain::rightClickKeepsTheSelection()
{
    select(QStringLiteral("Alpha"));
    // The right click opens the menu over Gamma without moving the selection away from Alpha,
    // which the compare below confirms.
    m_f->rightClick(QStringLiteral("Gamma"));

    // Reaching the menu loaded the add-link window, hidden.
    NewItem* window = m_f->loadedNewItem();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(pup(*window)->isVisible());
    QCOMPARE(visibleItems(pup(*window)), (QStringList{"New...", "Delete...", "&Browser...", "Import Books...",
                                                      "Export Books...", "Export All Links...", "-", "Open", "Edit...",
                                                      "Rename", "Copy URL", "Paste", "Undo", "Find", "-", "E&xit"}));
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Alpha"));

    // The command acts on the entry selected before the menu opened.
    pup(*window)->hide();
    menuItem(*window, "mnuDel")->trigger();
    // settle lets the list refresh after the delete before the titles are read.
    settle();
    QCOMPARE(m_f->titles(), (QStringList{"Beta", "Gamma"}));
}

void TestMenuWithMain::menuKeyOpensTheListMenu()
{
    select(QStringLiteral("Beta"));
    QListView* view = m_f->list();
    // The position is given both in viewport coordinates and in global coordinates, as a real
    // event carries it.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(view->viewport(), &byMouse);
    // A mouse's context menu event follows its right press, which has shown the menu already.
    QVERIFY(!m_f->loadedNewItem());

    // The same event with the Keyboard reason is what the menu key sends; unlike the mouse one, it
    // opens the menu and so loads the add-link window.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(view->viewport(), &byKey);
    NewItem* window = m_f->loadedNewItem();
    QVERIFY(window);
    QVERIFY(pup(*window)->isVisible());
    QVERIFY(menuItem(*window, "mnuNew")->isVisible());
    // Opening the menu from the keyboard leaves the selection where it was.
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Beta"));
}

void TestMenuWithMain::addLinkShowsItInTheList()
{
    // The right click only serves to load the add-link window, which holds the menu's actions.
    m_f->rightClick(QStringLiteral("Alpha"));
    NewItem& window = m_f->program.newItem();
    pup(window)->hide();
    // New... turns the hidden window that carries the menu into the visible add-link form.
    menuItem(window, "mnuNew")->trigger();
    QVERIFY(window.isVisible());
    window.findChild<QLineEdit*>(QStringLiteral("Nickname"))->setText(QStringLiteral("Delta"));
    window.findChild<QLineEdit*>(QStringLiteral("Path"))->setText(QStringLiteral("http://d/"));
    // OK writes Delta's file, refreshes the list and unloads the window; settle lets all of that
    // finish.
    window.findChild<QPushButton*>(QStringLiteral("OkBTN"))->click();
    settle();

    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Delta")), QByteArray("\"http://d/\"\r\n"));
    // The list is ordered by title here, so Delta lands between Beta and Gamma.
    QCOMPARE(m_f->titles(), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
    QVERIFY(m_f->main()->isVisible());
    QCOMPARE(m_f->loadedNewItem(), nullptr);
    // The fixture's seams record every message box; an empty record means OK succeeded without
    // asking or reporting anything.
    QVERIFY(m_f->seams.messages.isEmpty());
}

void TestMenuWithMain::trayRestoresTheWindow()
{
    select(QStringLiteral("Gamma"));
    // A QPointer becomes null if the window is deleted, so the later compare proves that the
    // hidden window was kept and shown again, not rebuilt.
    QPointer<Main> window = m_f->main();
    QVERIFY(sysTray()->isVisible());
    m_f->program.hideMain();
    QVERIFY(!window->isVisible());

    // Emitting activated with the Trigger reason does what a left click on the icon does.
    emit sysTray()->activated(QSystemTrayIcon::Trigger);

    // The same window comes back, with the same selection.
    QCOMPARE(m_f->main(), window.data());
    QVERIFY(window->isVisible());
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Gamma"));
}

void TestMenuWithMain::trayMenuAfterTheListMenu()
{
    m_f->rightClick(QStringLiteral("Alpha"));
    NewItem& window = m_f->program.newItem();
    pup(window)->hide();
    // With the Context reason the tray opens the same popup as the list, now showing only Restore
    // and Exit.
    emit sysTray()->activated(QSystemTrayIcon::Context);
    QVERIFY(pup(window)->isVisible());
    QCOMPARE(visibleItems(pup(window)), (QStringList{"&Restore", "E&xit"}));

    pup(window)->hide();
    // Exit ends the program with code 0, which the fixture records in endings.
    menuItem(window, "mnuExit")->trigger();
    QCOMPARE(m_f->endings(), QList<int>{0});
}

void TestMenuWithMain::itemsThatCannotActAreDisabled_data()
{
    // Each row names a state to set up and the object names of the visible actions expected to be
    // disabled, in menu order.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("disabled");
    // The actions that need a selected link to act on.
    const QStringList onALink{"mnuDel", "mnuOpen", "mnuEdit", "mnuRename", "mnuCopy"};
    QTest::newRow("a link selected, nothing to undo") << "selected" << QStringList{"mnuUndo"};
    QTest::newRow("nothing selected") << "none selected" << onALink + QStringList{"mnuUndo"};
    QTest::newRow("an empty list") << "empty" << onALink + QStringList{"mnuUndo"};
    // After a delete Undo is enabled, but nothing is selected, so the link actions are off.
    QTest::newRow("after a delete") << "deleted" << onALink;
    // Only Paste and Undo are off: Beta is selected and nothing has been done yet.
    QTest::newRow("an empty clipboard") << "no clipboard" << QStringList{"mnuPaste", "mnuUndo"};
}

void TestMenuWithMain::itemsThatCannotActAreDisabled()
{
    QFETCH(QString, state);
    QFETCH(QStringList, disabled);
    // A URL is put on the clipboard first, so Paste is enabled in every row except the one that
    // clears it again.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.org/"));
    if (state == QLatin1String("no clipboard"))
        QGuiApplication::clipboard()->clear();
    if (state == QLatin1String("empty")) {
        // The files are removed behind the list's back; QTRY_VERIFY keeps polling until the list
        // notices and empties.
        for (const QString& title : m_f->env.links())
            QVERIFY(QFile::remove(m_f->env.linkFolder() + title));
        QTRY_VERIFY(m_f->titles().isEmpty());
    } else if (state != QLatin1String("none selected")) {
        select(QStringLiteral("Beta"));
    }
    if (state == QLatin1String("deleted")) {
        // Delete on the list removes Beta and records the deletion for Undo.
        QTest::keyClick(m_f->list(), Qt::Key_Delete);
        settle();
        // The list stands at the next link: nothing selected for the test's menu.
        m_f->list()->clearSelection();
    }
    // The menu is opened directly, without a right click, so it sees the selection exactly as set
    // up above.
    m_f->program.newItem().popUpListMenu(QPoint(10, 10));
    NewItem& window = m_f->program.newItem();
    QStringList greyed;
    // Visible, disabled, non-separator actions are collected in menu order, so the comparison
    // checks the order as well as the set.
    for (const QAction* action : pup(window)->actions()) {
        if (action->isVisible() && !action->isSeparator() && !action->isEnabled())
            greyed.append(action->objectName());
    }
    QCOMPARE(greyed, disabled);
    // Undo names what it would take back: after deleting Beta its text is Undo Delete "Beta",
    // otherwise just Undo.
    QCOMPARE(menuItem(window, "mnuUndo")->text(),
             state == QLatin1String("deleted") ? QStringLiteral("Undo Delete \"Beta\"") : QStringLiteral("Undo"));
    // Hiding the popup keeps it from staying open into cleanup.
    pup(window)->hide();
}

void TestMenuWithMain::keyItemsRunTheListsCommands()
{
    // Beta gets its own URL, so the clipboard text and the browser argument can be told apart from
    // the other entries.
    m_f->env.putLinkFile(QStringLiteral("Beta"), "\"http://beta/\"\r\n");
    select(QStringLiteral("Beta"));
    NewItem& window = m_f->program.newItem();

    menuItem(window, "mnuCopy")->trigger();
    // Copy puts the bare URL on the clipboard, without the quotes the file stores.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("http://beta/"));

    // The fixture's browser is stored under the Browser setting; Open starts it, and the fixture
    // records each start in started.
    m_f->setStored(QStringLiteral("Browser"), m_f->browser());
    menuItem(window, "mnuOpen")->trigger();
    QCOMPARE(m_f->started.size(), 1);
    QCOMPARE(m_f->started.first().arguments, QStringList{"http://beta/"});

    // Rename opens the list's inline editor on Beta; Escape then leaves it without renaming.
    menuItem(window, "mnuRename")->trigger();
    auto* editor = m_f->list()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Beta"));
    QTest::keyClick(editor, Qt::Key_Escape);

    QGuiApplication::clipboard()->setText(QStringLiteral("www.example.com"));
    menuItem(window, "mnuPaste")->trigger();
    settle();
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("www.example.com")), QByteArray("\"https://www.example.com\"\r\n"));

    // Undo takes back the paste, so its file is gone again.
    menuItem(window, "mnuUndo")->trigger();
    settle();
    QVERIFY(!m_f->env.links().contains(QStringLiteral("www.example.com")));

    // Edit acts on the selection, so Beta is selected again before it.
    select(QStringLiteral("Beta"));
    menuItem(window, "mnuEdit")->trigger();
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Edit Item"));
    QVERIFY(m_f->seams.messages.isEmpty());
}

// The menu's Find shows Ctrl+F beside it; the key stays the list's own, taken once.
void TestMenuWithMain::findKeyAndItemShowTheField()
{
    m_f->env.putLinkFile(QStringLiteral("Beta"), "\"http://beta/\"\r\n");
    select(QStringLiteral("Beta"));
    NewItem& window = m_f->program.newItem();
    QAction* item = menuItem(window, "mnuFind");
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    auto* field = m_f->main()->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    QVERIFY(field && field->isHidden());
    // The spy shows whether Ctrl+F goes through this action; it is expected to stay at zero.
    const QSignalSpy itemTriggered(item, &QAction::triggered);

    // Ctrl+F on the list shows the field while the action is not triggered, so the key is handled
    // only once.
    QTest::keyClick(m_f->list(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(field->isVisible());
    QCOMPARE(itemTriggered.size(), 0);
    // Typing filters the list: "bet" leaves only Beta.
    QTest::keyClicks(field, "bet");
    QCOMPARE(m_f->titles(), QStringList{"Beta"});
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(field->isHidden());

    // Triggering the item directly shows the field again, with the earlier text cleared.
    item->trigger();
    QVERIFY(field->isVisible());
    QCOMPARE(field->text(), QString());
}

QTEST_MAIN(TestMenuWithMain)
#include "tst_menuwithmain.moc"
