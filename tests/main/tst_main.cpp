// SPDX-License-Identifier: MIT
// The main window: its make-up, where it opens, what it stores, the list, and when the
// program ends.
#include "programfixture.h"

#include "earlylist.h"
#include "error.h"
#include "main_window.h"
#include "newitem.h"
#include "settings.h"
#include "tray.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

// Each private slot is one test; QtTest runs a slot ending in _data first and then runs the test
// of the same name once per row it adds, with QFETCH reading that row's columns.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    void startUpPlacesTheWindowFromTheStore_data();
    void startUpPlacesTheWindowFromTheStore();
    void theWindowIsASmallBorderlessToolWindow();
    void controlsSitWhereTheyShould_data();
    void controlsSitWhereTheyShould();
    void theStripAndTheTooltips();
    void tabOrderEndsWithTheList();
    void unloadStoresThePosition();
    void aCloseRequestEndsTheProgramAndStores_data();
    void aCloseRequestEndsTheProgramAndStores();
    void closeButtonStoresAndEndsWithoutUnload();
    void minimizeHidesAndKeepsItLoaded();
    void restoreBringsBackTheSameWindowAndSelection();
    void aLaterStartBringsTheWindowForward_data();
    void aLaterStartBringsTheWindowForward();
    void theListShowsOnlyRegularVisibleFiles();
    void theListIsInCaseInsensitiveOrder();
    void aBurstOfChangesIsOneRefreshKeepingThePlace();
    void aFolderThatComesBackIsFollowedAgain();
    void aRefreshWhileMinimizedShowsTheWindow();
    void startUpFailureEndsWithStatusOne_data();
    void startUpFailureEndsWithStatusOne();
    void theFolderReadEarlyIsTheList_data();
    void theFolderReadEarlyIsTheList();
    void aFolderTimeMayHideAChange_data();
    void aFolderTimeMayHideAChange();
    void aChangeAfterTheEarlyReadIsShown();
    void unloadingTheLastWindowEndsTheProgram();
    void aHiddenLoadedWindowKeepsTheProgramRunning();
    void aListRefreshDoesNotEndTheProgram();
    void draggingTheHandleMovesTheWindow();
    void arrowKeysOnTheHandleMoveTheWindow();
};

void TestMain::startUpPlacesTheWindowFromTheStore_data()
{
    // The stored position is in twips, fifteen to a pixel, and the expected place is the twips
    // divided by 15 and rounded.
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<QPoint>("place");
    // 1200 / 15 = 80 and 300 / 15 = 20, so the frame's top-left lands at (80, 20).
    QTest::newRow("1200, 300 twips") << 1200.f << 300.f << QPoint(80, 20);
    QTest::newRow("origin") << 0.f << 0.f << QPoint(0, 0);
    // A stored place off the screen is used as it is and not pulled back: -3000 / 15 = -200 and
    // 60000 / 15 = 4000.
    QTest::newRow("off the screen, kept") << -3000.f << 60000.f << QPoint(-200, 4000);
    // 1207.5 / 15 = 80.5 rounds up to 81, and 22 / 15 ≈ 1.47 rounds down to 1.
    QTest::newRow("not a whole pixel") << 1207.5f << 22.f << QPoint(81, 1);
    // Held to X11's 16-bit coordinates, where it would wrap around.
    QTest::newRow("past the window system's range") << 1e38f << -9e6f << QPoint(32767, -32768);
}

void TestMain::startUpPlacesTheWindowFromTheStore()
{
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(QPoint, place);
    ProgramFixture f;
    f.env.provision(left, top);

    // Starting up reads the store, so a good store must give a visible window, no message box, no
    // ending and exactly one loaded window.
    f.program.showMain();

    QVERIFY(f.main());
    QVERIFY(f.main()->isVisible());
    QCOMPARE(f.main()->frameGeometry().topLeft(), place);
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.endings().isEmpty());
    QCOMPARE(f.program.loadedCount(), 1);
}

