// SPDX-License-Identifier: MIT
// The list as a file manager's list: links dropped on it and pasted, titles dragged and copied
// out, F2 and the Delete key, and the place the list keeps through the program's own refresh.
#include "programfixture.h"

#include "controls.h"
#include "main_window.h"
#include "newitem.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QByteArrayList>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTest>

#include <unistd.h>

#include <memory>

namespace {

QByteArray linkBytes(const QByteArray& url)
{
    return "\"" + url + "\"\r\n";
}

// Encodes text as UTF-16 little-endian. This is the encoding the rows here use for text/x-moz-url,
// both in what is dropped in and in what a drag carries out.
QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder(text);
}

// Stands in the expected reports for the link folder's path, which is only known once the fixture
// exists. The test swaps it for env.linkFolder() before comparing.
const QString folderPlaceholder = QStringLiteral("<folder>");

} // namespace

// Drives the program through its list as a user would, with keys, drops, the clipboard and menu
// items. It then checks three things: the files in the link folder, the titles shown, and the
// message boxes recorded by the fixture.
class TestListEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aDropAddsTheLink_data();
    void aDropAddsTheLink();
    void aDropOfSeveralLinksAddsEach();
    void otherSchemesAreRefused_data();
    void otherSchemesAreRefused();
    void textThatIsNoLinkIsNotTaken();
    void aDragOutCarriesTheLink();
    void f2Renames();
    void f2RefusesAndChangesNothing_data();
    void f2RefusesAndChangesNothing();
    void escapeCancelsTheRename();
    void ctrlCCopiesTheUrl();
    void ctrlCCopiesControlCharactersEncoded();
    void ctrlVAddsTheLinkOnTheClipboard();
    void theDeleteKeyDeletes_data();
    void theDeleteKeyDeletes();
    void aDeleteKeepsTheScrollPosition();
    void aDeleteTheTrashCannotTakeAsks_data();
    void aDeleteTheTrashCannotTakeAsks();
    void enterAfterAnAddOpensTheNewLink();
    void anAddShowsTheNewLinkInALongList();
    void anImportStandsAtTheFirstNewLink_data();
    void anImportStandsAtTheFirstNewLink();
    void aCancelledFileCommandKeepsThePlace();
    void anEmptyListShowsAHint();
    void aLinkWithoutASchemeGetsHttps_data();
    void aLinkWithoutASchemeGetsHttps();
    void ctrlZTakesTheLastChangeBack_data();
    void ctrlZTakesTheLastChangeBack();
    void undoGoesSeveralDeep();
    void undoNeverOverwritesALinkChangedSince();

private:
    /// Starts the program on the links Alpha, Beta and Gamma (http://alpha/ and so on).
    void startWithThreeLinks();
    /// Drops `data` on the list as another program would; false when the list refused it.
    bool drop(const QMimeData& data);
    /// F2 on the selected title, `text` typed over it, and `key` (Return or Escape).
    void renameSelected(const QString& text, Qt::Key key);
    /// Puts `count` links "Link 000"... into the folder and starts the program.
    void startWithManyLinks(int count);
    // True only when the title is listed and its row's whole rectangle lies inside the viewport. A
    // row cut off at the edge counts as not shown.
    bool rowIsShown(const QString& title) const;

    // Owned here so that init can build a new fixture and cleanup can drop it. Every helper
    // dereferences it, so helpers may only run between those two.
    std::unique_ptr<ProgramFixture> m_f;
};

void TestListEdit::init()
{
    // QTest runs init before each test function and before each data row, so every row starts from
    // a fresh fixture with nothing carried over.
    m_f = std::make_unique<ProgramFixture>();
    // Cleared so that a copy made by an earlier test cannot satisfy a later paste or copy check.
    QGuiApplication::clipboard()->clear();
}

void TestListEdit::cleanup()
{
    // Releases the fixture after each test, before the next init builds another.
    m_f.reset();
}

void TestListEdit::startWithThreeLinks()
{
    // The environment is provisioned with the fixture's browser before any link file is written
    // into it.
    m_f->env.provision(1200, 300, m_f->browser());
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        m_f->env.putLinkFile(QLatin1String(name), linkBytes("http://" + QByteArray(name).toLower() + "/"));
    // Shown only after all three files exist, so the first load of the list already holds them.
    m_f->program.showMain();
    QVERIFY(m_f->main());
    // Waiting until the window is exposed lets the view lay out its rows before tests compute
    // positions, scroll or grab pixels.
    QVERIFY(QTest::qWaitForWindowExposed(m_f->main()));
}

void TestListEdit::startWithManyLinks(int count)
{
    m_f->env.provision(1200, 300, m_f->browser());
    for (int i = 0; i < count; ++i)
        m_f->env.putLinkFile(QStringLiteral("Link %1").arg(i, 3, 10, QLatin1Char('0')),
                             linkBytes("http://link/" + QByteArray::number(i)));
    m_f->program.showMain();
    QVERIFY(m_f->main());
    QVERIFY(QTest::qWaitForWindowExposed(m_f->main()));
}

