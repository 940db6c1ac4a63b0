// SPDX-License-Identifier: MIT
// The list menu's Browser... and Import Books... commands.
#include "bookbytes.h"
#include "exporter.h"
#include "fakebrowser.h"
#include "programtest.h"

#include "bookmarks.h"
#include "error.h"
#include "main_window.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A link file's bytes: the URL in double quotes, then CR LF.
QByteArray linkBytes(const QByteArray& url)
{
    return "\"" + url + "\"\r\n";
}

/// The URL of the first page titled `title` in a book's fields.
QString urlOf(const QStringList& fields, const QString& title)
{
    // Walks the fields in title and URL pairs; i + 1 < size keeps an odd last title from being
    // read without a URL after it.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        if (fields.at(i) == title)
            return fields.at(i + 1);
    }
    // A text no link holds, so a title missing from the book makes the comparison with its link
    // file fail.
    return QStringLiteral("no page %1").arg(title);
}

} // namespace

class TestFileCommands : public ProgramTest {
    Q_OBJECT

private slots:
    void browserStoresThePath();
    void browserCancelledKeepsTheOldValue();
    void browserWithoutSettingsKeyStops();
    void commandsLoadTheExporterHidden();

    void importBook_data();
    void importBook();
    void importCancelled();
    void importFails_data();
    void importFails();
    void importHostileTitle_data();
    void importHostileTitle();
    void importWithoutSetupKeyStops();
    void exportThenImport();
    void importBrowserBookmarks();
    void exportAllLinks();
    void exportAllLinksFails();

private:
    /// Chooses the list menu's `item`, remembering the main window it started with.
    void run(const char* item)
    {
        // Recorded before the command runs, so checkMainCameBack can tell the main window was
        // replaced and the stop tests can tell it was not.
        m_mainBefore = m_world->main();
        m_world->choose(item);
    }
    /// Checks the frame every file command shares: the main window unloaded before the
    /// dialog (the one the command started with is gone), loaded and shown again after it, the
    /// program still running.
    void checkMainCameBack();

    QPointer<Main> m_mainBefore;
};

void TestFileCommands::checkMainCameBack()
{
    // Settle first, so the old main window's deferred deletion has run before its pointer is
    // checked.
    settle();
    QVERIFY(m_mainBefore.isNull());
    QVERIFY(m_world->main() && m_world->main()->isVisible());
    QVERIFY(m_world->endings().isEmpty());
}

void TestFileCommands::browserStoresThePath()
{
    // Through Other program... of the Browser... window, which the seams choose by default.
    const FakeBrowser browser(m_world->env.root() + QStringLiteral("/b/browser"));
    // The file dialog seam returns the fake browser's path as the chosen file.
    m_world->seams.answers = {browser.path()};
    run("mnuOptions");

    QCOMPARE(m_world->seams.dialogs.size(), 1);
    QCOMPARE(m_world->seams.dialogs.first().title, QStringLiteral("Choose Browser"));
    QVERIFY(m_world->seams.dialogs.first().executablesOnly);
    QCOMPARE(Stored::browser(), browser.path());
    QVERIFY(m_world->seams.messages.isEmpty());
    checkMainCameBack();
}

void TestFileCommands::browserCancelledKeepsTheOldValue()
{
    m_world->seams.answers = {std::nullopt};
    run("mnuOptions");

    QCOMPARE(m_world->seams.dialogs.size(), 1);
    // The value the fixture provisioned, left in place by the cancel.
    QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/old-browser"));
    QVERIFY(m_world->seams.messages.isEmpty());
    checkMainCameBack();
}

void TestFileCommands::browserWithoutSettingsKeyStops()
{
    // With the settings file removed, opening the key fails before any dialog.
    QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::Settings)));
    m_world->seams.answers = {QStringLiteral("/opt/b/browser")};
    run("mnuOptions");

    // The key is opened before the command's handler: its failure ends the program.
    QVERIFY(m_world->seams.dialogs.isEmpty());
    // Exit code 1, no dialog, and the main window is still the one the command started with.
    QCOMPARE(m_world->endings(), QList<int>{1});
    QCOMPARE_BOX_START(m_world->seams, MessageBox::Icon::Critical, "Hopmark", "Hopmark has to stop.\nError ");
    QCOMPARE(m_world->main(), m_mainBefore.data());
}

void TestFileCommands::commandsLoadTheExporterHidden()
{
    QCOMPARE(m_world->loadedExporter(), nullptr);
    run("mnuImport");
    QVERIFY(m_world->loadedExporter());
    QVERIFY(!m_world->loadedExporter()->isVisible());
    checkMainCameBack();
}

