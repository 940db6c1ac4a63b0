// SPDX-License-Identifier: MIT
// Links changed one at a time from the list: renamed in place, and added by a drop or a paste
// without ever taking another link's place.
#include "bookmarks.h"
#include "error.h"
#include "errorof.h"
#include "links.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

// Tests Links::renameLink, Links::writeNewLink and Bookmarks::addBookmark against a link folder
// prepared by TestEnvironment.
class TestLinkEdit : public QObject {
    Q_OBJECT

private slots:
    void renameKeepsTheBytes();
    void renameRefuses_data();
    void renameRefuses();
    void renameOfAMissingLink();
    void writeNewLinkNeverReplaces_data();
    void writeNewLinkNeverReplaces();
    void addBookmarkNumbersTakenTitles_data();
    void addBookmarkNumbersTakenTitles();
};

void TestLinkEdit::renameKeepsTheBytes()
{
    TestEnvironment env;
    env.provision();
    // Bytes no writer of ours produces: a rename must not rewrite them.
    const QByteArray bytes("http://a/b, unquoted\n\x01\xff");
    // An unquoted URL, a control byte and a byte that is not valid UTF-8, so any rewriting would
    // show in the comparison below.
    env.putLinkFile(QStringLiteral("Old"), bytes);
    const QString path = env.linkFolder() + QStringLiteral("Old");
    // Owner read and write only, an unusual mode, so a rename that rebuilt the file would be
    // caught by the mode check.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    // The new title holds a blank and accented letters, which must carry over into the file name.
    Links::renameLink(env.linkFolder(), QStringLiteral("Old"), QStringLiteral("New één"));

    QCOMPARE(env.links(), QStringList{"New één"});
    QCOMPARE(env.linkFileBytes(QStringLiteral("New één")), bytes);
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(env.linkFolder() + QStringLiteral("New één")).constData(), &after), 0);
    // The same file under its new name.
    QCOMPARE(after.st_ino, before.st_ino);
    // The same inode and mode show the file was moved, not copied and rewritten.
    QCOMPARE(after.st_mode, before.st_mode);
}

void TestLinkEdit::renameRefuses_data()
{
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("description");
    // The same messages as New... gives.
    QTest::newRow("empty") << "" << int(Error::BadFileName) << "Bad file name \"\": a title cannot be empty";
    // Bad titles give BadFileName with their reason. The title in the message is quoted, so the
    // tab shows as \t.
    QTest::newRow("separator") << "a/b" << int(Error::BadFileName)
                               << "Bad file name \"a/b\": a title cannot hold a path separator";
    QTest::newRow("leading dot")
        << ".x" << int(Error::BadFileName)
        << "Bad file name \".x\": a title cannot start with a dot (the list would not show it)";
    QTest::newRow("control") << "a\tb" << int(Error::BadFileName)
                             << "Bad file name \"a\\tb\": a title cannot hold a control character";
    // Any entry already under the new name blocks the rename with FileAlreadyExists and the full
    // path.
    QTest::newRow("another link") << "Taken" << int(Error::FileAlreadyExists) << "File already exists: <folder>Taken";
    // A folder takes the name just as a link file does.
    QTest::newRow("a folder") << "Folder" << int(Error::FileAlreadyExists) << "File already exists: <folder>Folder";
    // A symbolic link whose target is missing still occupies its name.
    QTest::newRow("a dangling symbolic link")
        << "Dangling" << int(Error::FileAlreadyExists) << "File already exists: <folder>Dangling";
}

void TestLinkEdit::renameRefuses()
{
    QFETCH(QString, newTitle);
    QFETCH(int, number);
    QFETCH(QString, description);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Old"), "\"http://old/\"\r\n");
    env.putLinkFile(QStringLiteral("Taken"), "\"http://taken/\"\r\n");
    QVERIFY(QDir(env.linkFolder()).mkdir(QStringLiteral("Folder")));
    // The target under root is never created, so this link dangles.
    QVERIFY(QFile::link(env.root() + QStringLiteral("/nowhere"), env.linkFolder() + QStringLiteral("Dangling")));
    // Taken before the rename, so the list can be shown unchanged after the failure.
    const QStringList before = env.links();

    QString got;
    QCOMPARE(errorOf([&] { Links::renameLink(env.linkFolder(), QStringLiteral("Old"), newTitle); }, &got),
             qint32(number));
    // The expected text has the link folder in place of '<folder>'.
    QCOMPARE(got, QString(description).replace(QStringLiteral("<folder>"), env.linkFolder()));

    // Nothing changed.
    QCOMPARE(env.links(), before);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Old")), QByteArray("\"http://old/\"\r\n"));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Taken")), QByteArray("\"http://taken/\"\r\n"));
    // The folder and the dangling link must stay what they were.
    QVERIFY(QFileInfo(env.linkFolder() + QStringLiteral("Folder")).isDir());
    QVERIFY(QFileInfo(env.linkFolder() + QStringLiteral("Dangling")).isSymLink());
}

