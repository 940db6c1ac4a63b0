// SPDX-License-Identifier: MIT
// The add-link window: its layout, the OK algorithm and its failures, Cancel and the close
// box, and its keys.
#include "menus.h"
#include "programfixture.h"

#include "error.h"
#include "main_window.h"
#include "newitem.h"
#include "noaccess.h"
#include "placement.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>

#include <unistd.h>

// Checks the add-link window, which also serves as the edit window: its fixed placement and
// controls, what OK writes into the link folder, what it asks or reports when it cannot write, and
// how Cancel, the close box, Enter and Escape end it. Most tests build their own ProgramFixture,
// start it, open the window with the New... menu item and type a title and a URL into the Nickname
// and Path boxes. Results are read back from the fixture: the link files and the trash, the
// message boxes its seams record (and the Yes/No answers queued in yesNo), the exit codes in
// endings, and whether the window is still loaded. Placement::keptInside is also tested on its own
// with plain rectangles.
class TestNewItem : public QObject {
    Q_OBJECT

private slots:
    void window();
    void keptInside_data();
    void keptInside();
    void staysOnTheScreen();
    void controls_data();
    void controls();
    void tabOrderAndFocus();
    void typingReplacesTheInitialTexts();

    void okWritesTheLink_data();
    void okWritesTheLink();
    void okReplacesALinkOfTheSameTitle();
    void okOverATakenTitleAnsweredNo();
    void editChangesTheLink_data();
    void editChangesTheLink();
    void editRefusesATakenTitle();
    void okOverALinkTheTrashCannotTakeAsks_data();
    void okOverALinkTheTrashCannotTakeAsks();
    void okFailureKeepsTheTexts_data();
    void okFailureKeepsTheTexts();
    void okWithoutTheSetupKeyEndsTheProgram();
    void easterEgg();
    void oneTriggerTextWritesNormally_data();
    void oneTriggerTextWritesNormally();

    void cancelAndCloseBoxWriteNothing_data();
    void cancelAndCloseBoxWriteNothing();
    void enterPressesOk_data();
    void enterPressesOk();
    void enterOnCancelCancels();
    void escapeCancels_data();
    void escapeCancels();
};

namespace {

// Each control is found by its object name; a null result means the window has no child of that
// name.
QLineEdit* nickname(NewItem& w)
{
    return w.findChild<QLineEdit*>(QStringLiteral("Nickname"));
}

QLineEdit* path(NewItem& w)
{
    return w.findChild<QLineEdit*>(QStringLiteral("Path"));
}

QPushButton* button(NewItem& w, const char* name)
{
    return w.findChild<QPushButton*>(QLatin1String(name));
}

/// The add-link window as New... shows it, active.
NewItem& openWindow(ProgramFixture& f)
{
    // Getting the window first loads it if needed, because the New... action lives on it.
    NewItem& w = f.program.newItem();
    menuItem(w, "mnuNew")->trigger();
    // Failing activation only warns, so the test goes on, and checks that depend on focus report
    // the problem.
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("the add-link window did not become active");
    return w;
}

// Both boxes are set directly, skipping key handling and the text selection that focus brings.
void type(NewItem& w, const QString& title, const QString& url)
{
    nickname(w)->setText(title);
    path(w)->setText(url);
}

} // namespace

void TestNewItem::window()
{
    ProgramFixture f;
    f.start();
    NewItem& w = f.program.newItem();
    // The window is loaded but stays hidden until New... or Edit shows it.
    QVERIFY(!w.isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("Add New Item"));
    // The client area, in twips 4995, 4710, 4665 x 1545, not centred; fixed in size.
    QCOMPARE(w.geometry(), QRect(333, 314, 311, 103));
    QCOMPARE(w.minimumSize(), QSize(311, 103));
    QCOMPARE(w.maximumSize(), QSize(311, 103));
    const Qt::WindowFlags flags = w.windowFlags();
    // Masking with WindowType_Mask compares the window type alone, leaving out the hint flags
    // checked below.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // a window of its own in the task bar
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w.font().pointSizeF(), 8.25);
    QVERIFY(w.font().bold());
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));

    // Placed again on every load, wherever the last one was moved to.
    w.move(10, 10);
    // Unloading, then settling so the old window is really gone, makes newItem load a fresh
    // window, which is placed at the fixed spot again despite the move.
    f.program.unloadNewItem();
    settle();
    QCOMPARE(f.program.newItem().geometry(), QRect(333, 314, 311, 103));
}