void TestFileCommands::importBook_data()
{
    QTest::addColumn<QStringList>("fields"); // the book's ten fields, title and URL of each page
    QTest::addColumn<QString>("existing");   // a link already in the folder, with an old URL; empty for none
    QTest::addColumn<QStringList>("links");  // the link folder afterwards, sorted
    QTest::addColumn<QString>("box");        // the one box's text after the book's path; empty for no box

    // The comma inside Mail's quoted URL must stay part of that URL.
    QTest::newRow("three pages") << QStringList{"Home",         "http://a/b", "News", "http://n/", "Mail",
                                                "http://m/x,y", "",           "",     "",          ""}
                                 << QString() << QStringList{"Home", "Mail", "News"} << QString();
    // The import stops at page 3's empty title, so page 3's URL and pages 4 and 5 are never read,
    // while Two is kept with an empty URL.
    QTest::newRow("stops at an empty title")
        << QStringList{"One", "http://1/", "Two", "", "", "http://3/", "Four", "http://4/", "Five", "http://5/"}
        << QString() << QStringList{"One", "Two"} << QString();
    // The link Three already exists with an old URL; the import writes the book's URL over it.
    QTest::newRow("five pages replace a link")
        << QStringList{"One",       "http://1/", "Two",       "http://2/", "Three",
                       "http://3/", "Four",      "http://4/", "Five",      "http://5/"}
        << "Three" << QStringList{"Five", "Four", "One", "Three", "Two"} << QString();
    // A book whose first title is empty imports nothing and gets an information box naming the
    // book's path.
    QTest::newRow("bad book") << QStringList{"", "http://1/", "Two", "http://2/", "", "", "", "", "", ""} << QString()
                              << QStringList() << " is empty or not a valid book!";
}

void TestFileCommands::importBook()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, existing);
    QFETCH(QStringList, links);
    QFETCH(QString, box);
    if (!existing.isEmpty())
        m_world->env.putLinkFile(existing, linkBytes("http://old/"));
    // putFile writes the book under the root and returns its full path, which becomes the dialog's
    // answer.
    const QString path = m_world->env.putFile(QStringLiteral("book.hmb"), bookBytes(fields));
    m_world->seams.answers = {path};
    run("mnuImport");

    QCOMPARE(m_world->seams.dialogs.size(), 1);
    QCOMPARE(m_world->seams.dialogs.first().title, QStringLiteral("Import Hopmark Book..."));
    QCOMPARE(
        m_world->seams.dialogs.first().filter,
        QStringLiteral(
            "Books and bookmarks (*.hmb *.html *.htm);;Hopmark books (*.hmb);;Browser bookmarks (*.html *.htm);;All "
            "files (*)"));
    // Compared against the sorted list of link names the row expects.
    QCOMPARE(m_world->env.links(), links);
    // Each link holds the URL of its page, an empty one included.
    for (const QString& title : links)
        QCOMPARE(m_world->env.linkFileBytes(title), linkBytes(urlOf(fields, title).toUtf8()));
    if (box.isEmpty()) {
        // The import ends with what it added, replaced and left unchanged.
        QCOMPARE(m_world->seams.messages.size(), 1);
        QCOMPARE(m_world->seams.messages.first().title, QStringLiteral("Book imported"));
        QVERIFY2(m_world->seams.messages.first().text.contains(QStringLiteral(" added, ")),
                 qPrintable(m_world->seams.messages.first().text));
    } else {
        QCOMPARE_BOX(m_world->seams, MessageBox::Icon::Information, "Bad book", path + box);
    }
    // The book itself is never changed by an import.
    QCOMPARE(TestEnvironment::readAll(path), bookBytes(fields));
    checkMainCameBack();
}

void TestFileCommands::importCancelled()
{
    m_world->seams.answers = {std::nullopt};
    const QStringList before = m_world->env.tree();
    run("mnuImport");

    QCOMPARE(m_world->seams.dialogs.size(), 1);
    QCOMPARE(m_world->env.tree(), before);
    QVERIFY(m_world->seams.messages.isEmpty());
    checkMainCameBack();
}

void TestFileCommands::importFails_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<int>("error");

    // Five fields where ten are read: the import runs past the end of the input.
    QTest::newRow("short book") << QByteArray("\"Home\",\"http://a/b\",\"News\",\"http://n/\",\"\"\r\n")
                                << int(Error::InputPastEnd);
    // A file that exists but holds nothing fails the same way as a short one.
    QTest::newRow("empty file") << QByteArray("") << int(Error::InputPastEnd);
    // A null array, unlike the empty one above, writes no file at all, so the chosen path does not
    // exist.
    QTest::newRow("missing file") << QByteArray() << int(Error::FileNotFound);
}

