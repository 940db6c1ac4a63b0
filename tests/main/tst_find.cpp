// SPDX-License-Identifier: MIT
// Finding links by words typed into the list, tooltips, and the window made larger.
#include "programfixture.h"

#include "links.h"
#include "main_window.h"
#include "settings.h"
#include "titlefilter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSizeGrip>
#include <QTest>

namespace {

struct Link {
    const char* title;
    const char* url;
};

// The titles mix an accent, an en dash, colons, digits and letter case, so that each find rule
// below has a title to test on.
const Link someLinks[] = {
    {"Arch Wiki", "https://wiki.archlinux.org/"},
    {"Ärzte ohne Grenzen", "https://www.aerzte-ohne-grenzen.de/"},
    {"GitHub - bob: qt", "https://github.com/bob/qt"},
    {"Qt bugs: issue 42 by bob", "https://bugreports.qt.io/browse/QTBUG-42"},
    {"r-pipewire - Reddit", "https://www.reddit.com/r/pipewire/"},
    {"Tagesschau – Nachrichten", "https://www.tagesschau.de/"},
};

void putLinks(ProgramFixture& f)
{
    for (const Link& link : someLinks)
        f.env.putLinkFile(QString::fromUtf8(link.title), QByteArray("\"") + link.url + "\"\r\n");
}

// Looked up by object name on each call, because the main window can be rebuilt between steps.
QLineEdit* findField(const ProgramFixture& f)
{
    return f.main()->findChild<QLineEdit*>(QStringLiteral("txtFind"));
}

TitleFilter* filterOf(const ProgramFixture& f)
{
    // Null if the list's model is not a TitleFilter.
    return qobject_cast<TitleFilter*>(f.list()->model());
}

/// Starts the program with the links, and waits until their URLs are read.
void startWithLinks(ProgramFixture& f)
{
    // f.browser() is the browser the program starts, so an opened link shows up in f.started.
    f.env.provision(1200, 300, f.browser());
    putLinks(f);
    f.program.showMain();
    QVERIFY(f.main());
    // Active, so that where the keyboard goes can be seen.
    QVERIFY(QTest::qWaitForWindowActive(f.main()));
    // Until the filter has the URLs, words that occur only in a URL find nothing.
    QTRY_VERIFY(filterOf(f)->hasUrls());
}

bool inView(QListView* list, const QString& title)
{
    // Only the list's model rows are searched; a title that is not there gives false.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        // The row must at least partly overlap the viewport, that is, it must be scrolled into
        // view.
        if (index.data().toString() == title)
            return list->viewport()->rect().intersects(list->visualRect(index));
    }
    return false;
}

} // namespace

class TestFind : public QObject {
    Q_OBJECT

private slots:
    void typedWordsFindTheLinkAndEnterOpensIt_data();
    void typedWordsFindTheLinkAndEnterOpensIt();
    void titlesAreSearchedBeforeTheUrlsAreIn();
    void keysMoveAndEditInTheField();
    void theFieldOpens_data();
    void theFieldOpens();
    void aBlankFirstOpensNothing();
    void escapeBringsBackTheWholeListWithThePlaceKept();
    void anEmptiedFieldBringsBackTheWholeList();
    void enterWithNothingFoundOpensNothing();
    void anEmptyFieldOutlastsAnotherWindow();
    void theFolderWatchKeepsTheFindsCurrent();
    void aTooltipShowsTitleAndUrl();
    void theFieldLiesOverTheListsBottomEdge();
    void aLargerWindowKeepsItsControlsAtTheBottomRight();
    void theCornerMakesTheWindowLarger();
    void neverSmallerThanTheFirstSize();
    void aResizedWindowComesBackAtItsSize();
    void aStoredSizeIsHeldToTheFirstSize_data();
    void aStoredSizeIsHeldToTheFirstSize();
};