void TestMain::theWindowIsASmallBorderlessToolWindow()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();
    Main* main = f.main();

    QCOMPARE(main->objectName(), QStringLiteral("Main"));
    // 169 × 124 pixels is the window's first size, which the minimum size matches.
    QCOMPARE(main->size(), QSize(169, 124));
    // Never smaller than its first size; larger through its corner or the window manager.
    QCOMPARE(main->minimumSize(), QSize(169, 124));
    QVERIFY(main->maximumSize().width() > 169 && main->maximumSize().height() > 124);
    const Qt::WindowFlags flags = main->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    // Masking with Qt::WindowType_Mask isolates the window type from the hint bits, so this checks
    // for a tool window and nothing else.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(main->windowTitle(), QStringLiteral("Jumpnest"));
}

void TestMain::controlsSitWhereTheyShould_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Twips divided by 15.
    QTest::newRow("Label1") << "Label1" << QRect(-1, 99, 175, 25);
    QTest::newRow("Hopmarks") << "Hopmarks" << QRect(0, 0, 169, 100);
    QTest::newRow("WinPlus1") << "WinPlus1" << QRect(116, 105, 16, 14);
    QTest::newRow("btnHide") << "btnHide" << QRect(132, 104, 16, 16);
    QTest::newRow("btnDie") << "btnDie" << QRect(148, 104, 16, 16);
}

void TestMain::controlsSitWhereTheyShould()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();

    // Each control is looked up by its object name, so renaming a control in the window breaks
    // both this lookup and the row that names it.
    QWidget* control = f.main()->findChild<QWidget*>(name);
    QVERIFY(control);
    // Label1 starts at x = -1 and is 175 wide, running past both sides of the 169-pixel window.
    QCOMPARE(control->geometry(), geometry);
    QVERIFY(control->isVisible());
}

void TestMain::theStripAndTheTooltips()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();
    Main* main = f.main();

    auto* label = main->findChild<QLabel*>(QStringLiteral("Label1"));
    // The strip's text, font and alignment are checked on the widget, and its colours by rendering
    // it to an image.
    QCOMPARE(label->text(), QStringLiteral("Hopmark 1.5"));
    QVERIFY(label->alignment().testFlag(Qt::AlignLeft));
    QCOMPARE(label->font().family(), QStringLiteral("Arial"));
    QCOMPARE(label->font().pointSizeF(), 14.25);
    QVERIFY(!label->font().bold());
    // Rendered, the strip is black and its text pure green.
    const QImage strip = label->grab().toImage();
    // A pixel three in from the right edge at mid-height is well past the text, so it shows the
    // background.
    QCOMPARE(strip.pixelColor(strip.width() - 3, strip.height() / 2), QColor(Qt::black));
    bool green = false;
    // Only the left half is scanned, since the text is left-aligned, and both loops stop at the
    // first pure green pixel.
    for (int x = 0; x < strip.width() / 2 && !green; ++x)
        for (int y = 0; y < strip.height() && !green; ++y)
            green = strip.pixelColor(x, y) == QColor(0, 255, 0);
    QVERIFY2(green, "no pure green text on the strip");

    auto* list = main->findChild<QListView*>(QStringLiteral("Hopmarks"));
    QCOMPARE(list->font().family(), QStringLiteral("Arial"));
    QCOMPARE(list->font().pointSizeF(), 8.25);
    QVERIFY(!list->font().bold());
    // Single selection keeps one selected title, which later tests read back through
    // selectedTitle().
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    // F2 only: a click or a double click never edits a title.
    QCOMPARE(list->editTriggers(), QAbstractItemView::EditKeyPressed);
    // Uniform item sizes let the view lay out all rows from one row's height, which matters for
    // long folders.
    QVERIFY(list->uniformItemSizes());

    QCOMPARE(main->findChild<QWidget*>(QStringLiteral("WinPlus1"))->toolTip(),
             QStringLiteral("Use this to position Hopmark."));
    QCOMPARE(main->findChild<QAbstractButton*>(QStringLiteral("btnHide"))->toolTip(), QStringLiteral("Minimize"));
    QCOMPARE(main->findChild<QAbstractButton*>(QStringLiteral("btnDie"))->toolTip(), QStringLiteral("Close"));
}

void TestMain::tabOrderEndsWithTheList()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();
    Main* main = f.main();

    QStringList order;
    // The walk starts at the handle and follows the focus chain, skipping every widget that does
    // not take focus by Tab, and records four stops.
    QWidget* widget = main->findChild<QWidget*>(QStringLiteral("WinPlus1"));
    for (int i = 0; i < 4; ++i) {
        order.append(widget->objectName());
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
    }
    // The list is last, so tabbing from the Close glyph reaches the list before wrapping back to
    // the handle.
    QCOMPARE(order, (QStringList{"WinPlus1", "btnHide", "btnDie", "Hopmarks"}));
}