void TestNewItem::keptInside_data()
{
    // Each row gives the window frame, the screen's available area, and the expected top-left
    // corner after placement.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");
    const QRect screen(0, 0, 640, 400);
    QTest::newRow("fits") << QRect(333, 282, 327, 143) << QRect(0, 0, 1280, 800) << QPoint(333, 282);
    QTest::newRow("fits exactly") << QRect(0, 0, 640, 400) << screen << QPoint(0, 0);
    // The right edge 333 + 327 = 660 passes 640 by 20, so x becomes 313; the bottom 282 + 143 =
    // 425 passes 400 by 25, so y becomes 257.
    QTest::newRow("past the bottom and right") << QRect(333, 282, 327, 143) << screen << QPoint(313, 257);
    // Negative coordinates are moved up to the area's edge, here 0 and 0.
    QTest::newRow("past the top and left") << QRect(-50, -10, 100, 100) << screen << QPoint(0, 0);
    // A panel at the top and another screen's coordinates.
    QTest::newRow("area not at the origin")
        << QRect(1300, 10, 100, 100) << QRect(1280, 30, 800, 570) << QPoint(1300, 30);
    // A 700 by 500 frame is wider and taller than the 640 by 400 area, so it is pinned to the
    // area's top-left, 0,0, and keeps its size.
    QTest::newRow("larger than the area") << QRect(100, 100, 700, 500) << screen << QPoint(0, 0);
}

void TestNewItem::keptInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);
    // Only the position may change; the expected rectangle keeps the frame's size.
    QCOMPARE(Placement::keptInside(frame, available), QRect(placed, frame.size()));
}

// Also run on a screen too small for the fixed place (tests/menu/CMakeLists.txt).
void TestNewItem::staysOnTheScreen()
{
    ProgramFixture f;
    f.start();
    const QRect fixed(333, 314, 311, 103);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // frameAllowance is added as margins, growing the client rectangle to the whole window with
    // its frame; whether that fits decides whether the fixed place is kept.
    const bool fits = available.contains(fixed + Placement::frameAllowance);

    const QRect placed = f.program.newItem().geometry();

    QVERIFY2(available.contains(placed + Placement::frameAllowance), qPrintable(QDebug::toString(placed)));
    // The fixed place is used exactly when it fits; otherwise the window is moved into the area
    // but keeps its size.
    QCOMPARE(placed == fixed, fits);
    QCOMPARE(placed.size(), fixed.size());
}

void TestNewItem::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // twips / 15
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << "Label1" << QRect(8, 8, 33, 17) << "Title";
    QTest::newRow("Nickname") << "Nickname" << QRect(48, 8, 217, 19) << "New Hopmark";
    QTest::newRow("Label2") << "Label2" << QRect(8, 40, 33, 17) << "URL";
    QTest::newRow("Path") << "Path" << QRect(48, 40, 217, 19) << "http://";
    QTest::newRow("OkBTN") << "OkBTN" << QRect(48, 72, 57, 25) << "&Ok";
    QTest::newRow("CanBTN") << "CanBTN" << QRect(208, 72, 57, 25) << "&Cancel";
}