// Plays a drop in two steps, as another program's drag would. When the enter event is refused, no
// drop event is sent and the result is false.
bool TestListEdit::drop(const QMimeData& data)
{
    // Item views take drag and drop events on their viewport, not on the view itself.
    QWidget* target = m_f->list()->viewport();
    const QPoint at = target->rect().center();
    // Both copy and move are offered, as a file manager may offer them, so the list's own choice
    // can be checked.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    // The links are added once the drop is over.
    settle();
    // Counted as taken only when the drop was accepted as a copy. A drop taken as a move counts as
    // refused, because the source must keep its link.
    return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
}

void TestListEdit::renameSelected(const QString& text, Qt::Key key)
{
    // F2 opens the view's inline editor on the selected row.
    QTest::keyClick(m_f->list(), Qt::Key_F2);
    // The editor is found as a QLineEdit under the viewport. That works only while a single one
    // exists there.
    auto* editor = m_f->list()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // The editor must open holding the current title, which shows that F2 acted on the selected
    // row.
    QCOMPARE(editor->text(), m_f->selectedTitle());
    editor->selectAll();
    // Selecting all and then deleting clears the old title, so the typed text replaces it rather
    // than being appended. An empty text leaves the editor empty, which the empty-title row relies
    // on.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    // Return commits the edit and Escape cancels it; both paths end the edit.
    QTest::keyClick(editor, key);
    settle();
}

bool TestListEdit::rowIsShown(const QString& title) const
{
    QListView* view = m_f->list();
    // The title's position in titles() is taken as its model row, so the two orders must agree.
    const qsizetype row = m_f->titles().indexOf(title);
    return row >= 0 && view->viewport()->rect().contains(view->visualRect(view->model()->index(int(row), 0)));
}

void TestListEdit::aDropAddsTheLink_data()
{
    // Each row names a MIME format, the bytes another program would put under it, and the title
    // and URL the new link file should get.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("url");

    // text/x-moz-url holds "URL, newline, title" in UTF-16, and the second line becomes the title.
    QTest::newRow("text/x-moz-url") << "text/x-moz-url" << utf16(QStringLiteral("https://www.debian.org/\nDebian"))
                                    << "Debian" << QByteArray("https://www.debian.org/");
    // _NETSCAPE_URL holds the same two lines as 8-bit text.
    QTest::newRow("_NETSCAPE_URL") << "_NETSCAPE_URL" << QByteArray("https://www.debian.org/\nDebian") << "Debian"
                                   << QByteArray("https://www.debian.org/");
    // For HTML, the anchor's href is the URL and its text is the title.
    QTest::newRow("text/html") << "text/html" << QByteArray("<a href=\"https://www.debian.org/\">Debian</a>")
                               << "Debian" << QByteArray("https://www.debian.org/");
    QTest::newRow("text/uri-list: the host") << "text/uri-list" << QByteArray("https://www.debian.org/x\r\n")
                                             << "www.debian.org" << QByteArray("https://www.debian.org/x");
    // The spaces before the URL and the line end after it are dropped before the URL is taken.
    QTest::newRow("plain text") << "text/plain" << QByteArray("  https://www.debian.org/\n") << "www.debian.org"
                                << QByteArray("https://www.debian.org/");
    // The title ".AC/DC<bytes> live" comes out as "AC-DC live". The leading dot is dropped, the
    // slash turns into a hyphen and the escaped bytes vanish, as an import does it.
    QTest::newRow("a title made safe as the import makes it")
        << "_NETSCAPE_URL" << QByteArray("http://acdc/\n.AC/DC\xe2\x80\xae live") << "AC-DC live"
        << QByteArray("http://acdc/");
    // "Beta" is already taken by a different link, so the dropped one is stored as "Beta (2)" and
    // the existing file stays as it was.
    QTest::newRow("a taken title gets a number")
        << "_NETSCAPE_URL" << QByteArray("http://other/\nBeta") << "Beta (2)" << QByteArray("http://other/");
    // A URL already in the list is added again, under its host "alpha", which differs in case from
    // the existing "Alpha".
    QTest::newRow("the same link again: added, never replacing")
        << "text/uri-list" << QByteArray("http://alpha/\r\n") << "alpha" << QByteArray("http://alpha/");
}

void TestListEdit::aDropAddsTheLink()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, payload);
    QFETCH(QString, title);
    QFETCH(QByteArray, url);
    startWithThreeLinks();
    QMimeData data;
    data.setData(format, payload);

    QVERIFY(drop(data));

    // No message box: a dropped link that is accepted is added silently.
    QVERIFY(m_f->seams.messages.isEmpty());
    QCOMPARE(m_f->env.linkFileBytes(title), linkBytes(url));
    QVERIFY(m_f->titles().contains(title));
    // Three links from the start plus the one dropped.
    QCOMPARE(m_f->titles().size(), 4);
    // Nothing was replaced.
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Beta")), linkBytes("http://beta/"));
    // The new link is selected, so Enter would open it at once.
    QCOMPARE(m_f->selectedTitle(), title);
}

void TestListEdit::aDropOfSeveralLinksAddsEach()
{
    startWithThreeLinks();
    QMimeData data;
    // Two URIs in one URI list: each becomes a link titled by its host.
    data.setData(QStringLiteral("text/uri-list"), "http://one.example/\r\nhttp://two.example/\r\n");

    QVERIFY(drop(data));

    // The list is in alphabetical order and both new titles sort after Gamma.
    QCOMPARE(m_f->titles(), (QStringList{"Alpha", "Beta", "Gamma", "one.example", "two.example"}));
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("two.example")), linkBytes("http://two.example/"));
    // The first of the dropped links is the one selected.
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("one.example"));
}