void TestMain::unloadStoresThePosition()
{
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    QPointer<Main> main = f.main();
    // Moving to (150, 40) should be stored as 150 × 15 = 2250 and 40 × 15 = 600 twips.
    main->move(150, 40);

    // Unloading stores the position and drops the window from the program at once, but the widget
    // is deleted only later, which is why the guarded pointer is still valid here and null only
    // after settle().
    f.program.unloadMain();

    QVERIFY(!f.main());
    QCOMPARE(f.storedFloat("PositionX"), 2250.f);
    QCOMPARE(f.storedFloat("PositionY"), 600.f);
    // The QPointer is still set here, so the hidden window can be checked before the deferred
    // delete runs.
    QVERIFY(!main->isVisible());
    settle();
    QVERIFY(main.isNull());

    // The next start opens it there.
    f.program.showMain();
    // Showing the window again after an unload reads the position just stored, so the window opens
    // at the pixels it was moved to.
    QCOMPARE(f.main()->pos(), QPoint(150, 40));
}

void TestMain::aCloseRequestEndsTheProgramAndStores_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::newRow("the main window alone") << "";
    // The list's menu was opened and dismissed: the add-link window that owns it stays loaded.
    QTest::newRow("after the menu") << "menu";
    // A file dialog was used: the export window stays loaded, hidden.
    QTest::newRow("after a file dialog") << "exporter";
}

// The window manager's close (Alt+F4, WM_DELETE_WINDOW) is the Close glyph's, whatever hidden
// windows are loaded: a program with no window and no tray icon could never be reached.
void TestMain::aCloseRequestEndsTheProgramAndStores()
{
    QFETCH(QString, loaded);
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    f.main()->move(30, 45);
    // Each row leaves a different set of hidden windows loaded before the close arrives.
    if (loaded == QLatin1String("menu")) {
        NewItem& newItem = f.program.newItem();
        // Opening and then dismissing the list's menu loads the add-link window without showing
        // it.
        newItem.popUpListMenu(QPoint(10, 10));
        newItem.closeMenu();
    } else if (loaded == QLatin1String("exporter")) {
        // Asking for the exporter loads that window hidden, as a file dialog would.
        f.program.exporter();
    }
    settle();

    QCloseEvent close;
    // The close event is sent straight to the window, as a window manager's close would arrive,
    // instead of going through a button.
    QApplication::sendEvent(f.main(), &close);

    // Exactly one ending with status 0, and (30, 45) pixels stored as 450 and 675 twips.
    QCOMPARE(f.endings(), QList<int>{0});
    QCOMPARE(f.storedFloat("PositionX"), 450.f);
    QCOMPARE(f.storedFloat("PositionY"), 675.f);
}

void TestMain::closeButtonStoresAndEndsWithoutUnload()
{
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    f.main()->move(61, 7);

    // A click on the Close glyph ends the program directly, not by unloading the window.
    QTest::mouseClick(f.main()->findChild<QAbstractButton*>(QStringLiteral("btnDie")), Qt::LeftButton);

    QCOMPARE(f.endings(), QList<int>{0});
    // (61, 7) pixels is stored as 61 × 15 = 915 and 7 × 15 = 105 twips.
    QCOMPARE(f.storedFloat("PositionX"), 915.f);
    QCOMPARE(f.storedFloat("PositionY"), 105.f);
    // The window is still loaded after the ending, since this path never unloads it.
    QVERIFY(f.main());
    QCOMPARE(f.program.loadedCount(), 1);
}

void TestMain::minimizeHidesAndKeepsItLoaded()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();

    // settle() lets the hide or minimize, and the tray's part in it, finish before the state is
    // read.
    QTest::mouseClick(f.main()->findChild<QAbstractButton*>(QStringLiteral("btnHide")), Qt::LeftButton);
    settle();

    // Into the tray where there is one, else down to the task bar as a normal window (a
    // hidden tool window could never be brought back): never out of reach.
    if (Tray::available()) {
        QVERIFY(!f.main()->isVisible());
    } else {
        QVERIFY(f.main()->isVisible());
        QVERIFY(f.main()->isMinimized());
        // Without a tray the window type changes from a tool window to a normal window, which the
        // restore test later checks is undone.
        QCOMPARE(f.main()->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    }
    QVERIFY(f.main());
    QVERIFY(f.endings().isEmpty());
}