void TestFind::typedWordsFindTheLinkAndEnterOpensIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("a word from the middle of a title") << "pipewire" << QStringList{"r-pipewire - Reddit"};
    QTest::newRow("after a dash") << "nachrichten" << QStringList{"Tagesschau – Nachrichten"};
    // Typed letters without the accent still match the accented title.
    QTest::newRow("without the accent") << "arz" << QStringList{"Ärzte ohne Grenzen"};
    QTest::newRow("another case") << "ARCH wiki" << QStringList{"Arch Wiki"};
    // Each word must be found somewhere in the title, in any order.
    QTest::newRow("words in any order") << "issue bob qt" << QStringList{"Qt bugs: issue 42 by bob"};
    QTest::newRow("a word of the URL") << "archlinux" << QStringList{"Arch Wiki"};
    // The title that begins with the typed word is listed before the one where it is a later word.
    QTest::newRow("starts first") << "qt" << QStringList{"Qt bugs: issue 42 by bob", "GitHub - bob: qt"};
}

void TestFind::typedWordsFindTheLinkAndEnterOpensIt()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    ProgramFixture f;
    startWithLinks(f);

    // Typing while the list has focus opens the field and passes the keys on to it.
    QTest::keyClicks(f.list(), typed);

    QCOMPARE(findField(f)->text(), typed);
    QVERIFY(findField(f)->isVisible());
    QCOMPARE(f.titles(), found);
    // The first link found is selected, so Return opens it.
    QCOMPARE(f.selectedTitle(), found.first());
    QTest::keyClick(findField(f), Qt::Key_Return);
    QCOMPARE(f.started.size(), 1);
    const QString title = found.first();
    // The URL is looked up by the found title, so the started browser's single argument can be
    // checked.
    const auto link = std::find_if(std::begin(someLinks), std::end(someLinks),
                                   [&title](const Link& l) { return QString::fromUtf8(l.title) == title; });
    QCOMPARE(f.started.first().arguments, QStringList{QString::fromUtf8(link->url)});
    QVERIFY(f.seams.messages.isEmpty());
}

void TestFind::titlesAreSearchedBeforeTheUrlsAreIn()
{
    ProgramFixture f;
    f.env.provision();
    putLinks(f);
    f.program.showMain();
    // Nothing is read before the window is painted: the words are looked for in the titles.
    QVERIFY(!filterOf(f)->hasUrls());
    QTest::keyClicks(f.list(), "archlinux");
    // No title contains "archlinux", so the list is empty until the URLs are read.
    QCOMPARE(f.titles(), QStringList{});
    // Once they are in, the URLs are searched too.
    QTRY_COMPARE(f.titles(), QStringList{"Arch Wiki"});
    QVERIFY(filterOf(f)->hasUrls());
    // The link found once the URLs are in is selected too.
    QCOMPARE(f.selectedTitle(), QStringLiteral("Arch Wiki"));
}

void TestFind::keysMoveAndEditInTheField()
{
    ProgramFixture f;
    startWithLinks(f);
    QTest::keyClicks(f.list(), "bob");
    // "bob" begins neither title, so the two stay in alphabetical order.
    QCOMPARE(f.titles(), (QStringList{"GitHub - bob: qt", "Qt bugs: issue 42 by bob"}));
    QCOMPARE(f.selectedTitle(), QStringLiteral("GitHub - bob: qt"));

    QLineEdit* field = findField(f);
    // Up and Down in the field move the selection in the list, while the focus stays in the field.
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(f.selectedTitle(), QStringLiteral("Qt bugs: issue 42 by bob"));
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(f.selectedTitle(), QStringLiteral("GitHub - bob: qt"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("bo"));
    // Typing on in the list goes on in the field; Backspace there edits it too.
    f.select(QStringLiteral("GitHub - bob: qt"));
    QTest::keyClicks(f.list(), "b qt");
    QCOMPARE(field->text(), QStringLiteral("bob qt"));
    QTest::keyClick(f.list(), Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("bob q"));
    // Return in the list opens the selected link, just as it does in the field.
    QTest::keyClick(f.list(), Qt::Key_Return);
    QCOMPARE(f.started.size(), 1);
    QCOMPARE(f.started.first().arguments, QStringList{"https://github.com/bob/qt"});
}

void TestFind::theFieldOpens_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier);
    // A bare "/" opens the field just as Ctrl+F does.
    QTest::newRow("/") << int(Qt::Key_Slash) << int(Qt::NoModifier);
}