void TestListEdit::otherSchemesAreRefused_data()
{
    // Each row gives the URI list to drop and the titles expected to be added from it.
    QTest::addColumn<QByteArray>("uris");
    QTest::addColumn<QStringList>("added");
    // Only a refused scheme: nothing is added, but the user is still told why.
    QTest::newRow("javascript:") << QByteArray("javascript:alert(1)\r\n") << QStringList{};
    // A refused URI mixed with an http one: the http link is added and the refusal is reported
    // too.
    QTest::newRow("mailto: beside an http link")
        << QByteArray("mailto:ann@example.org\r\nhttp://one.example/\r\n") << QStringList{"one.example"};
}

void TestListEdit::otherSchemesAreRefused()
{
    QFETCH(QByteArray, uris);
    QFETCH(QStringList, added);
    startWithThreeLinks();
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uris);

    // The drop itself still counts as taken even when every URI in it is refused; the message box
    // explains what was left out.
    QVERIFY(drop(data));

    QCOMPARE_BOX(m_f->seams, MessageBox::Icon::Information, "Hopmark",
                 "Only http, https, ftp and file links can be added.");
    // env.links() lists the files in the folder, so this checks the disk, not only the view.
    QCOMPARE(m_f->env.links(), QStringList({"Alpha", "Beta", "Gamma"}) + added);
}

void TestListEdit::textThatIsNoLinkIsNotTaken()
{
    startWithThreeLinks();
    QMimeData data;
    data.setText(QStringLiteral("just some words"));

    // Plain words are refused as a drop without any message box. A paste of the same kind of words
    // does tell the user, as ctrlVAddsTheLinkOnTheClipboard checks.
    QVERIFY(!drop(data));

    QVERIFY(m_f->seams.messages.isEmpty());
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma"}));
}

void TestListEdit::aDragOutCarriesTheLink()
{
    startWithThreeLinks();
    // Written while the program runs. The URL holds a space, so the encoded and raw forms of the
    // drag data differ.
    m_f->env.putLinkFile(QStringLiteral("Two words"), linkBytes("http://two/words here"));
    // QTRY waits for the list to pick up a file that appears in its folder.
    QTRY_VERIFY(m_f->titles().contains(QStringLiteral("Two words")));
    QListView* view = m_f->list();
    const QModelIndex index = view->model()->index(int(m_f->titles().indexOf(QStringLiteral("Two words"))), 0);
    const QPoint from = view->visualRect(index).center();

    // What the view's drag carries: the model's data for the row, copied, never moved.
    QVERIFY(view->dragEnabled());
    // Copy and link only, never move: a drag can never take a link out of the folder.
    QCOMPARE(view->model()->supportedDragActions(), Qt::CopyAction | Qt::LinkAction);
    std::unique_ptr<QMimeData> data(view->model()->mimeData({index}));
    QVERIFY(data);
    // The URI list carries the URL percent-encoded, so the space becomes %20.
    QCOMPARE(data->data(QStringLiteral("text/uri-list")), QByteArray("http://two/words%20here\r\n"));
    // text/x-moz-url carries the encoded URL and the title on two lines, in UTF-16.
    QCOMPARE(data->data(QStringLiteral("text/x-moz-url")), utf16(QStringLiteral("http://two/words%20here\nTwo words")));
    // Plain text keeps the URL as it was written, space included.
    QCOMPARE(data->data(QStringLiteral("text/plain")), QByteArray("http://two/words here"));

    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Moving past the platform's drag start distance is the gesture that makes the view begin a
    // drag.
    QTest::mouseMove(view->viewport(), from + QPoint(QApplication::startDragDistance() + 5, 0));
    QTest::mouseMove(view->viewport(), from + QPoint(QApplication::startDragDistance() + 10, 2));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);

    // Dragged out, the link stays.
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma", "Two words"}));
    // A link that cannot be read has nothing to drag.
    QVERIFY(QFile::remove(m_f->env.linkFolder() + QStringLiteral("Two words")));
    // With its file removed, the same index yields no drag data at all, so nothing empty is
    // offered to other programs.
    QCOMPARE(view->model()->mimeData({index}), nullptr);
}

void TestListEdit::f2Renames()
{
    startWithThreeLinks();
    m_f->select(QStringLiteral("Alpha"));

    // Alpha is renamed to Zulu and committed with Return.
    renameSelected(QStringLiteral("Zulu"), Qt::Key_Return);

    QVERIFY(m_f->seams.messages.isEmpty());
    // The file itself is renamed, and the next line shows its content is kept byte for byte.
    QCOMPARE(m_f->env.links(), (QStringList{"Beta", "Gamma", "Zulu"}));
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Zulu")), linkBytes("http://alpha/"));
    // The renamed link moves to its new place in alphabetical order and stays selected.
    QCOMPARE(m_f->titles(), (QStringList{"Beta", "Gamma", "Zulu"}));
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Zulu"));
    // Enter now opens the renamed link.
    QTest::keyClick(m_f->list(), Qt::Key_Return);
    // started records what the program launched. One launch with Alpha's old URL shows that the
    // renamed row still holds the same link.
    QCOMPARE(m_f->started.size(), 1);
    QCOMPARE(m_f->started.first().arguments, QStringList{"http://alpha/"});
}

