// SPDX-License-Identifier: MIT
// Changes to the link folder taken back (the list's Undo), links edited in one step, and the
// URLs a link can have.
#include "bookmarks.h"
#include "books.h"
#include "error.h"
#include "errorof.h"
#include "links.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every link-folder test builds its own TestEnvironment and provisions it first, so no test sees
// another's links or trash; each _data slot feeds its rows to the slot of the same name.
class TestTakeBack : public QObject {
    Q_OBJECT

private slots:
    void deleteComesBackByteForByte();
    void deleteComesBackWhenTheTrashLostIt_data();
    void deleteComesBackWhenTheTrashLostIt();
    void replaceComesBack();
    void renameGoesBack();
    void editOfTitleAndUrl();
    void editRefusesATakenTitle();
    void editWhereTheTrashCannotTakeTheOldLink();
    void neverOverAChangedLink_data();
    void neverOverAChangedLink();
    void importGoesBackWhole();
    void importNeverOverAnyChangedLink();
    void bookImportCounts();
    void openableUrl_data();
    void openableUrl();
    void refusedUrlsSayWhy_data();
    void refusedUrlsSayWhy();
};

namespace {

const QString banana = QStringLiteral("Banana");

} // namespace

void TestTakeBack::deleteComesBackByteForByte()
{
    TestEnvironment env;
    env.provision();
    // Bytes no writer of ours produces: they come back as they were.
    const QByteArray bytes("http://a/b, unquoted\n\x01\xff");
    env.putLinkFile(banana, bytes);
    // A delete moves the file into the trash, which is why exactly one trash entry follows, and
    // hands back the Change that takeBack later consumes.
    const Links::Change change = Links::deleteLink(env.linkFolder(), banana);
    QVERIFY(env.links().isEmpty());
    QCOMPARE(env.trash().size(), 1);

    // takeBack takes a list of changes; a single delete is a one-element list.
    Links::takeBack(env.linkFolder(), {change});

    QCOMPARE(env.links(), QStringList{banana});
    QCOMPARE(env.linkFileBytes(banana), bytes);
    // Its entry in the trash is gone, record and all.
    QVERIFY(env.trash().isEmpty());
    // The record under Trash/info must go as well as the file, or the trash would still offer a
    // file that is back in the link folder.
    QVERIFY(TestEnvironment::entries(env.dataHome() + QStringLiteral("/Trash/info")).isEmpty());
}

void TestTakeBack::deleteComesBackWhenTheTrashLostIt_data()
{
    QTest::addColumn<bool>("recordLeft");
    QTest::newRow("trash emptied") << false;
    QTest::newRow("file gone, its record left") << true;
}

void TestTakeBack::deleteComesBackWhenTheTrashLostIt()
{
    QFETCH(bool, recordLeft);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(banana, "\"https://b/\"\r\n");
    const Links::Change change = Links::deleteLink(env.linkFolder(), banana);
    // The trash lost the file meanwhile: the link is written again from what it held.
    const QString trash = env.dataHome() + QStringLiteral("/Trash");
    // With recordLeft only the file under Trash/files is removed and its record stays; without it
    // the whole trash folder goes.
    if (recordLeft)
        QVERIFY(QFile::remove(trash + QStringLiteral("/files/") + banana));
    else
        QVERIFY(QDir(trash).removeRecursively());

    // The restore cannot come from the trash here, so the bytes compared below can only have come
    // from the Change itself.
    Links::takeBack(env.linkFolder(), {change});

    QCOMPARE(env.linkFileBytes(banana), QByteArray("\"https://b/\"\r\n"));
    // No record is left behind that offers a file the trash no longer has.
    QCOMPARE(QDir(trash + QStringLiteral("/info")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestTakeBack::replaceComesBack()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(banana, "\"https://old.example/\"\r\n");
    // Writing over an existing link trashes the old version first, hence the single trash entry.
    const Links::Change change = Links::writeLink(env.linkFolder(), banana, QStringLiteral("https://new.example/"));
    QCOMPARE(env.trash().size(), 1);

    // Taking back the replace brings back the old bytes and empties the trash of that version.
    Links::takeBack(env.linkFolder(), {change});

    QCOMPARE(env.links(), QStringList{banana});
    QCOMPARE(env.linkFileBytes(banana), QByteArray("\"https://old.example/\"\r\n"));
    QVERIFY(env.trash().isEmpty());
}

void TestTakeBack::renameGoesBack()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Old"), "\"https://a/\"\r\n");
    // A rename puts nothing in the trash; taking it back must leave only "Old", so "New" is gone
    // rather than copied.
    const Links::Change change = Links::renameLink(env.linkFolder(), QStringLiteral("Old"), QStringLiteral("New"));

    Links::takeBack(env.linkFolder(), {change});

    QCOMPARE(env.links(), QStringList{"Old"});
    QCOMPARE(env.linkFileBytes(QStringLiteral("Old")), QByteArray("\"https://a/\"\r\n"));
}