void TestNewItem::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    ProgramFixture f;
    f.start();
    NewItem& w = f.program.newItem();
    // Looked up as a plain widget, then cast to pick which text to compare.
    QWidget* control = w.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->font().family(), QStringLiteral("Arial"));
    QCOMPARE(control->font().pointSizeF(), 8.25);
    QVERIFY(!control->font().bold());
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        QVERIFY(!label->autoFillBackground());
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(edit->text(), text);
    } else if (auto* pushButton = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(pushButton->text(), text);
        // Only OK is the default button, which is what lets Enter in either box press it.
        QCOMPARE(pushButton->isDefault(), name == QLatin1String("OkBTN"));
    } else {
        QFAIL("unexpected kind of control");
    }
    // Only the title box is checked for a white background.
    if (name == QLatin1String("Nickname"))
        QCOMPARE(control->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestNewItem::tabOrderAndFocus()
{
    ProgramFixture f;
    f.start();
    NewItem& w = openWindow(f);
    // New... gives the focus to the title box first.
    QCOMPARE(QApplication::focusWidget(), nickname(w));
    // Tab runs from the URL box to OK and Cancel, then wraps round to the title box.
    const QStringList expected{"Path", "OkBTN", "CanBTN", "Nickname"};
    for (const QString& next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void TestNewItem::typingReplacesTheInitialTexts()
{
    ProgramFixture f;
    f.start();
    NewItem& w = openWindow(f);
    // settle lets the focus event that selects the initial text run before anything is typed.
    settle();
    // The texts are selected as each box gets the focus: typing replaces them.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Example"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("https://example.org/"));
    QCOMPARE(nickname(w)->text(), QStringLiteral("Example"));
    QCOMPARE(path(w)->text(), QStringLiteral("https://example.org/"));

    // A click into a box selects its text too.
    QTest::mouseClick(nickname(w), Qt::LeftButton, Qt::NoModifier, nickname(w)->rect().center());
    settle();
    QCOMPARE(nickname(w)->selectedText(), QStringLiteral("Example"));

    // The initial texts are as they were.
    f.program.unloadNewItem();
    settle();
    // The freshly loaded window shows the initial texts again, not the ones typed into the
    // unloaded window.
    NewItem& again = f.program.newItem();
    QCOMPARE(nickname(again)->text(), QStringLiteral("New Hopmark"));
    QCOMPARE(path(again)->text(), QStringLiteral("http://"));
}

void TestNewItem::okWritesTheLink_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("initial texts") << QString() << QString() << QByteArray("\"http://\"\r\n");
    QTest::newRow("typed") << "Home"
                           << "http://a/b" << QByteArray("\"http://a/b\"\r\n");
    QTest::newRow("no scheme") << "Example"
                               << "example.org/path" << QByteArray("\"https://example.org/path\"\r\n");
    QTest::newRow("www") << "Example"
                         << "www.example.com" << QByteArray("\"https://www.example.com\"\r\n");
    QTest::newRow("comma in URL") << "Comma"
                                  << "http://a/b,c" << QByteArray("\"http://a/b,c\"\r\n");
    // A URL's surrounding blanks go, as a browser drops them; a title's stay.
    QTest::newRow("blanks around the URL") << " Spaced "
                                           << " http://a " << QByteArray("\"http://a\"\r\n");
}

void TestNewItem::okWritesTheLink()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QByteArray, bytes);
    ProgramFixture f;
    f.start();
    // Both pointers are expected to turn null after OK: the add-link window is deleted and the
    // main window is replaced by a new one.
    const QPointer<Main> main = f.main();
    QPointer<NewItem> w = &openWindow(f);
    if (!title.isNull())
        type(*w, title, url);
    else
        title = QStringLiteral("New Hopmark");

    QTest::mouseClick(button(*w, "OkBTN"), Qt::LeftButton);

    // Exactly one link exists, under the typed title.
    QCOMPARE(f.env.links(), QStringList{title});
    QCOMPARE(f.env.linkFileBytes(title), bytes);
    // The list refresh, then the window goes.
    QCOMPARE(f.titles(), QStringList{title});
    // loadedNewItem is null right after the click, while the object itself is deleted only once
    // settle has run.
    QCOMPARE(f.loadedNewItem(), nullptr);
    settle();
    QVERIFY(!w);
    QVERIFY(!main);
    // The main window that f.main() now returns is a different one from before, and it is visible.
    QVERIFY(f.main()->isVisible());
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.endings().isEmpty());

    // The next New... starts afresh.
    NewItem& next = openWindow(f);
    QCOMPARE(nickname(next)->text(), QStringLiteral("New Hopmark"));
    QCOMPARE(path(next)->text(), QStringLiteral("http://"));
}