void TestLinkEdit::renameOfAMissingLink()
{
    TestEnvironment env;
    env.provision();
    // Renaming a link that is not there fails with FileNotFound and creates nothing.
    QCOMPARE(errorOf([&] { Links::renameLink(env.linkFolder(), QStringLiteral("Gone"), QStringLiteral("New")); }),
             qint32(Error::FileNotFound));
    QVERIFY(env.links().isEmpty());
}

void TestLinkEdit::writeNewLinkNeverReplaces_data()
{
    QTest::addColumn<bool>("taken");
    QTest::newRow("free") << false;
    QTest::newRow("taken") << true;
}

void TestLinkEdit::writeNewLinkNeverReplaces()
{
    QFETCH(bool, taken);
    TestEnvironment env;
    env.provision();
    if (taken)
        env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");

    // The same call runs once into an empty folder and once onto an existing 'Home'.
    const qint32 number =
        errorOf([&] { Links::writeNewLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://new/")); });

    // A taken name gives FileAlreadyExists and the old bytes stay. A free name gets the URL in
    // double quotes, ended by CR LF.
    QCOMPARE(number, taken ? qint32(Error::FileAlreadyExists) : 0);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")),
             taken ? QByteArray("\"http://old/\"\r\n") : QByteArray("\"http://new/\"\r\n"));
    // No temporary file is left behind either way.
    QCOMPARE(env.links(), QStringList{"Home"});
}

void TestLinkEdit::addBookmarkNumbersTakenTitles_data()
{
    QTest::addColumn<QStringList>("there");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("added");
    // The title actually used is returned. A taken title gets ' (2)', or ' (3)' if that is taken
    // too. A folder takes a name as a link does, and an empty title falls back to the URL's host.
    QTest::newRow("free") << QStringList{} << "Debian"
                          << "https://www.debian.org/"
                          << "Debian";
    QTest::newRow("taken") << QStringList{"Debian"} << "Debian"
                           << "https://www.debian.org/"
                           << "Debian (2)";
    QTest::newRow("taken twice") << QStringList{"Debian", "Debian (2)"} << "Debian"
                                 << "https://x/"
                                 << "Debian (3)";
    QTest::newRow("taken by a folder") << QStringList{"Debian/"} << "Debian"
                                       << "https://x/"
                                       << "Debian (2)";
    QTest::newRow("no title: the host") << QStringList{} << ""
                                        << "https://www.debian.org/x"
                                        << "www.debian.org";
    // The title is cleaned as the import cleans it. For '  .AC/DC\t live ' the outer blanks and
    // the leading dot go, '/' becomes '-' and the tab a blank, giving 'AC-DC  live' with two
    // blanks.
    QTest::newRow("the import's rules") << QStringList{} << "  .AC/DC\t live "
                                        << "http://x/"
                                        << "AC-DC  live";
    // The stored URL must be what Bookmarks::normalisedUrl makes of the typed one, blanks and line
    // feed included in the input.
    QTest::newRow("URL made as the import makes it") << QStringList{} << "T"
                                                     << " http://x/\n "
                                                     << "T";
}

void TestLinkEdit::addBookmarkNumbersTakenTitles()
{
    QFETCH(QStringList, there);
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, added);
    TestEnvironment env;
    env.provision();
    for (const QString& name : there) {
        // A name ending in '/' stands for a folder to create; every other name becomes a link
        // file.
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY(QDir(env.linkFolder()).mkdir(name.chopped(1)));
        else
            env.putLinkFile(name, "\"http://there/\"\r\n");
    }

    QCOMPARE(Bookmarks::addBookmark(env.linkFolder(), title, url), added);

    // The new file holds the normalised URL in double quotes with CR LF.
    QCOMPARE(env.linkFileBytes(added), QByteArray("\"") + Bookmarks::normalisedUrl(url).toUtf8() + "\"\r\n");
    // Links already there keep their bytes, since adding never overwrites.
    for (const QString& name : there) {
        if (!name.endsWith(QLatin1Char('/')))
            QCOMPARE(env.linkFileBytes(name), QByteArray("\"http://there/\"\r\n"));
    }
}

QTEST_GUILESS_MAIN(TestLinkEdit)
#include "tst_linkedit.moc"