void TestTakeBack::editOfTitleAndUrl()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(banana, "\"https://old.example/\"\r\n");

    // Title and URL change in one Change, and one takeBack undoes both.
    const Links::Change change =
        Links::editLink(env.linkFolder(), banana, QStringLiteral("Cherry"), QStringLiteral("https://new.example/"));

    QCOMPARE(env.links(), QStringList{"Cherry"});
    // The URL is stored quoted and followed by CRLF, the same form the other tests write by hand.
    QCOMPARE(env.linkFileBytes(QStringLiteral("Cherry")), QByteArray("\"https://new.example/\"\r\n"));
    // The old version is in the trash, under its old title.
    QCOMPARE(env.trash().size(), 1);
    QCOMPARE(env.trash().first().bytes, QByteArray("\"https://old.example/\"\r\n"));
    // The trash records the path under the old title, which is where takeBack restores it.
    QCOMPARE(env.trash().first().path, env.linkFolder() + banana);

    Links::takeBack(env.linkFolder(), {change});
    QCOMPARE(env.links(), QStringList{banana});
    QCOMPARE(env.linkFileBytes(banana), QByteArray("\"https://old.example/\"\r\n"));
    QVERIFY(env.trash().isEmpty());
}

void TestTakeBack::editRefusesATakenTitle()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(banana, "\"https://b/\"\r\n");
    env.putLinkFile(QStringLiteral("Cherry"), "\"https://c/\"\r\n");
    // Two runs: the first keeps the link's own URL, the second changes it; both must be refused
    // because "Cherry" is taken, and neither file nor the trash may change.
    for (const QString& url : {QStringLiteral("https://b/"), QStringLiteral("https://other/")}) {
        QCOMPARE(errorOf([&] { Links::editLink(env.linkFolder(), banana, QStringLiteral("Cherry"), url); }),
                 int(Error::FileAlreadyExists));
        QCOMPARE(env.linkFileBytes(banana), QByteArray("\"https://b/\"\r\n"));
        QCOMPARE(env.linkFileBytes(QStringLiteral("Cherry")), QByteArray("\"https://c/\"\r\n"));
    }
    QVERIFY(env.trash().isEmpty());
}

// A new title and a new URL: the new link is written first, so it must go again when the old
// one cannot go to the trash; told so, the old one goes for good and can still be taken back.
void TestTakeBack::editWhereTheTrashCannotTakeTheOldLink()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    const QByteArray old("\"https://old.example/\"\r\n");
    env.putLinkFile(banana, old);
    // A file where the trash's folder would be.
    QFile trash(env.dataHome() + QStringLiteral("/Trash"));
    // Creating an empty plain file named Trash stops the trash from making its folder, so trashing
    // the old link fails.
    QVERIFY(trash.open(QIODevice::WriteOnly));
    trash.close();
    const QString cherry = QStringLiteral("Cherry");
    const QString url = QStringLiteral("https://new.example/");

    // Without Existing::Replace the edit fails with NotTrashed and leaves only the old link, so
    // the new "Cherry" file it wrote first is gone again.
    QCOMPARE(errorOf([&] { Links::editLink(folder, banana, cherry, url); }), int(Error::NotTrashed));
    QCOMPARE(env.links(), QStringList{banana});
    QCOMPARE(env.linkFileBytes(banana), old);

    // Existing::Replace lets the old link go without the trash.
    const Links::Change change = Links::editLink(folder, banana, cherry, url, Links::Existing::Replace);
    QCOMPARE(env.links(), QStringList{cherry});
    QCOMPARE(env.linkFileBytes(cherry), QByteArray("\"https://new.example/\"\r\n"));

    // No trash copy exists, yet the old bytes come back, so the Change carries them.
    Links::takeBack(folder, {change});
    QCOMPARE(env.links(), QStringList{banana});
    QCOMPARE(env.linkFileBytes(banana), old);
}