void TestNewItem::okReplacesALinkOfTheSameTitle()
{
    ProgramFixture f;
    f.start();
    // The link is written after start, so OK finds a title that is already taken.
    f.env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");
    NewItem& w = openWindow(f);
    type(w, QStringLiteral("Home"), QStringLiteral("http://new/"));
    // One Yes is queued for the replace question.
    f.seams.yesNo = {true};
    button(w, "OkBTN")->click();
    // The question quotes the old URL, taken from the existing file.
    QCOMPARE_BOX(f.seams, MessageBox::Icon::Exclamation, QStringLiteral("Add New Item"),
                 QStringLiteral("A link called \"Home\" already exists (http://old/). Replace it?"));
    QCOMPARE(f.env.links(), QStringList{"Home"});
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://new/\"\r\n"));
    QCOMPARE(f.loadedNewItem(), nullptr);
    // The old link went to the trash, from where the file manager puts it back once its
    // place is free again.
    QVERIFY(QFile::remove(f.env.linkFolder() + QStringLiteral("Home")));
    // restoreFromTrash succeeding shows the replaced link went to the trash rather than being
    // deleted.
    QVERIFY(f.env.restoreFromTrash(QStringLiteral("Home")));
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));
}

void TestNewItem::okOverATakenTitleAnsweredNo()
{
    ProgramFixture f;
    f.start();
    f.env.putLinkFile(QStringLiteral("Banana"), "\"https://old.example/\"\r\n");
    const QPointer<Main> main = f.main();
    NewItem& w = openWindow(f);
    type(w, QStringLiteral("Banana"), QStringLiteral("https://new.example/"));
    // No answer is queued here, so the replace question gets No.
    button(w, "OkBTN")->click();
    settle();
    QCOMPARE_BOX(f.seams, MessageBox::Icon::Exclamation, QStringLiteral("Add New Item"),
                 QStringLiteral("A link called \"Banana\" already exists (https://old.example/). Replace it?"));
    // Back to the form, the texts kept; nothing written, the list not refreshed.
    QCOMPARE(f.loadedNewItem(), &w);
    QVERIFY(w.isVisible());
    QCOMPARE(nickname(w)->text(), QStringLiteral("Banana"));
    QCOMPARE(path(w)->text(), QStringLiteral("https://new.example/"));
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Banana")), QByteArray("\"https://old.example/\"\r\n"));
    // Answering No moves nothing to the trash.
    QVERIFY(f.env.trash().isEmpty());
    QCOMPARE(f.main(), main.data());
    // The same URL again asks nothing.
    path(w)->setText(QStringLiteral("https://old.example/"));
    button(w, "OkBTN")->click();
    // The count stays at the one earlier message, and OK this time unloads the window.
    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.loadedNewItem(), nullptr);
}

void TestNewItem::editChangesTheLink_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("stored");
    QTest::newRow("new URL") << "Banana"
                             << "https://new.example/"
                             << "https://new.example/";
    QTest::newRow("new URL without a scheme") << "Banana"
                                              << "new.example/x"
                                              << "https://new.example/x";
    QTest::newRow("new title") << "Cherry"
                               << "https://old.example/"
                               << "https://old.example/";
    QTest::newRow("both") << "Cherry"
                          << "https://new.example/"
                          << "https://new.example/";
}

void TestNewItem::editChangesTheLink()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, stored);
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile(QStringLiteral("Apple"), "\"https://apple/\"\r\n");
    f.env.putLinkFile(QStringLiteral("Banana"), "\"https://old.example/\"\r\n");
    f.start();
    f.select(QStringLiteral("Banana"));
    // Shift+F2 on the list opens the selected link in the same window, titled Edit Item and filled
    // with its title and URL.
    QTest::keyClick(f.list(), Qt::Key_F2, Qt::ShiftModifier);
    NewItem* w = f.loadedNewItem();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Edit Item"));
    QCOMPARE(nickname(*w)->text(), QStringLiteral("Banana"));
    QCOMPARE(path(*w)->text(), QStringLiteral("https://old.example/"));

    type(*w, title, url);
    button(*w, "OkBTN")->click();

    QVERIFY(f.seams.messages.isEmpty());
    // The edited link keeps its place beside Apple under the typed title, so the "new URL" rows
    // leave Banana and the others turn it into Cherry.
    QCOMPARE(f.env.links(), (QStringList{"Apple", title}));
    QCOMPARE(f.env.linkFileBytes(title), "\"" + stored.toUtf8() + "\"\r\n");
    QCOMPARE(f.selectedTitle(), title);
    QCOMPARE(f.loadedNewItem(), nullptr);
    // A new URL sends the old version to the trash; a new title alone only renames.
    const bool newUrl = stored != QLatin1String("https://old.example/");
    QCOMPARE(f.env.trash().size(), newUrl ? 1 : 0);
    if (newUrl)
        QCOMPARE(f.env.trash().first().bytes, QByteArray("\"https://old.example/\"\r\n"));

    // Undo takes the edit back whole.
    QTest::keyClick(f.list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.env.links(), (QStringList{"Apple", "Banana"}));
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Banana")), QByteArray("\"https://old.example/\"\r\n"));
    // Undo also takes the old version back out of the trash.
    QVERIFY(f.env.trash().isEmpty());
    QCOMPARE(f.selectedTitle(), QStringLiteral("Banana"));
}