void TestMain::restoreBringsBackTheSameWindowAndSelection()
{
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile("Alpha", "\"http://a/\"\r\n");
    f.env.putLinkFile("Beta", "\"http://b/\"\r\n");
    f.program.showMain();
    Main* main = f.main();
    // Beta is selected before minimizing so the restore can show the selection survives the round
    // trip.
    f.select("Beta");
    QTest::mouseClick(main->findChild<QAbstractButton*>(QStringLiteral("btnHide")), Qt::LeftButton);
    settle();

    // Restoring after a minimize must give back the same widget, not a newly made one.
    f.program.restoreMain();
    settle();

    QCOMPARE(f.main(), main);
    QVERIFY(main->isVisible());
    QVERIFY(!main->isMinimized());
    // The tool window type comes back even where minimizing changed it to a normal window.
    QCOMPARE(main->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QCOMPARE(f.selectedTitle(), QStringLiteral("Beta"));
}

void TestMain::aLaterStartBringsTheWindowForward_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("minimized") << "minimized";
    // A window that is shown but behind other windows needs no extra step, so this row only raises
    // it.
    QTest::newRow("behind other windows") << "shown";
    // Only the add-link window's menu keeps the program running.
    QTest::newRow("not loaded") << "unloaded";
}

void TestMain::aLaterStartBringsTheWindowForward()
{
    QFETCH(QString, state);
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile("Alpha", "\"http://a/\"\r\n");
    f.env.putLinkFile("Beta", "\"http://b/\"\r\n");
    f.program.showMain();
    // Loading the add-link window keeps the program running in the unloaded row, so the later
    // start has a program to bring forward.
    f.program.newItem();
    f.select(QStringLiteral("Beta"));
    // The user last tabbed away from the list.
    f.main()->findChild<QAbstractButton*>(QStringLiteral("btnDie"))->setFocus();
    // In the shown row neither step runs, so the window stays up with the focus on btnDie.
    if (state == "minimized")
        QTest::mouseClick(f.main()->findChild<QAbstractButton*>(QStringLiteral("btnHide")), Qt::LeftButton);
    if (state == "unloaded")
        f.program.unloadMain();
    settle();

    // With the tokens of a later start, which only a window manager takes notice of.
    f.program.bringToFront("later_TIME42", "token");
    settle();

    QVERIFY(f.main());
    QVERIFY(f.main()->isVisible());
    QVERIFY(!f.main()->isMinimized());
    // The titles are the same in all three rows, including the one where the window was made anew.
    QCOMPARE(f.titles(), (QStringList{"Alpha", "Beta"}));
    // The keys go to the list, and the selection is where the user left it, also when the
    // window was unloaded in between (the program keeps the list's place).
    QCOMPARE(f.main()->focusWidget(), static_cast<QWidget*>(f.list()));
    QCOMPARE(f.selectedTitle(), QStringLiteral("Beta"));
    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.seams.messages.isEmpty());
}

void TestMain::theListShowsOnlyRegularVisibleFiles()
{
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile("Plain", "\"http://a/\"\r\n");
    f.env.putLinkFile("With blanks and ,commas", "\"http://b/\"\r\n");
    f.env.putLinkFile(".hidden", "\"http://c/\"\r\n");
    f.env.putLinkFile("Read only", "\"http://d/\"\r\n");
    // Owner read only, so this link cannot be written but must still be listed.
    QFile::setPermissions(f.env.linkFolder() + "Read only", QFileDevice::ReadOwner);
    // A folder and a FIFO in the link folder are not regular files and must stay out of the list,
    // as must the dot-named hidden file.
    QVERIFY(QDir(f.env.linkFolder()).mkdir("A folder"));
    QCOMPARE(::mkfifo(QFile::encodeName(f.env.linkFolder() + "A pipe").constData(), 0600), 0);

    f.program.showMain();

    // Titles keep blanks and commas as they are and come out sorted, with the read-only file among
    // them.
    QCOMPARE(f.titles(), (QStringList{"Plain", "Read only", "With blanks and ,commas"}));
}