void TestTakeBack::neverOverAChangedLink_data()
{
    // Each row names the kind of change made, what is written before the take-back ("write " and a
    // title), and the message the refusal must give.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("description");
    QTest::newRow("delete, the title taken again")
        << "delete" << "write Banana" << "there is a link called \"Banana\" again";
    QTest::newRow("replace, the link changed") << "replace" << "write Banana" << "\"Banana\" was changed since";
    QTest::newRow("rename, the link changed") << "rename" << "write Cherry" << "\"Cherry\" was changed since";
    QTest::newRow("rename, the old title taken again")
        << "rename" << "write Banana" << "there is a link called \"Banana\" again";
    QTest::newRow("new link, changed") << "new" << "write Banana" << "\"Banana\" was changed since";
}

void TestTakeBack::neverOverAChangedLink()
{
    QFETCH(QString, change);
    QFETCH(QString, meanwhile);
    QFETCH(QString, description);
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    // For "new" the folder starts empty so that writeNewLink creates Banana; every other kind
    // needs Banana to exist first.
    if (change != QLatin1String("new"))
        env.putLinkFile(banana, "\"https://b/\"\r\n");
    Links::Change made;
    if (change == QLatin1String("delete"))
        made = Links::deleteLink(folder, banana);
    else if (change == QLatin1String("replace"))
        made = Links::writeLink(folder, banana, QStringLiteral("https://replaced/"));
    else if (change == QLatin1String("rename"))
        made = Links::renameLink(folder, banana, QStringLiteral("Cherry"));
    else
        made = Links::writeNewLink(folder, banana, QStringLiteral("https://new/"));
    // Another program (or the user in a file manager) writes meanwhile.
    const QString other = meanwhile.mid(6);
    // other is meanwhile without its six-character "write " prefix, e.g. "write Cherry" gives
    // "Cherry"; that title now holds content no change of ours wrote.
    env.putLinkFile(other, "\"https://someone-else/\"\r\n");
    // These snapshots let the checks below show that the refused take-back changed nothing at all,
    // trash included.
    const QStringList before = env.links();
    const int trashed = env.trash().size();

    QString said;
    // errorOf returns the error code thrown inside the lambda and puts its message in said.
    QCOMPARE(errorOf([&] { Links::takeBack(folder, {made}); }, &said), int(Error::FileAlreadyExists));

    QCOMPARE(said, description);
    QCOMPARE(env.links(), before);
    QCOMPARE(env.linkFileBytes(other), QByteArray("\"https://someone-else/\"\r\n"));
    QCOMPARE(env.trash().size(), trashed);
}

void TestTakeBack::importGoesBackWhole()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");
    env.putLinkFile(QStringLiteral("Keep"), "\"http://keep/\"\r\n");
    // Two pages of one title: the second replaces the first.
    const QString book = env.putFile(QStringLiteral("b.hmb"), "\"Home\",\"http://new/\",\"One\",\"http://one/\","
                                                            "\"One\",\"http://one-again/\",\"Keep\",\"http://keep/\","
                                                            "\"\",\"\"\r\n");
    Books::ImportSummary summary;
    // Pairs: Home replaced, One added, One replaced again by its second page, Keep unchanged; the
    // empty pair ends the pages, giving 1 added, 2 replaced, 1 unchanged.
    QCOMPARE(Books::importBook(book, &summary), Books::ImportOutcome::Stopped);
    QCOMPARE(summary.text(), QStringLiteral("1 link added, 2 replaced (the old links are in the trash), 1 unchanged."));

    // Taking back every change of the import removes One and restores Home, and the trash ends
    // empty, so both replaced versions' entries are cleared too.
    Links::takeBack(folder, summary.changes);

    QCOMPARE(env.links(), (QStringList{"Home", "Keep"}));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));
    QVERIFY(env.trash().isEmpty());
}