void TestListEdit::f2RefusesAndChangesNothing_data()
{
    // newTitle is what is typed over "Alpha"; report is the expected box text, with the
    // placeholder standing for the folder.
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<QString>("report");
    // A title that another link already has is refused and names the existing file.
    QTest::newRow("another link's title") << "Beta"
                                          << "Error 58: File already exists: <folder>Beta";
    QTest::newRow("empty") << ""
                           << "Error 52: Bad file name \"\": a title cannot be empty";
    QTest::newRow("a path separator") << "a/b"
                                      << "Error 52: Bad file name \"a/b\": a title cannot hold a path separator";
    QTest::newRow("a leading dot") << ".hidden"
                                   << "Error 52: Bad file name \".hidden\": a title cannot start with a dot (the list "
                                      "would not show it)";
}

// A refused rename must leave the files, the list and the selection just as they were, and report
// through the same box that New... uses.
void TestListEdit::f2RefusesAndChangesNothing()
{
    QFETCH(QString, newTitle);
    QFETCH(QString, report);
    startWithThreeLinks();
    m_f->select(QStringLiteral("Alpha"));

    renameSelected(newTitle, Qt::Key_Return);

    // The same report as New... gives for the title.
    QCOMPARE_BOX(m_f->seams, MessageBox::Icon::Critical, "Error",
                 QString(report).replace(folderPlaceholder, m_f->env.linkFolder()));
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Alpha")), linkBytes("http://alpha/"));
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Beta")), linkBytes("http://beta/"));
    QCOMPARE(m_f->titles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Alpha"));
}

void TestListEdit::escapeCancelsTheRename()
{
    startWithThreeLinks();
    m_f->select(QStringLiteral("Beta"));

    // Escape ends the edit without committing it.
    renameSelected(QStringLiteral("Zulu"), Qt::Key_Escape);

    QVERIFY(m_f->seams.messages.isEmpty());
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_f->titles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    // Cancelling keeps the selection on the row that was being edited.
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Beta"));
}

void TestListEdit::ctrlCCopiesTheUrl()
{
    startWithThreeLinks();
    m_f->select(QStringLiteral("Beta"));

    // Ctrl+C is pressed on the list itself, so the shortcut has to work while the list has focus.
    QTest::keyClick(m_f->list(), Qt::Key_C, Qt::ControlModifier);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), QStringLiteral("http://beta/"));
    // Besides the text, a URI list form is set, ending in CR LF as the URI list format requires.
    QCOMPARE(copied->data(QStringLiteral("text/uri-list")), QByteArray("http://beta/\r\n"));
    QVERIFY(m_f->seams.messages.isEmpty());
}

// A link another program wrote (a synced folder) with a line end and an escape sequence in
// its URL: the clipboard's text carries them encoded, never raw.
void TestListEdit::ctrlCCopiesControlCharactersEncoded()
{
    startWithThreeLinks();
    // Overwrites Beta with bytes that hold a CR LF and an ESC byte inside the quoted URL.
    m_f->env.putLinkFile(QStringLiteral("Beta"), "\"http://beta/a\r\nb\x1b[2Jc\"\r\n");
    m_f->select(QStringLiteral("Beta"));

    QTest::keyClick(m_f->list(), Qt::Key_C, Qt::ControlModifier);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    // The CR LF pair becomes %0D%0A and the ESC byte becomes %1B, while the other characters are
    // kept as written.
    QCOMPARE(copied->text(), QStringLiteral("http://beta/a%0D%0Ab%1B[2Jc"));
    // In UTF-16 an ESC is the byte 0x1B followed by 0x00, so searching for the single byte also
    // catches an encoded one.
    QVERIFY(!copied->data(QStringLiteral("text/x-moz-url")).contains('\x1b'));
    QVERIFY(m_f->seams.messages.isEmpty());
}

void TestListEdit::ctrlVAddsTheLinkOnTheClipboard()
{
    startWithThreeLinks();
    // The URL is given with its scheme, so it is taken as it is and titled by its host.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://www.debian.org/"));

    QTest::keyClick(m_f->list(), Qt::Key_V, Qt::ControlModifier);
    // The paste only lands once pending events have run.
    settle();

    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("www.debian.org")), linkBytes("https://www.debian.org/"));
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("www.debian.org"));
    QVERIFY(m_f->seams.messages.isEmpty());
    // Words on the clipboard are no link: nothing is added, and the user is told.
    QGuiApplication::clipboard()->setText(QStringLiteral("some words"));
    QTest::keyClick(m_f->list(), Qt::Key_V, Qt::ControlModifier);
    settle();
    // A failed paste adds no file; the list of files is the same as after the first paste.
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma", "www.debian.org"}));
    QCOMPARE_BOX(m_f->seams, MessageBox::Icon::Information, "Hopmark",
                 "The clipboard's text is not a link: \"some words\". A link starts with a scheme such as "
                 "https://, or with a host name such as example.org.");
}