void TestMain::theListIsInCaseInsensitiveOrder()
{
    ProgramFixture f;
    f.env.provision();
    // The names are written out of order and in mixed case, so only a case-insensitive sort gives
    // the expected order.
    for (const char* name : {"beta", "Zulu", "alpha2", "Alpha", "1st"})
        f.env.putLinkFile(name, "\"http://x/\"\r\n");

    f.program.showMain();

    // "Alpha" sorts before "alpha2" because it is a prefix of it, and "1st" comes first because
    // digits sort before letters.
    QCOMPARE(f.titles(), (QStringList{"1st", "Alpha", "alpha2", "beta", "Zulu"}));
    // Nothing is selected after a start with no earlier selection.
    QVERIFY(f.selectedTitle().isEmpty());
}

void TestMain::aBurstOfChangesIsOneRefreshKeepingThePlace()
{
    ProgramFixture f;
    f.env.provision();
    // The numbers are padded to three digits (Link 000 to Link 099) so text order matches number
    // order.
    for (int i = 0; i < 100; ++i)
        f.env.putLinkFile(QStringLiteral("Link %1").arg(i, 3, 10, QLatin1Char('0')), "\"http://l/\"\r\n");
    f.program.showMain();
    Main* const main = f.main();
    f.select(QStringLiteral("Link 050"));
    QListView* list = f.list();
    // Putting Link 050 at the top of the view fixes a scroll place that the refresh must keep,
    // checked by reading the row under the view's top-left pixel.
    list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtTop);
    QCOMPARE(list->indexAt(QPoint(0, 0)).data().toString(), QStringLiteral("Link 050"));
    // The spy counts model resets, and each reset is one refresh of the list.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

    // Another program adds links above the selected one, removes one and renames one.
    for (int i = 0; i < 50; ++i)
        f.env.putLinkFile(QStringLiteral("Added %1").arg(i, 3, 10, QLatin1Char('0')), "\"http://a/\"\r\n");
    QVERIFY(QFile::remove(f.env.linkFolder() + QStringLiteral("Link 099")));
    QVERIFY(
        QFile::rename(f.env.linkFolder() + QStringLiteral("Link 000"), f.env.linkFolder() + QStringLiteral("Moved")));

    // 100 + 50 − 1 = 149 titles once the burst has been picked up; QTRY_COMPARE waits while the
    // event loop runs until the count matches.
    QTRY_COMPARE(f.titles().size(), 149);
    QCOMPARE(f.titles().first(), QStringLiteral("Added 000"));
    QVERIFY(f.titles().contains(QStringLiteral("Moved")));
    QVERIFY(!f.titles().contains(QStringLiteral("Link 000")));
    QVERIFY(!f.titles().contains(QStringLiteral("Link 099")));
    // One refresh for the whole burst, in the same window, with the place kept.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(f.main(), main);
    QVERIFY(main->isVisible());
    QCOMPARE(f.selectedTitle(), QStringLiteral("Link 050"));
    QCOMPARE(list->indexAt(QPoint(0, 0)).data().toString(), QStringLiteral("Link 050"));
}

void TestMain::aFolderThatComesBackIsFollowedAgain()
{
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile("Old", "\"http://o/\"\r\n");
    f.program.showMain();

    // Removing the whole folder must empty the list without ending the program.
    QVERIFY(QDir(f.env.linkFolder()).removeRecursively());
    QTRY_COMPARE(f.titles(), QStringList());
    // The folder is made again at the same path, and a link put in it must appear, so the watch is
    // set up again on the new folder.
    QVERIFY(QDir().mkpath(f.env.linkFolder()));
    f.env.putLinkFile("Back", "\"http://b/\"\r\n");
    QTRY_COMPARE(f.titles(), QStringList{"Back"});
    // And it is still followed.
    f.env.putLinkFile("Again", "\"http://a/\"\r\n");
    QTRY_COMPARE(f.titles(), (QStringList{"Again", "Back"}));
    QVERIFY(f.endings().isEmpty());
}

void TestMain::aRefreshWhileMinimizedShowsTheWindow()
{
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    // The window is moved before minimizing, so the check after the refresh shows the window is
    // not put back at its stored start-up place.
    f.main()->move(20, 30);
    QTest::mouseClick(f.main()->findChild<QAbstractButton*>(QStringLiteral("btnHide")), Qt::LeftButton);
    settle();

    // A refresh while minimized brings the window back up.
    f.program.refreshList();
    settle();

    QVERIFY(f.main()->isVisible());
    QVERIFY(!f.main()->isMinimized());
    QCOMPARE(f.main()->pos(), QPoint(20, 30));
}