void TestFileCommands::importFails()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    // bytes.isNull separates the missing-file row from the empty-file row, since both arrays are
    // empty.
    const QString path = bytes.isNull() ? m_world->env.root() + QStringLiteral("/missing.hmb")
                                        : m_world->env.putFile(QStringLiteral("short.hmb"), bytes);
    m_world->seams.answers = {path};
    run("mnuImport");

    QVERIFY(m_world->env.links().isEmpty());
    QCOMPARE_BOX_START(m_world->seams, MessageBox::Icon::Exclamation, QStringLiteral("Error %1").arg(error),
                       QStringLiteral("Error %1:\n").arg(error));
    // The main window comes back after the report too, with the tray icon.
    checkMainCameBack();
}

void TestFileCommands::importHostileTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("page");

    // Each title tries to leave the link folder or make a hidden name, tried on the first page and
    // on a later one.
    for (const char* title : {"../x", "/etc/x", ".hidden", "..", "a/../../x"}) {
        QTest::addRow("%s on page 1", title) << title << 1;
        QTest::addRow("%s on page 3", title) << title << 3;
    }
}

void TestFileCommands::importHostileTitle()
{
    QFETCH(QString, title);
    QFETCH(int, page);

    QStringList fields = {"One", "http://1/", "Two", "http://2/", "Three", "http://3/", "Four", "http://4/", "", ""};
    // A page's title sits at index 2 * (page - 1): page 3 puts the hostile title at index 4, after
    // One and Two.
    fields[2 * (page - 1)] = title;
    const QString path = m_world->env.putFile(QStringLiteral("hostile.hmb"), bookBytes(fields));
    // The link folder name ends with a separator (names are appended to it directly), so adding
    // ".." and cleaning the path gives its parent folder.
    const QString parent = QDir::cleanPath(m_world->env.linkFolder() + QStringLiteral(".."));
    const QStringList rootBefore = m_world->env.tree();
    const QStringList parentBefore = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    m_world->seams.answers = {path};

    run("mnuImport");

    // The pages before the refused one stay written; nothing lands anywhere else.
    QStringList expected;
    // The pages before the refused one: One and Two for page 3, none for page 1.
    for (int i = 1; i < page; ++i)
        expected.append(fields[2 * (i - 1)]);
    expected.sort();
    QCOMPARE(m_world->env.links(), expected);
    QStringList rootAfter = m_world->env.tree();
    // The links the import wrote are taken out of the after-tree, so any other change under the
    // root fails the comparison.
    for (const QString& name : expected)
        rootAfter.removeOne(QDir(m_world->env.root()).relativeFilePath(m_world->env.linkFolder() + name));
    QCOMPARE(rootAfter, rootBefore);
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), parentBefore);
    QVERIFY(!QFile::exists(QStringLiteral("/etc/x")));

    const QString number = QString::number(Error::BadFileName);
    QCOMPARE_BOX_START(m_world->seams, MessageBox::Icon::Exclamation, "Error " + number,
                       "Error " + number + QStringLiteral(":\nPage %1: ").arg(page));
    checkMainCameBack();
}

void TestFileCommands::importWithoutSetupKeyStops()
{
    // Without the setup key file the command stops the program with code 1 before the dialog and
    // leaves the main window as it was.
    QVERIFY(QFile::remove(SettingsKey::fileFor(Keys::WindowsSetup)));
    const QString path = m_world->env.putFile(QStringLiteral("one.hmb"),
                                              bookBytes({"Home", "http://a/b", "", "", "", "", "", "", "", ""}));
    m_world->seams.answers = {path};
    run("mnuImport");

    QVERIFY(m_world->seams.dialogs.isEmpty());
    QCOMPARE(m_world->endings(), QList<int>{1});
    QCOMPARE(m_world->main(), m_mainBefore.data());
}