void TestListEdit::theDeleteKeyDeletes_data()
{
    // deleted is the row removed, next is the row expected to be selected afterwards, and opened
    // is what Enter should then launch.
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("opened");
    // Deleting a middle row selects the one below it.
    QTest::newRow("the next below") << "Beta"
                                    << "Gamma"
                                    << "http://gamma/";
    // Deleting the last row has nothing below it, so the row above it is selected.
    QTest::newRow("the last: the one above") << "Gamma"
                                             << "Beta"
                                             << "http://beta/";
}

void TestListEdit::theDeleteKeyDeletes()
{
    QFETCH(QString, deleted);
    QFETCH(QString, next);
    QFETCH(QString, opened);
    startWithThreeLinks();
    m_f->select(deleted);

    QTest::keyClick(m_f->list(), Qt::Key_Delete);
    settle();

    // The file is gone from the folder as well as from the view.
    QVERIFY(!m_f->env.links().contains(deleted));
    QVERIFY(!m_f->titles().contains(deleted));
    QCOMPARE(m_f->selectedTitle(), next);
    // Enter opens the link now selected.
    QTest::keyClick(m_f->list(), Qt::Key_Return);
    QCOMPARE(m_f->started.size(), 1);
    QCOMPARE(m_f->started.first().arguments, QStringList{opened});
}

void TestListEdit::aDeleteTheTrashCannotTakeAsks_data()
{
    // trash names how the trash folder is set up; answers queues the Yes/No replies; deleted is
    // whether Beta should end up gone.
    QTest::addColumn<QString>("trash");
    QTest::addColumn<QList<bool>>("answers"); // to the question, when one is asked
    QTest::addColumn<bool>("deleted");
    // A dotfile manager's link to a folder of the user's: followed, nothing asked.
    QTest::newRow("a linked trash") << "linked" << QList<bool>{} << true;
    QTest::newRow("no usable trash, answered No") << "a file" << QList<bool>{false} << false;
    QTest::newRow("no usable trash, answered Yes") << "a file" << QList<bool>{true} << true;
    // This row needs root, and the test skips it when not run as root.
    QTest::newRow("another user's trash, answered No") << "another user's" << QList<bool>{false} << false;
}