void TestTakeBack::importNeverOverAnyChangedLink()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    Books::ImportSummary summary;
    // importPages takes the same title/URL pairs as a flat list; the empty pairs at the end are
    // where the import stops.
    QCOMPARE(Books::importPages({"A", "http://a/", "B", "http://b/", "", "", "", "", "", ""}, &summary),
             Books::ImportOutcome::Stopped);
    // The first of the added links is changed by another program; the last one is not.
    env.putLinkFile(QStringLiteral("A"), "\"https://someone-else/\"\r\n");

    QString said;
    // One changed link refuses the whole take-back: B, which nobody touched, is still there
    // afterwards, so nothing is undone in part.
    QCOMPARE(errorOf([&] { Links::takeBack(folder, summary.changes); }, &said), int(Error::FileAlreadyExists));

    QCOMPARE(said, QStringLiteral("\"A\" was changed since"));
    QCOMPARE(env.links(), (QStringList{"A", "B"}));
    QCOMPARE(env.linkFileBytes(QStringLiteral("A")), QByteArray("\"https://someone-else/\"\r\n"));
}

void TestTakeBack::bookImportCounts()
{
    TestEnvironment env;
    env.provision();
    Books::ImportSummary summary;
    QCOMPARE(Books::importPages({"A", "http://a/", "B", "http://b/", "", "", "", "", "", ""}, &summary),
             Books::ImportOutcome::Stopped);
    // With no existing links, both pages count as added, and the zero counts are still written out
    // in the summary text.
    QCOMPARE(summary.added(), 2);
    QCOMPARE(summary.text(), QStringLiteral("2 links added, 0 replaced, 0 unchanged."));
}

void TestTakeBack::openableUrl_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("host and path") << "example.org/path" << "https://example.org/path";
    QTest::newRow("www") << "www.example.com" << "https://www.example.com";
    QTest::newRow("port and query") << "example.org:8080/a?b=c#d" << "https://example.org:8080/a?b=c#d";
    QTest::newRow("address") << "192.168.1.1/admin" << "https://192.168.1.1/admin";
    QTest::newRow("blanks around") << "  example.org \t" << "https://example.org";
    QTest::newRow("http kept") << "http://example.org/" << "http://example.org/";
    QTest::newRow("scheme in capitals") << "HTTPS://Example.org/" << "HTTPS://Example.org/";
    QTest::newRow("ftp") << "ftp://ftp.debian.org/" << "ftp://ftp.debian.org/";
    QTest::newRow("file") << "file:///home/ann/notes.html" << "file:///home/ann/notes.html";
    QTest::newRow("bare scheme") << "http://" << "http://";
}

void TestTakeBack::openableUrl()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(Bookmarks::openableUrl(typed), stored);
}

void TestTakeBack::refusedUrlsSayWhy_data()
{
    // Each row gives a fragment the refusal message must contain; contains() is used, so a row may
    // give only the start of a longer reason.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << "" << "the URL is empty";
    QTest::newRow("word") << "banana" << "it has no scheme such as https:// and does not start with a host name";
    QTest::newRow("sentence") << "see example.org" << "it has no scheme";
    QTest::newRow("dash") << "-example.org" << "it has no scheme";
    QTest::newRow("javascript") << "javascript:alert(1)" << "a link with javascript: cannot be opened";
    QTest::newRow("mailto") << "mailto:ann@example.org" << "a link with mailto: cannot be opened";
}

void TestTakeBack::refusedUrlsSayWhy()
{
    QFETCH(QString, typed);
    QFETCH(QString, why);
    QString said;
    QCOMPARE(errorOf([&] { Bookmarks::openableUrl(typed); }, &said), int(Error::InvalidArgument));
    QVERIFY2(said.contains(why), qPrintable(said));
    // Every refusal, whatever its reason, ends with the same sentence naming the schemes that are
    // accepted.
    QVERIFY2(said.endsWith(QStringLiteral("Only http, https, ftp and file links are.")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestTakeBack)
#include "tst_takeback.moc"