void TestFileCommands::exportThenImport()
{
    Exporter& exporter = m_world->program.exporter();
    exporter.show();
    // setText is used here, as no key events are needed for the export.
    exporter.findChild<QLineEdit*>(QStringLiteral("T1"))->setText(QStringLiteral("Home"));
    exporter.findChild<QLineEdit*>(QStringLiteral("U1"))->setText(QStringLiteral("http://a/b"));
    // U2 has a URL but T2 stays without a title, so the import stops at page 2 and that URL never
    // becomes a link.
    exporter.findChild<QLineEdit*>(QStringLiteral("U2"))->setText(QStringLiteral("http://lost/"));
    QTest::mouseClick(exporter.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    const QString path = QDir::homePath() + QStringLiteral("/hopmark1.hmb");
    QVERIFY(QFile::exists(path));

    m_world->seams.answers = {path};
    run("mnuImport");

    QCOMPARE(m_world->env.links(), QStringList{"Home"});
    QCOMPARE(m_world->env.linkFileBytes(QStringLiteral("Home")), linkBytes("http://a/b"));
    checkMainCameBack();
}

void TestFileCommands::importBrowserBookmarks()
{
    // Mine already exists with the URL the bookmark file lists again, so that entry counts as
    // already there.
    m_world->env.putLinkFile(QStringLiteral("Mine"), linkBytes("https://mine.example/"));
    // Known by its contents: the name says nothing.
    const QString path =
        m_world->env.putFile(QStringLiteral("exported bookmarks"),
                             "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                             "<DT><H3>Toolbar</H3>\n<DL><p>\n"
                             "<DT><A HREF=\"https://news.example/\" ADD_DATE=\"1\">News &amp; more</A>\n"
                             "<DT><A HREF=\"https://mine.example/\">Mine again</A>\n"
                             "<DT><A HREF=\"javascript:alert(1)\">Script</A>\n"
                             "</DL><p>\n"
                             "<DT><A HREF=\"http://a.example/x\">A/B</A>\n"
                             "</DL>\n");
    m_world->seams.answers = {path};
    run("mnuImport");

    // Two links added, one already there, and the javascript: link skipped; the folder heading
    // Toolbar adds no link of its own.
    QCOMPARE_BOX(m_world->seams, MessageBox::Icon::Information, "Bookmarks imported",
                 "2 links added.\n1 was already there.\n1 skipped: 1 javascript: (only http, https, ftp and file "
                 "links are taken).");
    checkMainCameBack();
    // The slash in "A/B" is replaced by a hyphen in the link name, and the "&amp;" entity is
    // decoded to "&".
    QCOMPARE(m_world->titles(), (QStringList{"A-B", "Mine", "News & more"}));
    QCOMPARE(m_world->env.linkFileBytes(QStringLiteral("News & more")), linkBytes("https://news.example/"));
    QCOMPARE(m_world->env.linkFileBytes(QStringLiteral("A-B")), linkBytes("http://a.example/x"));
}

void TestFileCommands::exportAllLinks()
{
    // A query with & and a title with angle brackets, both of which the HTML export has to escape
    // and read back unchanged.
    m_world->env.putLinkFile(QStringLiteral("Home"), linkBytes("http://a/b?x=1&y=2"));
    m_world->env.putLinkFile(QStringLiteral("<News>"), linkBytes("https://n.example/"));
    const QString path = QDir::homePath() + QStringLiteral("/hopmark-links.html");
    m_world->seams.answers = {path};
    run("mnuExportLinks");

    QCOMPARE(m_world->seams.dialogs.size(), 1);
    QCOMPARE(m_world->seams.dialogs.first().title, QStringLiteral("Export All Links..."));
    QCOMPARE(m_world->seams.dialogs.first().kind, FileDialogKind::SaveFile);
    QCOMPARE_BOX(m_world->seams, MessageBox::Icon::Information, "Export All Links",
                 QStringLiteral("2 links written to %1.").arg(path));
    checkMainCameBack();
    // What a browser would read back.
    const Bookmarks::ParsedFile file = Bookmarks::readFile(path);
    QStringList read;
    for (const Bookmarks::Bookmark& bookmark : file.bookmarks)
        read << bookmark.title + QLatin1Char(' ') + bookmark.url;
    // In sorted order "<" comes before "H", so <News> is read first.
    QCOMPARE(read, (QStringList{"<News> https://n.example/", "Home http://a/b?x=1&y=2"}));
    // And Import Books... brings back the same links into an empty folder.
    QVERIFY(QDir(m_world->env.linkFolder()).removeRecursively());
    QVERIFY(QDir().mkpath(m_world->env.linkFolder()));
    // The export's box is cleared so it cannot be mistaken for the import's.
    m_world->seams.messages.clear();
    m_world->seams.answers = {path};
    run("mnuImport");
    QCOMPARE(m_world->env.links(), (QStringList{"<News>", "Home"}));
    QCOMPARE(m_world->env.linkFileBytes(QStringLiteral("Home")), linkBytes("http://a/b?x=1&y=2"));
    QCOMPARE(m_world->env.linkFileBytes(QStringLiteral("<News>")), linkBytes("https://n.example/"));
}

void TestFileCommands::exportAllLinksFails()
{
    m_world->env.putLinkFile(QStringLiteral("Home"), linkBytes("http://a/b"));
    // The missing folder makes the export fail without creating the file.
    const QString path = QDir::homePath() + QStringLiteral("/missing/links.html");
    m_world->seams.answers = {path};
    run("mnuExportLinks");

    QCOMPARE_BOX_START(m_world->seams, MessageBox::Icon::Exclamation, "Error 76", "Error 76:\n");
    // The box text also names the path that could not be written.
    QVERIFY2(m_world->seams.onlyBox().contains(path), qPrintable(m_world->seams.onlyBox()));
    QVERIFY(!QFile::exists(path));
    checkMainCameBack();
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