void TestFind::theFieldOpens()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ProgramFixture f;
    startWithLinks(f);
    QVERIFY(findField(f)->isHidden());

    QTest::keyClick(f.list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(findField(f)->isVisible());
    // The key that opens the field is not typed into it, and the whole list still shows.
    QCOMPARE(findField(f)->text(), QString());
    QCOMPARE(f.titles().size(), qsizetype(std::size(someLinks)));
    // What is typed next goes to the field, "/" too.
    QTest::keyClicks(findField(f), "bob/qt");
    QCOMPARE(f.titles(), QStringList{"GitHub - bob: qt"});
    // The slot the menu's Find calls does the same.
    QTest::keyClick(findField(f), Qt::Key_Escape);
    f.main()->showFind();
    QVERIFY(findField(f)->isVisible());
    // The slot also gives the field the keyboard.
    QVERIFY(findField(f)->hasFocus());
}

void TestFind::aBlankFirstOpensNothing()
{
    ProgramFixture f;
    startWithLinks(f);
    // A space as the first key opens no field and leaves the list whole.
    QTest::keyClick(f.list(), Qt::Key_Space);
    QVERIFY(findField(f)->isHidden());
    QCOMPARE(f.titles().size(), qsizetype(std::size(someLinks)));
}

void TestFind::escapeBringsBackTheWholeListWithThePlaceKept()
{
    ProgramFixture f;
    f.env.provision();
    for (int i = 0; i < 100; ++i)
        f.env.putLinkFile(QStringLiteral("Link %1").arg(i, 3, 10, QLatin1Char('0')), "\"http://l/\"\r\n");
    f.program.showMain();
    // Active, so that where the keyboard goes can be seen.
    QVERIFY(QTest::qWaitForWindowActive(f.main()));
    QTest::keyClicks(f.list(), "07");
    // The words that start "07" first, then "007".
    QCOMPARE(f.titles(), (QStringList{"Link 070", "Link 071", "Link 072", "Link 073", "Link 074", "Link 075",
                                      "Link 076", "Link 077", "Link 078", "Link 079", "Link 007"}));
    // Two steps down move the selection from "Link 070" to "Link 072".
    QTest::keyClick(findField(f), Qt::Key_Down);
    QTest::keyClick(findField(f), Qt::Key_Down);

    QTest::keyClick(findField(f), Qt::Key_Escape);

    QVERIFY(findField(f)->isHidden());
    QCOMPARE(findField(f)->text(), QString());
    QCOMPARE(f.titles().size(), 100);
    // The selection made while finding is kept in the whole list and scrolled into view.
    QCOMPARE(f.selectedTitle(), QStringLiteral("Link 072"));
    QVERIFY(inView(f.list(), QStringLiteral("Link 072")));
    // The keyboard goes back to the list.
    QVERIFY(f.list()->hasFocus());
    // Escape in the list does the same.
    QTest::keyClicks(f.list(), "99");
    QCOMPARE(f.titles(), QStringList{"Link 099"});
    f.select(QStringLiteral("Link 099"));
    QTest::keyClick(f.list(), Qt::Key_Escape);
    QCOMPARE(f.titles().size(), 100);
    QCOMPARE(f.selectedTitle(), QStringLiteral("Link 099"));
    QVERIFY(inView(f.list(), QStringLiteral("Link 099")));
}