void TestNewItem::editRefusesATakenTitle()
{
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile(QStringLiteral("Apple"), "\"https://apple/\"\r\n");
    f.env.putLinkFile(QStringLiteral("Banana"), "\"https://banana/\"\r\n");
    f.start();
    f.select(QStringLiteral("Banana"));
    // The Edit menu item opens the same edit window as Shift+F2.
    f.choose("mnuEdit");
    NewItem* w = f.loadedNewItem();
    QVERIFY(w);
    // Apple already belongs to another link, so the edit would take a title in use.
    type(*w, QStringLiteral("Apple"), QStringLiteral("https://banana/"));
    button(*w, "OkBTN")->click();
    // As F2 refuses it: nothing asked, nothing replaced, the window kept.
    QCOMPARE(f.seams.messages.size(), 1);
    // Only the error number at the start of the text is checked.
    QVERIFY2(f.seams.messages.first().text.startsWith(QStringLiteral("Error 58: ")),
             qPrintable(f.seams.messages.first().text));
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Apple")), QByteArray("\"https://apple/\"\r\n"));
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Banana")), QByteArray("\"https://banana/\"\r\n"));
    QCOMPARE(f.loadedNewItem(), w);
    QCOMPARE(nickname(*w)->text(), QStringLiteral("Apple"));
}

void TestNewItem::okOverALinkTheTrashCannotTakeAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No: nothing changes") << false;
    QTest::newRow("Yes: replaced for good") << true;
}

// The old link of the title is deleted for good only when the user says so.
void TestNewItem::okOverALinkTheTrashCannotTakeAsks()
{
    QFETCH(bool, yes);
    ProgramFixture f;
    f.start();
    // A plain file sits where the trash folder should be, so moving the old link to the trash
    // fails with Not a directory.
    f.env.putFile(QStringLiteral("data/Trash"), "not a folder");
    f.env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");
    // Yes to replacing the link of that title, then the answer to deleting it for good.
    f.seams.yesNo = {true, yes};
    NewItem& w = openWindow(f);
    type(w, QStringLiteral("Home"), QStringLiteral("http://new/"));

    button(w, "OkBTN")->click();
    settle();

    // Two boxes are shown: the replace question first, then the delete-for-good question checked
    // here.
    QCOMPARE(f.seams.messages.size(), 2);
    const MessageBox::Shown& asked = f.seams.messages.last();
    // dataHome supplies the path in front of /Trash in the expected text.
    QCOMPARE(Seams::box(asked.icon, asked.title, asked.text),
             Seams::box(MessageBox::Icon::Exclamation, "Hopmark",
                        QStringLiteral("Cannot move \"Home\" to the trash (%1/Trash: Not a directory). Delete it for "
                                       "good?")
                            .arg(f.env.dataHome())));
    QCOMPARE(f.env.links(), QStringList{"Home"});
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Home")),
             yes ? QByteArray("\"http://new/\"\r\n") : QByteArray("\"http://old/\"\r\n"));
    // Answered No, the window stays with the user's texts.
    QCOMPARE(f.loadedNewItem() != nullptr && f.loadedNewItem()->isVisible(), !yes);
    if (!yes)
        return;
    // The old link, in no trash, comes back from what the replace kept of it.
    f.select(QStringLiteral("Home"));
    // With Home selected, Ctrl+Z restores the old URL without showing another box.
    QTest::keyClick(f.list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.seams.messages.size(), 2);
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));
}