void TestMain::startUpFailureEndsWithStatusOne_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<int>("number");
    // What setup creates, and only that, is named as the remedy.
    QTest::addColumn<bool>("setupHelps");
    // Each row breaks one thing the start-up reads, gives the error number it must report, and
    // says whether the setup hint belongs in the message.
    QTest::newRow("no settings key") << "settings key" << int(Error::KeyNotFound) << true;
    QTest::newRow("no setup key") << "setup key" << int(Error::KeyNotFound) << true;
    QTest::newRow("no PositionX") << "PositionX" << int(Error::ValueNotFound) << true;
    // A PositionY that is not a number is a type mismatch, which running setup would not remedy.
    QTest::newRow("PositionY no number") << "PositionY text" << int(Error::TypeMismatch) << false;
    QTest::newRow("no link folder") << "link folder" << int(Error::PathNotFound) << true;
    // Something there that is not what it should be is the user's to look at.
    QTest::newRow("settings file a FIFO") << "settings FIFO" << int(Error::PathFileAccess) << false;
    QTest::newRow("link folder a file") << "link folder file" << int(Error::PathFileAccess) << false;
    // An escape sequence in a stored value must not reach the message box as raw control
    // characters.
    QTest::newRow("PositionY an escape sequence") << "PositionY escape" << int(Error::TypeMismatch) << false;
}

void TestMain::startUpFailureEndsWithStatusOne()
{
    QFETCH(QString, breakage);
    QFETCH(int, number);
    QFETCH(bool, setupHelps);
    ProgramFixture f;
    f.env.provision();
    // Only one breakage is made per row, and each is undone when the fixture goes away.
    if (breakage == "settings key")
        QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::Settings)));
    else if (breakage == "setup key")
        QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::WindowsSetup)));
    else if (breakage == "PositionX")
        f.setStored("PositionX", {});
    else if (breakage == "PositionY text")
        f.setStored("PositionY", "north");
    else if (breakage == "PositionY escape")
        f.setStored("PositionY", "\x1b[31mRED");
    else if (breakage == "settings FIFO")
        QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::Settings)) &&
                ::mkfifo(QFile::encodeName(SettingsKey::fileFor(Keys::Settings)).constData(), 0600) == 0);
    else
        QVERIFY(QDir(f.env.linkFolder()).removeRecursively());
    // The else branch above also removed the folder for this row, so a plain file can now take its
    // place; cleanPath drops the trailing separator so the file is made at the folder's own path.
    if (breakage == "link folder file") {
        QFile file(QDir::cleanPath(f.env.linkFolder()));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    f.program.showMain();

    // Every failure ends the program once with status 1.
    QCOMPARE(f.endings(), QList<int>{1});
    // The message always starts with the stop line and "Error N: ", so the error number is checked
    // through the message text.
    QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Critical, "Hopmark",
                       QStringLiteral("Hopmark has to stop.\nError %1: ").arg(number));
    const QString hint = QStringLiteral("\nRun hopmark-setup to create the settings and the link folder.");
    QCOMPARE(f.seams.onlyBox().endsWith(hint), setupHelps);
    // One line break comes after the stop line, and the setup hint adds a second one.
    QCOMPARE(f.seams.onlyBox().count(u'\n'), setupHelps ? 2 : 1);
    // The message must not contain ESC itself, whatever the stored value holds.
    QVERIFY2(!f.seams.onlyBox().contains(QChar(0x1b)), qPrintable(f.seams.onlyBox()));
    if (number == Error::PathFileAccess)
        QVERIFY2(f.seams.onlyBox().contains(QLatin1String(" exists but is not a ")), qPrintable(f.seams.onlyBox()));
    // After a failed start no window is left loaded.
    QVERIFY(!f.main());
    QCOMPARE(f.program.loadedCount(), 0);
}

namespace {

// Reads the titles row by row from the list of the program's loaded main window, and gives an
// empty list when no main window is loaded.
QStringList titlesOf(const Program& program)
{
    QStringList shown;
    if (const Main* main = program.loadedMain()) {
        const QAbstractItemModel* model = main->findChild<QListView*>(QStringLiteral("Hopmarks"))->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown.append(model->index(row, 0).data().toString());
    }
    return shown;
}

} // namespace