void TestFind::anEmptiedFieldBringsBackTheWholeList()
{
    ProgramFixture f;
    startWithLinks(f);
    QTest::keyClicks(f.list(), "wi");
    // "wi" matches two titles, one of them inside a word.
    QCOMPARE(f.titles().size(), 2); // Arch Wiki, r-pipewire
    QTest::keyClick(findField(f), Qt::Key_Down);
    QTest::keyClick(findField(f), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A and then Backspace empty the field, which brings back the whole list with the second
    // match still selected.
    QTest::keyClick(findField(f), Qt::Key_Backspace);
    QCOMPARE(f.titles().size(), qsizetype(std::size(someLinks)));
    QCOMPARE(f.selectedTitle(), QStringLiteral("r-pipewire - Reddit"));
    // The field stays for new words.
    QVERIFY(findField(f)->isVisible());
}

void TestFind::enterWithNothingFoundOpensNothing()
{
    ProgramFixture f;
    startWithLinks(f);
    // No title or URL contains "zebra".
    QTest::keyClicks(f.list(), "zebra");
    QCOMPARE(f.titles(), QStringList{});
    // Return with nothing found starts no browser and shows no box.
    QTest::keyClick(findField(f), Qt::Key_Return);
    QVERIFY(f.started.isEmpty());
    QVERIFY(f.seams.messages.isEmpty());
}

void TestFind::anEmptyFieldOutlastsAnotherWindow()
{
    ProgramFixture f;
    startWithLinks(f);
    QTest::keyClick(f.list(), Qt::Key_Slash);
    QVERIFY(findField(f)->hasFocus());

    // Another window for a while: coming back, the field still has the keyboard, and the
    // words typed then find links.
    QWidget other;
    other.show();
    other.activateWindow();
    // The main window loses activation, and gets it back below.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    f.main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main()));
    QVERIFY(findField(f)->isVisible());
    QCOMPARE(QApplication::focusWidget(), findField(f));
    QTest::keyClicks(QApplication::focusWidget(), "bob/qt");
    QCOMPARE(f.titles(), QStringList{"GitHub - bob: qt"});

    // Emptied, it goes once the list takes the keyboard.
    QTest::keyClick(findField(f), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(findField(f), Qt::Key_Backspace);
    QVERIFY(findField(f)->isVisible());
    // An emptied field is hidden once the list takes the keyboard.
    f.list()->setFocus(Qt::MouseFocusReason);
    QVERIFY(findField(f)->isHidden());
    QCOMPARE(f.titles().size(), qsizetype(std::size(someLinks)));

    // The window is taken apart with the empty field in the keyboard's hold: its going
    // inactive then must not reach the half-destroyed window.
    QTest::keyClick(f.list(), Qt::Key_Slash);
    QVERIFY(findField(f)->hasFocus());
}

void TestFind::theFolderWatchKeepsTheFindsCurrent()
{
    ProgramFixture f;
    startWithLinks(f);
    // Kept to check that the folder changes update the same window instead of building a new one.
    Main* const main = f.main();
    QTest::keyClicks(f.list(), "arch");
    QCOMPARE(f.titles(), QStringList{"Arch Wiki"});

    // Another program adds a link that the words find by its title, one by its URL only, and
    // one they do not find.
    f.env.putLinkFile("Arch Linux News", "\"https://archlinux.org/news/\"\r\n");
    // This URL contains the words only in upper case, so the match ignores case in URLs too.
    f.env.putLinkFile("Pacman", "\"https://wiki.ARCHLINUX.org/title/Pacman\"\r\n");
    f.env.putLinkFile("Debian", "\"https://debian.org/\"\r\n");
    // QTRY waits until the folder watch has read the new files.
    QTRY_COMPARE(f.titles(), (QStringList{"Arch Linux News", "Arch Wiki", "Pacman"}));
    // New finds do not move the selection.
    QCOMPARE(f.selectedTitle(), QStringLiteral("Arch Wiki"));

    QVERIFY(QFile::remove(f.env.linkFolder() + QStringLiteral("Arch Linux News")));
    // A deleted link drops out of the finds, and the typed words stay.
    QTRY_COMPARE(f.titles(), (QStringList{"Arch Wiki", "Pacman"}));
    QCOMPARE(f.selectedTitle(), QStringLiteral("Arch Wiki"));
    QCOMPARE(f.main(), main);
    QCOMPARE(findField(f)->text(), QStringLiteral("arch"));

    // Another program writes a link anew under its title, with a URL the words find.
    Links::writeLink(f.env.linkFolder(), QStringLiteral("Debian"), QStringLiteral("https://archlinux.org/debian/"),
                     Links::Existing::Replace);
    QTRY_COMPARE(f.titles(), (QStringList{"Arch Wiki", "Debian", "Pacman"}));
    // Nothing else on disk changed: the finds are only what the list shows.
    QCOMPARE(f.env.links(),
             (QStringList{"Arch Wiki", "Debian", "GitHub - bob: qt", "Pacman", "Qt bugs: issue 42 by bob",
                          "Tagesschau – Nachrichten", "r-pipewire - Reddit", "Ärzte ohne Grenzen"}));
}

void TestFind::aTooltipShowsTitleAndUrl()
{
    ProgramFixture f;
    f.env.provision();
    const QString longTitle = QStringLiteral("A title far longer than the narrow list can show, <b>with & more");
    // The title holds markup and an ampersand, which the tooltip must escape.
    f.env.putLinkFile(longTitle, "\"https://example.org/a/long/path?q=1\"\r\n");
    // An empty link file, whose URL cannot be read.
    f.env.putLinkFile("Unreadable", "");
    f.program.showMain();
    const QAbstractItemModel* model = f.list()->model();

    // Row 0 is the long title, because it sorts before "Unreadable".
    const QString tip = model->index(0, 0).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.contains(longTitle.toHtmlEscaped()), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("https://example.org/a/long/path?q=1")), qPrintable(tip));
    // The tooltip is rich text, which is why the title has to be escaped.
    QVERIFY(Qt::mightBeRichText(tip));
    // A link that cannot be read shows its title.
    QVERIFY(model->index(1, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("Unreadable")));
}