void TestNewItem::okFailureKeepsTheTexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("setUp"); // what is wrong besides the title
    // Zero means the error number is not fixed; only the "Error " prefix is checked then.
    QTest::addColumn<int>("number");
    // The first five rows fail on the title alone: empty, stepping out of the folder, holding a
    // separator, being "..", or holding a control character.
    QTest::newRow("empty title") << ""
                                 << "" << int(Error::BadFileName);
    QTest::newRow("parent folder step") << "../x"
                                        << "" << int(Error::BadFileName);
    QTest::newRow("separator") << "a/b"
                               << "" << int(Error::BadFileName);
    QTest::newRow("dot dot") << ".."
                             << "" << int(Error::BadFileName);
    QTest::newRow("control character") << "a\tb"
                                       << "" << int(Error::BadFileName);
    QTest::newRow("link folder gone") << "Home"
                                      << "no folder" << int(Error::PathNotFound);
    // A subfolder named Sub takes the title, so writing a link of that name fails.
    QTest::newRow("title names a folder") << "Sub"
                                          << "folder Sub" << 0;
    QTest::newRow("folder read-only") << "Home"
                                      << "read-only" << 0;
    // Only a link a browser can open is stored; the message says why.
    QTest::newRow("empty URL") << "Home"
                               << "url " << int(Error::InvalidArgument);
    QTest::newRow("javascript URL") << "Home"
                                    << "url javascript:alert(1)" << int(Error::InvalidArgument);
    QTest::newRow("a word for a URL") << "Home"
                                      << "url banana" << int(Error::InvalidArgument);
}

void TestNewItem::okFailureKeepsTheTexts()
{
    QFETCH(QString, title);
    QFETCH(QString, setUp);
    QFETCH(int, number);
    ProgramFixture f;
    f.start();
    const QString folder = f.env.linkFolder();
    if (setUp == QLatin1String("no folder")) {
        // The whole link folder is removed, so the write finds no folder.
        QVERIFY(QDir(folder).removeRecursively());
    } else if (setUp == QLatin1String("folder Sub")) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("Sub")));
    }
    // Root writes into a read-only folder unless it lays down the rights that let it.
    std::optional<PermissionsHold> permissions;
    if (setUp == QLatin1String("read-only")) {
        // holds() being false means the removed write right would not stop the write, so the row
        // is skipped.
        if (!permissions.emplace().holds())
            QSKIP("permissions do not hold for root here: its capabilities cannot be changed");
        // The owner keeps read and search rights but loses write.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QStringList before = f.env.links();
    const QPointer<Main> main = f.main();
    NewItem& w = openWindow(f);
    // For "url " rows the rest of setUp is the URL to type, empty for the bare "url " row; every
    // other row types a URL that is valid.
    const QString url = setUp.startsWith(QLatin1String("url ")) ? setUp.mid(4) : QStringLiteral("http://a/b");
    type(w, title, url);

    button(w, "OkBTN")->click();
    settle();
    // Write rights come back before the checks, so a failing check, which returns early, does not
    // leave a read-only folder behind.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(f.seams.messages.size(), 1);
    const MessageBox::Shown& shown = f.seams.messages.first();
    QCOMPARE(shown.icon, MessageBox::Icon::Critical);
    QCOMPARE(shown.title, QStringLiteral("Error"));
    // The error report is a single line.
    QVERIFY2(!shown.text.contains(QLatin1Char('\n')), qPrintable(shown.text));
    if (number)
        QVERIFY2(shown.text.startsWith(QStringLiteral("Error %1: ").arg(number)), qPrintable(shown.text));
    else
        QVERIFY2(shown.text.startsWith(QStringLiteral("Error ")), qPrintable(shown.text));
    // Nothing written, the list not refreshed, the window still up with what was typed.
    QCOMPARE(f.env.links(), before);
    QCOMPARE(f.main(), main.data());
    QCOMPARE(f.loadedNewItem(), &w);
    QVERIFY(w.isVisible());
    QCOMPARE(nickname(w)->text(), title);
    QCOMPARE(path(w)->text(), url);
    QVERIFY(f.endings().isEmpty());

    // Corrected, it goes through.
    if (setUp.isEmpty()) {
        nickname(w)->setText(QStringLiteral("Fixed"));
        button(w, "OkBTN")->click();
        QCOMPARE(f.env.links(), QStringList{"Fixed"});
    }
}