// Nothing is deleted for good unless the user says so: where the trash cannot take the link,
// the Delete key asks, No by default.
void TestListEdit::aDeleteTheTrashCannotTakeAsks()
{
    QFETCH(QString, trash);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, deleted);
    // The trash sits under this data folder, created here before the program starts so that each
    // case can shape it.
    const QString data = m_f->env.dataHome();
    QVERIFY(QDir().mkpath(data));
    QString reason;
    if (trash == QLatin1String("linked")) {
        QVERIFY(QDir().mkpath(m_f->env.root() + QStringLiteral("/elsewhere")));
        // Trash is a symbolic link to a real folder elsewhere. The delete follows the link, with
        // no question asked.
        QVERIFY(QFile::link(m_f->env.root() + QStringLiteral("/elsewhere"), data + QStringLiteral("/Trash")));
    } else if (trash == QLatin1String("a file")) {
        // A plain file stands where the trash folder would be, so the trash cannot take anything.
        // The reason text names that file.
        m_f->env.putFile(QStringLiteral("data/Trash"), "not a folder");
        reason = data + QStringLiteral("/Trash: Not a directory");
    } else {
        // Only root can hand a folder over to another owner.
        if (::geteuid() != 0)
            QSKIP("needs root, to give the trash to another user");
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Trash")));
        // The trash folder is given to an owner other than the one running the program, so the
        // program's ownership check fails.
        QVERIFY(::chown(QFile::encodeName(data + QStringLiteral("/Trash")).constData(), 65534, 65534) == 0);
        reason = data + QStringLiteral("/Trash belongs to another user");
    }
    startWithThreeLinks();
    // Queued before the delete, so the question meets the row's answer.
    m_f->seams.yesNo = answers;
    m_f->select(QStringLiteral("Beta"));

    QTest::keyClick(m_f->list(), Qt::Key_Delete);
    settle();

    // An empty reason marks the linked case. There the delete goes through the symbolic link, into
    // the files folder of the real trash.
    if (reason.isEmpty()) {
        QVERIFY(m_f->seams.messages.isEmpty());
        QVERIFY(QFileInfo::exists(m_f->env.root() + QStringLiteral("/elsewhere/files/Beta")));
    } else {
        // The question names the link and the reason the trash refused it. It is asked with the
        // exclamation icon.
        QCOMPARE_BOX(m_f->seams, MessageBox::Icon::Exclamation, "Hopmark",
                     QStringLiteral("Cannot move \"Beta\" to the trash (%1). Delete it for good?").arg(reason));
    }
    // Answering No keeps the file and the row; Yes or the linked trash removes both.
    QCOMPARE(m_f->env.links().contains(QStringLiteral("Beta")), !deleted);
    QCOMPARE(m_f->titles().contains(QStringLiteral("Beta")), !deleted);
    if (!deleted)
        return;
    // Undo brings it back byte for byte: from the linked trash, or, deleted for good, from
    // what the delete kept of it.
    const qsizetype boxes = m_f->seams.messages.size();
    QTest::keyClick(m_f->list(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    QCOMPARE(m_f->seams.messages.size(), boxes);
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Beta")), linkBytes("http://beta/"));
    // After the undo, no copy is left in the linked trash. In the other rows that copy never
    // existed.
    QVERIFY(!QFileInfo::exists(m_f->env.root() + QStringLiteral("/elsewhere/files/Beta")));
    // Undo selects the link it brought back.
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Beta"));
}

void TestListEdit::aDeleteKeepsTheScrollPosition()
{
    startWithManyLinks(300);
    QListView* view = m_f->list();
    // The set value may be clamped to the bar's range, so the value actually reached is read back.
    view->verticalScrollBar()->setValue(150);
    const int scrolled = view->verticalScrollBar()->value();
    // Scrolling must have moved, or the test would not show that the place is kept.
    QVERIFY(scrolled > 0);
    // The row at the top left corner of the viewport is the one deleted.
    const QString title = view->indexAt(QPoint(5, 5)).data().toString();
    // Its successor in the list is expected to take the selection after the delete.
    const QString below = m_f->titles().at(m_f->titles().indexOf(title) + 1);
    m_f->select(title);

    QTest::keyClick(m_f->list(), Qt::Key_Delete);
    settle();

    QVERIFY(!m_f->titles().contains(title));
    QCOMPARE(m_f->selectedTitle(), below);
    // The scroll bar must stand where it stood before the delete, so the list does not jump back
    // to its top.
    QCOMPARE(m_f->list()->verticalScrollBar()->value(), scrolled);
    QVERIFY(rowIsShown(below));
}

void TestListEdit::enterAfterAnAddOpensTheNewLink()
{
    startWithThreeLinks();
    // The window behind New..., reached through the program and shown directly.
    NewItem& window = m_f->program.newItem();
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Nickname"))->setText(QStringLiteral("Delta"));
    window.findChild<QLineEdit*>(QStringLiteral("Path"))->setText(QStringLiteral("http://delta/"));
    // Fields and button are found by their object names, so renaming them in the form breaks this
    // test.
    window.findChild<QPushButton*>(QStringLiteral("OkBTN"))->click();
    settle();

    // The link just added takes the selection, and Enter then opens it.
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Delta"));
    QTest::keyClick(m_f->list(), Qt::Key_Return);
    QCOMPARE(m_f->started.size(), 1);
    QCOMPARE(m_f->started.first().arguments, QStringList{"http://delta/"});
}

void TestListEdit::anAddShowsTheNewLinkInALongList()
{
    startWithManyLinks(300);
    QMimeData data;
    // "Link 250 new" sorts right after "Link 250", far below the rows that the unscrolled list
    // shows.
    data.setData(QStringLiteral("_NETSCAPE_URL"), "http://new/\nLink 250 new");

    QVERIFY(drop(data));

    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Link 250 new"));
    // The list scrolls so that the new link is in view.
    QVERIFY(rowIsShown(QStringLiteral("Link 250 new")));
}

void TestListEdit::anImportStandsAtTheFirstNewLink_data()
{
    // file is the bytes to import, titles is the list expected afterwards, and selected is the
    // title expected to be selected.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("selected");
    // A bookmark already there is skipped; a taken title gets a number.
    QTest::newRow("bookmarks") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                                             "<DT><A HREF=\"http://alpha/\">Alpha</A>\n"
                                             "<DT><A HREF=\"http://b2/\">Beta</A>\n"
                                             "<DT><A HREF=\"http://c/\">Charlie</A>\n</DL>\n")
                               << QStringList{"Alpha", "Beta", "Beta (2)", "Charlie", "Gamma"} << "Beta (2)";
    // The quoted fields come in title and URL pairs, and the empty pairs add nothing. "Delta" is
    // selected, even though "Charlie" sorts first, because Delta is the first new link the file
    // names.
    QTest::newRow("book") << QByteArray(
                                 "\"Delta\",\"http://d/\",\"Charlie\",\"http://c/\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
                          << QStringList{"Alpha", "Beta", "Charlie", "Delta", "Gamma"} << "Delta";
}

void TestListEdit::anImportStandsAtTheFirstNewLink()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QString, selected);
    startWithThreeLinks();
    m_f->select(QStringLiteral("Alpha"));
    // putFile gives back the path of the written file, which is queued as the answer the import's
    // file question receives.
    m_f->seams.answers << m_f->env.putFile(QStringLiteral("import.file"), file);

    // The menu item is chosen by its object name.
    m_f->choose("mnuImport");
    settle();

    QCOMPARE(m_f->titles(), titles);
    QCOMPARE(m_f->selectedTitle(), selected);
}

void TestListEdit::aCancelledFileCommandKeepsThePlace()
{
    startWithManyLinks(300);
    QListView* view = m_f->list();
    view->verticalScrollBar()->setValue(120);
    const int scrolled = view->verticalScrollBar()->value();
    const QString title = view->indexAt(QPoint(5, 5)).data().toString();
    m_f->select(title);

    // Browser... unloads the window for its dialog, which is cancelled, and loads it again.
    m_f->choose("mnuOptions");
    settle();

    // The fixture recorded exactly one dialog, the cancelled one.
    QCOMPARE(m_f->seams.dialogs.size(), 1);
    QCOMPARE(m_f->selectedTitle(), title);
    // The reloaded window stands at the same row and the same scroll position.
    QCOMPARE(m_f->list()->verticalScrollBar()->value(), scrolled);
}