void TestFind::theFieldLiesOverTheListsBottomEdge()
{
    ProgramFixture f;
    startWithLinks(f);
    QWidget* strip = f.main()->findChild<QLabel*>(QStringLiteral("Label1"));
    QWidget* die = f.main()->findChild<QAbstractButton*>(QStringLiteral("btnDie"));
    // Taken before the field shows, to check that its showing moves neither of them.
    const QRect stripBefore = strip->geometry(), dieBefore = die->geometry();
    QTest::keyClicks(f.list(), "a");
    const QRect field = findField(f)->geometry();
    const QRect list = f.list()->geometry();
    QVERIFY(list.contains(field));
    // The field's bottom sits on the list's inner bottom edge, inside the frame.
    QCOMPARE(field.bottom(), list.bottom() - f.list()->frameWidth());
    QVERIFY(!field.intersects(strip->geometry()));
    QCOMPARE(strip->geometry(), stripBefore);
    QCOMPARE(die->geometry(), dieBefore);
    // The rows end above the field: the selected one is never behind it.
    QVERIFY(f.list()->mapTo(f.main(), f.list()->viewport()->geometry().bottomLeft()).y() < field.top());
}

void TestFind::aLargerWindowKeepsItsControlsAtTheBottomRight()
{
    ProgramFixture f;
    startWithLinks(f);
    Main* main = f.main();
    QMap<QString, QRect> before;
    const char* names[] = {"Label1", "WinPlus1", "btnHide", "btnDie", "Hopmarks"};
    for (const char* name : names)
        before[name] = main->findChild<QWidget*>(QLatin1String(name))->geometry();

    // The window grows by 200 pixels across and 100 down.
    main->resize(main->size() + QSize(200, 100));

    // These three keep their distance from the bottom right corner, so they move by the whole
    // growth.
    for (const char* name : {"WinPlus1", "btnHide", "btnDie"})
        QCOMPARE(main->findChild<QWidget*>(QLatin1String(name))->geometry(), before[name].translated(200, 100));
    // The strip moves down by 100 and grows wider by 200.
    QCOMPARE(main->findChild<QWidget*>("Label1")->geometry(), before["Label1"].adjusted(0, 100, 200, 100));
    QCOMPARE(f.list()->geometry(), before["Hopmarks"].adjusted(0, 0, 200, 100));
    QSizeGrip* grip = main->findChild<QSizeGrip*>();
    QVERIFY(grip);
    // The size grip sits in the window's bottom right corner, clear of the button.
    QCOMPARE(grip->geometry().bottomRight(), main->rect().bottomRight());
    QVERIFY(!grip->geometry().intersects(main->findChild<QWidget*>("btnDie")->geometry()));
}