void TestNewItem::okWithoutTheSetupKeyEndsTheProgram()
{
    ProgramFixture f;
    f.start();
    NewItem& w = openWindow(f);
    // The setup key's file is removed while the window is open, so OK fails as soon as it tries to
    // open the key.
    QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::WindowsSetup)));
    button(w, "OkBTN")->click();
    // Opening the key comes before the add-link report takes over: the top-level report.
    QCOMPARE(f.endings(), QList<int>{1});
    // QCOMPARE_BOX_START checks only the start of the text, which ends with KeyNotFound's number;
    // the program ended with code 1.
    QCOMPARE_BOX_START(f.seams, MessageBox::Icon::Critical, "Hopmark",
                       QStringLiteral("Hopmark has to stop.\nError %1: ").arg(int(Error::KeyNotFound)));
    QVERIFY(f.env.links().isEmpty());
}

void TestNewItem::easterEgg()
{
    ProgramFixture f;
    f.start();
    const QPointer<Main> main = f.main();
    NewItem& w = openWindow(f);
    // This exact title and URL together show an information box instead of writing anything, and
    // the window keeps what was typed.
    type(w, QStringLiteral("ZEPH"), QStringLiteral("Marmalade"));
    button(w, "OkBTN")->click();
    settle();

    QCOMPARE_BOX(f.seams, MessageBox::Icon::Information, "Easter Egg!",
                 "I bet you expected an easter egg!\nWell you found it! Be off with you!");
    QVERIFY(f.env.links().isEmpty());
    QCOMPARE(f.main(), main.data());
    QVERIFY(w.isVisible());
    QCOMPARE(nickname(w)->text(), QStringLiteral("ZEPH"));
    QCOMPARE(path(w)->text(), QStringLiteral("Marmalade"));
}

void TestNewItem::oneTriggerTextWritesNormally_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    // Each row differs from the pair above in one way: only the title matches, only the URL
    // matches, the title's case differs, or the URL has a trailing blank.
    QTest::newRow("title only") << "ZEPH"
                                << "http://x/";
    QTest::newRow("URL only") << "Jam"
                              << "Marmalade";
    QTest::newRow("other case") << "zeph"
                                << "Marmalade";
    QTest::newRow("trailing blank") << "ZEPH"
                                    << "Marmalade ";
}

void TestNewItem::oneTriggerTextWritesNormally()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    ProgramFixture f;
    f.start();
    NewItem& w = openWindow(f);
    type(w, title, url);
    button(w, "OkBTN")->click();
    // Rows whose URL starts with Marmalade go the normal way and fail because a single word is not
    // a URL; the others write their link.
    if (url.startsWith(QLatin1String("Marmalade"))) {
        // No easter egg: the normal way, on which a word is no URL a link can have.
        QCOMPARE(f.seams.messages.size(), 1);
        QCOMPARE(f.seams.messages.first().title, QStringLiteral("Error"));
        QVERIFY2(f.seams.messages.first().text.startsWith(QStringLiteral("Error 5: ")),
                 qPrintable(f.seams.messages.first().text));
        QVERIFY(f.env.links().isEmpty());
        return;
    }
    QVERIFY(f.seams.messages.isEmpty());
    QCOMPARE(f.env.links(), QStringList{title});
    // toLatin1 is enough here because the row URLs are plain ASCII.
    QCOMPARE(f.env.linkFileBytes(title), "\"" + url.toLatin1() + "\"\r\n");
    QCOMPARE(f.titles(), QStringList{title});
}