void TestListEdit::anEmptyListShowsAHint()
{
    // Provisioned without any link files, so the list starts empty.
    m_f->env.provision();
    m_f->program.showMain();
    QVERIFY(QTest::qWaitForWindowExposed(m_f->main()));
    QListView* view = m_f->list();

    QCOMPARE(view->model()->rowCount(), 0);
    // Checks the hint text itself. The pixel count below only shows that something is painted.
    QCOMPARE(LinkList::emptyHint(), QStringLiteral("Right-click or drop a link here"));
    const QImage painted = view->viewport()->grab().toImage();
    // The view's base colour. Any pixel that differs from it counts as drawn by the hint.
    const QRgb base = view->palette().color(QPalette::Base).rgb();
    qsizetype marked = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x)
            marked += painted.pixel(x, y) != base;
    }
    // More than 20 differing pixels is taken to mean that the hint was painted.
    QVERIFY2(marked > 20, "the empty list paints its hint");

    // Once a link is there, the hint goes.
    m_f->env.putLinkFile(QStringLiteral("Alpha"), linkBytes("http://alpha/"));
    // The list picks up the file that appeared in its folder.
    QTRY_COMPARE(m_f->titles(), QStringList{"Alpha"});
    const QImage withLink = view->viewport()->grab().toImage();
    // Once a row is painted, the grabbed image differs from the one with the hint.
    QVERIFY(withLink != painted);
}

void TestListEdit::aLinkWithoutASchemeGetsHttps_data()
{
    // paste chooses Ctrl+V over a drop. The text has no scheme; the title and URL are what the
    // link should get.
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("paste, host and path") << true << "example.org/path" << "example.org"
                                          << QByteArray("https://example.org/path");
    QTest::newRow("drop, www") << false << "www.example.com" << "www.example.com"
                               << QByteArray("https://www.example.com");
}

void TestListEdit::aLinkWithoutASchemeGetsHttps()
{
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QByteArray, url);
    startWithThreeLinks();
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(m_f->list(), Qt::Key_V, Qt::ControlModifier);
        settle();
    } else {
        QMimeData data;
        data.setText(text);
        QVERIFY(drop(data));
    }
    QVERIFY(m_f->seams.messages.isEmpty());
    QCOMPARE(m_f->env.linkFileBytes(title), linkBytes(url));
    QCOMPARE(m_f->selectedTitle(), title);
}

void TestListEdit::ctrlZTakesTheLastChangeBack_data()
{
    // change names the action taken; undoItem is the expected text of the Undo menu item; selected
    // is the row expected afterwards, with empty meaning it is not checked.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undoItem");
    QTest::addColumn<QString>("selected");
    QTest::newRow("delete") << "delete Beta" << "Undo Delete \"Beta\"" << "Beta";
    QTest::newRow("rename") << "rename Beta" << "Undo Rename \"Beta\"" << "Beta";
    QTest::newRow("paste") << "paste" << "Undo Paste \"one.example\"" << "";
    QTest::newRow("drop") << "drop" << "Undo Drop 2 links" << "";
    QTest::newRow("import of bookmarks") << "import bookmarks" << "Undo Import \"import.html\"" << "";
    // The book names Beta with a new URL, so this import replaces the existing Beta file and Undo
    // has to bring the old one back.
    QTest::newRow("import of a book, replacing") << "import book" << "Undo Import \"import.html\"" << "Beta";
    // New... with a title that is taken, answered Yes, replaces the existing Beta.
    QTest::newRow("replace by New...") << "new Beta" << "Undo Replace \"Beta\"" << "Beta";
}