void TestFind::theCornerMakesTheWindowLarger()
{
    ProgramFixture f;
    startWithLinks(f);
    Main* main = f.main();
    QSizeGrip* grip = main->findChild<QSizeGrip*>();
    const QSize first = main->size();
    const QPoint at = grip->rect().center();
    // A drag from the grip's centre by 60 by 40; QTRY waits for the resize to arrive.
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(grip, at + QPoint(60, 40));
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, at + QPoint(60, 40));
    QTRY_COMPARE(main->size(), first + QSize(60, 40));
}

void TestFind::neverSmallerThanTheFirstSize()
{
    ProgramFixture f;
    startWithLinks(f);
    Main* main = f.main();
    const QSize first = main->size();
    // The first size is also the minimum, while the maximum width leaves room to grow.
    QCOMPARE(first, QSize(169, 124));
    QCOMPARE(main->minimumSize(), first);
    QVERIFY(main->maximumWidth() > first.width());
    // A resize below the minimum is held at the first size.
    main->resize(100, 60);
    QCOMPARE(main->size(), first);
}

void TestFind::aResizedWindowComesBackAtItsSize()
{
    ProgramFixture f;
    startWithLinks(f);
    // Nothing is stored before the window is resized.
    QVERIFY(!SettingsKey::open(Keys::Settings).contains(QStringLiteral("SizeX")));
    f.main()->resize(300, 250);
    // The size is stored after a refresh, once events settle.
    f.program.refreshList();
    settle();
    // Stored at 15 units a pixel: 300 px gives 4500, and 250 px gives 3750.
    QCOMPARE(f.storedFloat(QStringLiteral("SizeX")), 4500.f);
    QCOMPARE(f.storedFloat(QStringLiteral("SizeY")), 3750.f);
    QCOMPARE(f.main()->size(), QSize(300, 250));
    // The button follows the resized bottom right corner.
    QCOMPARE(f.main()->findChild<QWidget*>("btnDie")->geometry().bottomRight(), QPoint(294, 245));
}

void TestFind::aStoredSizeIsHeldToTheFirstSize_data()
{
    QTest::addColumn<QVariant>("sizeX");
    QTest::addColumn<QVariant>("sizeY");
    QTest::addColumn<QSize>("size");
    QTest::newRow("absent") << QVariant() << QVariant() << QSize(169, 124);
    // 1000 units is about 66 px, below the first size, so both sides are held to 169 by 124.
    QTest::newRow("smaller") << QVariant(1000) << QVariant(1000) << QSize(169, 124);
    // 3000 units give 200 px of height, while the missing width stays at 169.
    QTest::newRow("one of them") << QVariant() << QVariant(3000) << QSize(169, 200);
    // 1e9 units are far past the window system's range, so the width is clamped to 32767.
    QTest::newRow("beyond the window system's range") << QVariant(1e9) << QVariant(3000) << QSize(32767, 200);
}

void TestFind::aStoredSizeIsHeldToTheFirstSize()
{
    QFETCH(QVariant, sizeX);
    QFETCH(QVariant, sizeY);
    QFETCH(QSize, size);
    ProgramFixture f;
    f.env.provision();
    f.setStored(QStringLiteral("SizeX"), sizeX);
    f.setStored(QStringLiteral("SizeY"), sizeY);
    f.program.showMain();
    QCOMPARE(f.main()->size(), size);
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