void TestMain::theFolderReadEarlyIsTheList_data()
{
    QTest::addColumn<QString>("breakage");
    // An empty string stands for no breakage, which is also how the ending count below tells this
    // row apart.
    QTest::newRow("none") << QString();
    QTest::newRow("no link folder") << "link folder";
    QTest::newRow("no setup key") << "setup key";
    QTest::newRow("link folder unreadable") << "unreadable";
}

// The folder read while the program starts gives the list, and a failure of it the same report
// at the same point as a read of the start-up sequence's own.
void TestMain::theFolderReadEarlyIsTheList()
{
    QFETCH(QString, breakage);
    ProgramFixture f;
    f.env.provision();
    for (const char* name : {"beta", "Zulu", "alpha2", "Alpha", "1st"})
        f.env.putLinkFile(name, "\"http://x/\"\r\n");
    // Each breakage is made before either program starts, so the early read and the normal read
    // meet the same folder.
    if (breakage == "link folder")
        QVERIFY(QDir(f.env.linkFolder()).removeRecursively());
    else if (breakage == "setup key")
        QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::WindowsSetup)));
    else if (breakage == "unreadable" && ::geteuid() != 0)
        QVERIFY(QFile::setPermissions(f.env.linkFolder(), QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QStringList early;
    QList<MessageBox::Shown> earlyBoxes;
    {
        // The second program, given an EarlyList, is built and destroyed in this scope, and its
        // titles and message boxes are set aside for comparison.
        EarlyList earlyList;
        Program program(&earlyList);
        QSignalSpy ended(&program, &Program::ended);
        program.showMain();
        early = titlesOf(program);
        earlyBoxes = f.seams.messages;
        f.seams.messages.clear();
        // One ending is expected in every row except no breakage and, when running as root, the
        // unreadable row.
        QCOMPARE(ended.size(), breakage.isEmpty() || (breakage == "unreadable" && ::geteuid() == 0) ? 0 : 1);
    }
    settle();
    f.program.showMain();
    // Read permission is given back after the second program has read the folder, so the test does
    // not leave an unreadable folder behind.
    QFile::setPermissions(f.env.linkFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The early read and the fixture's own start must give the same list and the same message
    // texts in the same order.
    QCOMPARE(early, f.titles());
    QCOMPARE(earlyBoxes.size(), f.seams.messages.size());
    for (qsizetype i = 0; i < earlyBoxes.size(); ++i)
        QCOMPARE(earlyBoxes.at(i).text, f.seams.messages.at(i).text);
    if (breakage.isEmpty())
        QCOMPARE(early, (QStringList{"1st", "Alpha", "alpha2", "beta", "Zulu"}));
}

void TestMain::aFolderTimeMayHideAChange_data()
{
    QTest::addColumn<qint64>("changedNs");
    QTest::addColumn<qint64>("nowNs");
    QTest::addColumn<bool>("mayHide");
    // Times are given in nanoseconds since the epoch.
    constexpr qint64 second = 1'000'000'000;

    // The rows put the boundary for a fine time at 100 ms: 50 ms after the change may still hide
    // another change, and exactly 100 ms after it no longer does.
    QTest::newRow("fine time, just changed") << 10 * second + 5 << 10 * second + 50'000'000 << true;
    QTest::newRow("fine time, a tick ago") << 10 * second + 5 << 10 * second + 100'000'005 << false;
    QTest::newRow("fine time, long ago") << 10 * second + 5 << 20 * second << false;
    // A file system that keeps whole seconds gives a change later in that second the same time.
    QTest::newRow("whole second, later in it") << 10 * second << 10 * second + 900'000'000 << true;
    QTest::newRow("whole second, long ago") << 10 * second << 12 * second << false;
}

void TestMain::aFolderTimeMayHideAChange()
{
    QFETCH(qint64, changedNs);
    QFETCH(qint64, nowNs);
    QFETCH(bool, mayHide);
    // The lambda splits nanoseconds into a timespec, whole seconds and the rest, so 10 * second +
    // 5 becomes {10, 5}.
    const auto time = [](qint64 ns) { return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)}; };
    // Only the static check is called, with no folder or program involved.
    QCOMPARE(EarlyList::timeMayHideChange(time(changedNs), time(nowNs)), mayHide);
}