void TestListEdit::ctrlZTakesTheLastChangeBack()
{
    QFETCH(QString, change);
    QFETCH(QString, undoItem);
    QFETCH(QString, selected);
    startWithThreeLinks();
    // Bytes no writer of ours produces: what comes back from the trash is the file itself.
    m_f->env.putLinkFile(QStringLiteral("Beta"), "http://beta/, by hand\n");
    // A snapshot of the folder's files, which Undo must restore exactly.
    const QStringList links = m_f->env.links();
    m_f->select(QStringLiteral("Beta"));

    if (change == QLatin1String("delete Beta")) {
        QTest::keyClick(m_f->list(), Qt::Key_Delete);
    } else if (change == QLatin1String("rename Beta")) {
        renameSelected(QStringLiteral("Zulu"), Qt::Key_Return);
    } else if (change == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("http://one.example/"));
        QTest::keyClick(m_f->list(), Qt::Key_V, Qt::ControlModifier);
    } else if (change == QLatin1String("drop")) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), "http://one.example/\r\nhttp://beta.example/\r\n");
        QVERIFY(drop(data));
    } else if (change.startsWith(QLatin1String("import"))) {
        const QByteArray file =
            change.endsWith(QLatin1String("book"))
                ? QByteArray("\"Beta\",\"http://b2/\",\"Delta\",\"http://d/\",\"Alpha\",\"http://alpha/\","
                             "\"\",\"\",\"\",\"\"\r\n")
                : QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                             "<DT><A HREF=\"http://b2/\">Beta</A>\n<DT><A HREF=\"http://c/\">Charlie</A>\n</DL>\n");
        m_f->seams.answers << m_f->env.putFile(QStringLiteral("import.html"), file);
        m_f->choose("mnuImport");
    } else {
        // New... is chosen from the menu, unlike the direct newItem() window in
        // enterAfterAnAddOpensTheNewLink.
        m_f->choose("mnuNew");
        NewItem* w = m_f->loadedNewItem();
        QVERIFY(w);
        w->findChild<QLineEdit*>(QStringLiteral("Nickname"))->setText(QStringLiteral("Beta"));
        w->findChild<QLineEdit*>(QStringLiteral("Path"))->setText(QStringLiteral("http://new-beta/"));
        // Yes answers the question about replacing the existing Beta.
        m_f->seams.yesNo = {true};
        w->findChild<QPushButton*>(QStringLiteral("OkBTN"))->click();
    }
    settle();
    // The change has to show on disk, either in the set of files or in Beta's bytes, or the Undo
    // that follows would prove nothing.
    QVERIFY(m_f->env.links() != links || m_f->env.linkFileBytes(QStringLiteral("Beta")) != "http://beta/, by hand\n");
    // Boxes raised by the change are cleared, so the check after Undo sees only Undo's own.
    m_f->seams.messages.clear();

    // The menu names what Undo takes back.
    m_f->rightClick(m_f->titles().constFirst());
    auto* undo = m_f->program.newItem().findChild<QAction*>(QStringLiteral("mnuUndo"));
    QVERIFY(undo);
    QCOMPARE(undo->text(), undoItem);
    QVERIFY(undo->isEnabled());
    m_f->program.newItem().closeMenu();

    QTest::keyClick(m_f->list(), Qt::Key_Z, Qt::ControlModifier);
    settle();

    QVERIFY(m_f->seams.messages.isEmpty());
    QCOMPARE(m_f->env.links(), links);
    // Beta's hand-written bytes come back unchanged, which shows that the file was restored and
    // not written again.
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Beta")), QByteArray("http://beta/, by hand\n"));
    QCOMPARE(m_f->titles(), (QStringList{"Alpha", "Beta", "Gamma"}));
    if (!selected.isEmpty())
        QCOMPARE(m_f->selectedTitle(), selected);
    // What went to the trash came back from it, and its entry is gone.
    QVERIFY(m_f->env.trash().isEmpty());
    // Nothing more to take back.
    m_f->rightClick(QStringLiteral("Alpha"));
    // Once the history is used up, the item is disabled and its text drops the name of any change.
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
    m_f->program.newItem().closeMenu();
}

void TestListEdit::undoGoesSeveralDeep()
{
    startWithThreeLinks();
    // Alpha is deleted first and Gamma second. Undo should take them back in reverse order.
    for (const char* title : {"Alpha", "Gamma"}) {
        m_f->select(QLatin1String(title));
        QTest::keyClick(m_f->list(), Qt::Key_Delete);
        settle();
    }
    QCOMPARE(m_f->env.links(), QStringList{"Beta"});
    // The first undo takes back the last change, Gamma's delete, and selects Gamma.
    QTest::keyClick(m_f->list(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    QCOMPARE(m_f->env.links(), (QStringList{"Beta", "Gamma"}));
    QCOMPARE(m_f->selectedTitle(), QStringLiteral("Gamma"));
    // The second undo restores Alpha, with the bytes it had before.
    QTest::keyClick(m_f->list(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Alpha")), linkBytes("http://alpha/"));
    // The history outlives the window, which each change loads afresh; nothing is left to undo.
    QTest::keyClick(m_f->list(), Qt::Key_Z, Qt::ControlModifier);
    settle();
    QCOMPARE(m_f->env.links(), (QStringList{"Alpha", "Beta", "Gamma"}));
    QVERIFY(m_f->seams.messages.isEmpty());
}

void TestListEdit::undoNeverOverwritesALinkChangedSince()
{
    startWithThreeLinks();
    m_f->select(QStringLiteral("Beta"));
    QTest::keyClick(m_f->list(), Qt::Key_Delete);
    settle();
    // Another program writes a new Beta meanwhile.
    m_f->env.putLinkFile(QStringLiteral("Beta"), linkBytes("http://someone-else/"));

    // Undo must refuse here rather than write over the newer Beta.
    QTest::keyClick(m_f->list(), Qt::Key_Z, Qt::ControlModifier);
    settle();

    // The refusal names the change that could not be undone and the title in the way.
    QCOMPARE_BOX(m_f->seams, MessageBox::Icon::Information, "Undo",
                 "Cannot undo Delete \"Beta\": there is a link called \"Beta\" again.");
    QCOMPARE(m_f->env.linkFileBytes(QStringLiteral("Beta")), linkBytes("http://someone-else/"));
    // The deleted one stays in the trash, for the file manager.
    QCOMPARE(m_f->env.trash().size(), 1);
    QCOMPARE(m_f->env.trash().first().bytes, linkBytes("http://beta/"));
}

QTEST_MAIN(TestListEdit)
#include "tst_listedit.moc"