void TestNewItem::cancelAndCloseBoxWriteNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestNewItem::cancelAndCloseBoxWriteNothing()
{
    QFETCH(bool, closeBox);
    ProgramFixture f;
    f.start();
    const QPointer<Main> main = f.main();
    QPointer<NewItem> w = &openWindow(f);
    type(*w, QStringLiteral("Typed"), QStringLiteral("http://typed/"));
    // close() returns true once the close is accepted.
    if (closeBox)
        QVERIFY(w->close());
    else
        QTest::mouseClick(button(*w, "CanBTN"), Qt::LeftButton);

    // The window is hidden and forgotten by the program at once, but it is deleted only after
    // settle.
    QVERIFY(!w->isVisible());
    QCOMPARE(f.loadedNewItem(), nullptr);
    settle();
    QVERIFY(!w);
    QVERIFY(f.env.links().isEmpty());
    QCOMPARE(f.main(), main.data());
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.endings().isEmpty()); // the main window is still loaded

    NewItem& next = openWindow(f);
    QCOMPARE(nickname(next)->text(), QStringLiteral("New Hopmark"));
    QCOMPARE(path(next)->text(), QStringLiteral("http://"));
}

void TestNewItem::enterPressesOk_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in the title") << "Nickname" << int(Qt::Key_Return);
    QTest::newRow("Enter in the title") << "Nickname" << int(Qt::Key_Enter);
    QTest::newRow("Return in the URL") << "Path" << int(Qt::Key_Return);
    QTest::newRow("Return on Ok") << "OkBTN" << int(Qt::Key_Return);
}

void TestNewItem::enterPressesOk()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    ProgramFixture f;
    f.start();
    NewItem& w = openWindow(f);
    type(w, QStringLiteral("Keyed"), QStringLiteral("http://k/"));
    QWidget* target = w.findChild<QWidget*>(focus);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // The keypad's Enter comes with KeypadModifier, as a real key event would carry it.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(f.env.links(), QStringList{"Keyed"});
    QCOMPARE(f.loadedNewItem(), nullptr);
}

void TestNewItem::enterOnCancelCancels()
{
    // As in any dialog, Enter presses the button that has the focus.
    ProgramFixture f;
    f.start();
    NewItem& w = openWindow(f);
    // With the focus on Cancel, Enter presses Cancel rather than the default OK.
    button(w, "CanBTN")->setFocus();
    QTest::keyClick(button(w, "CanBTN"), Qt::Key_Return);
    QVERIFY(f.env.links().isEmpty());
    QCOMPARE(f.loadedNewItem(), nullptr);
}

void TestNewItem::escapeCancels_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("focus");
    // Eight rows: each of the four controls, once in the add window and once in the edit window.
    for (const bool edit : {false, true}) {
        for (const char* name : {"Nickname", "Path", "OkBTN", "CanBTN"})
            QTest::addRow("%s, in %s", edit ? "Edit Item" : "Add New Item", name) << edit << QString::fromLatin1(name);
    }
}

void TestNewItem::escapeCancels()
{
    QFETCH(bool, edit);
    QFETCH(QString, focus);
    ProgramFixture f;
    f.env.provision();
    f.env.putLinkFile(QStringLiteral("Banana"), "\"https://banana/\"\r\n");
    f.start();
    NewItem* w = nullptr;
    if (edit) {
        f.select(QStringLiteral("Banana"));
        // The edit path starts from Banana, so a wrongly applied Escape would show up in its file.
        f.choose("mnuEdit");
        w = f.loadedNewItem();
    } else {
        w = &openWindow(f);
    }
    QVERIFY(w && w->isVisible());
    type(*w, QStringLiteral("Typed"), QStringLiteral("http://typed/"));
    QWidget* target = w->findChild<QWidget*>(focus);
    target->setFocus();
    // Escape is sent to the control that has the focus; in every row it closes the window like
    // Cancel.
    QTest::keyClick(target, Qt::Key_Escape);
    // As Cancel: the window goes, nothing is written.
    QCOMPARE(f.loadedNewItem(), nullptr);
    QCOMPARE(f.env.links(), QStringList{"Banana"});
    QCOMPARE(f.env.linkFileBytes(QStringLiteral("Banana")), QByteArray("\"https://banana/\"\r\n"));
    QVERIFY(f.seams.messages.isEmpty());
    // The next New... starts afresh, as Add New Item.
    NewItem& next = openWindow(f);
    // After an edit has been cancelled, New... still opens the window as Add New Item with the
    // initial title.
    QCOMPARE(next.windowTitle(), QStringLiteral("Add New Item"));
    QCOMPARE(nickname(next)->text(), QStringLiteral("New Hopmark"));
}

QTEST_MAIN(TestNewItem)
#include "tst_newitem.moc"