// A link added between the early read and the start of the folder's watch is not lost.
void TestMain::aChangeAfterTheEarlyReadIsShown()
{
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile("First", "\"http://x/\"\r\n");
    // The EarlyList starts reading when it is made, before the program shows anything.
    EarlyList earlyList;
    Program program(&earlyList);
    // The read is over once the titles are taken; this one waits for it.
    QCOMPARE(earlyList.take(QStringLiteral("/elsewhere/")), std::nullopt);
    // Second is written after the early read and before the window shows, so only the folder's
    // watch can bring it into the list.
    f.env.putLinkFile("Second", "\"http://x/\"\r\n");

    program.showMain();
    // QTRY_COMPARE waits for the watch to catch up instead of expecting both titles at once.
    QTRY_COMPARE(titlesOf(program), (QStringList{"First", "Second"}));
}

void TestMain::unloadingTheLastWindowEndsTheProgram()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();

    // Right after the unload no ending has happened yet, since the ending waits for the event loop
    // to run.
    f.program.unloadMain();
    QVERIFY(f.endings().isEmpty());
    settle();

    QCOMPARE(f.endings(), QList<int>{0});
}

void TestMain::aHiddenLoadedWindowKeepsTheProgramRunning()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();
    // Asking for the add-link window loads it without showing it.
    NewItem& newItem = f.program.newItem();
    QVERIFY(!newItem.isVisible());

    f.program.unloadMain();
    // The main window is gone, but the hidden add-link window is still loaded, so the program
    // keeps running.
    settle();
    QVERIFY(f.endings().isEmpty());

    // Unloading the last loaded window, even one never shown, ends the program with status 0.
    f.program.unloadNewItem();
    settle();
    QCOMPARE(f.endings(), QList<int>{0});
}

void TestMain::aListRefreshDoesNotEndTheProgram()
{
    ProgramFixture f;
    f.env.provision();
    f.program.showMain();

    // A refresh reloads the list and must not be taken for the last window going away.
    f.program.refreshList();
    settle();

    QVERIFY(f.endings().isEmpty());
    QVERIFY(f.main());
    QCOMPARE(f.program.loadedCount(), 1);
}

void TestMain::draggingTheHandleMovesTheWindow()
{
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    Main* main = f.main();
    QWidget* handle = main->findChild<QWidget*>(QStringLiteral("WinPlus1"));
    // The grip point lies inside the 16 × 14 handle, and start is the same point in screen
    // coordinates.
    const QPoint grip(8, 7);
    const QPoint start = handle->mapToGlobal(grip);

    // The press, the moves and the release are sent straight to the handle, each with its point in
    // both the handle's and the screen's coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, grip, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    // Two moves with the left button held; only the total offset from the press, (40, 25), decides
    // where the window ends up.
    for (const QPoint by : {QPoint(10, 5), QPoint(40, 25)}) {
        QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(start + by), start + by, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(start + QPoint(40, 25)),
                        start + QPoint(40, 25), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);

    // From (80, 20), the 1200 and 300 twips start, plus (40, 25) gives (120, 45).
    QCOMPARE(main->pos(), QPoint(120, 45));
    f.program.unloadMain();
    // (120, 45) pixels is stored as 1800 and 675 twips when the window is unloaded.
    QCOMPARE(f.storedFloat("PositionX"), 1800.f);
    QCOMPARE(f.storedFloat("PositionY"), 675.f);
}

void TestMain::arrowKeysOnTheHandleMoveTheWindow()
{
    ProgramFixture f;
    f.env.provision(1200, 300);
    f.program.showMain();
    QWidget* handle = f.main()->findChild<QWidget*>(QStringLiteral("WinPlus1"));

    // From (80, 20), a plain Right moves one pixel and Shift+Down ten, which gives (81, 30).
    QTest::keyClick(handle, Qt::Key_Right);
    QTest::keyClick(handle, Qt::Key_Down, Qt::ShiftModifier);

    QCOMPARE(f.main()->pos(), QPoint(81, 30));
}

// QTEST_MAIN makes the QApplication that the widgets need and runs every slot of TestMain; the moc
// include is needed because the class with Q_OBJECT is in this .cpp file.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
