// SPDX-License-Identifier: MIT
#include "books.h"
#include "error.h"
#include "errorof.h"
#include "links.h"
#include "testenv.h"
#include "tinydisk.h"

#include <QFile>
#include <QTest>

namespace {

// A book's ten fields, title and URL for each of five pages, with only page 1 filled.
QStringList page1Only()
{
    return {"Home", "http://a/b", "", "", "", "", "", "", "", ""};
}

} // namespace

// Lets ImportOutcome serve as a QTest data column.
Q_DECLARE_METATYPE(Books::ImportOutcome)

class TestBooks : public QObject {
    Q_OBJECT

private slots:
    void writeBookBytes();
    void writeBookRefuses_data();
    void writeBookRefuses();
    void readBook_data();
    void readBook();
    void readBookErrors_data();
    void readBookErrors();
    void import_data();
    void import();
    void importStopsAtRefusedTitle();
    void importOfEmptyFile();
    void exportThenImport();
    void importNeverFollowsSymbolicLinks();
    void exportOnAFullDisk();
};

void TestBooks::writeBookBytes()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/book.hmb");
    Books::writeBook(path, page1Only());
    QCOMPARE(TestEnvironment::readAll(path),
             QByteArray("\"Home\",\"http://a/b\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));

    Books::writeBook(path, {"A", "http://a/\"q\"", "B", "u2", "C", "u3", "D", "u4", "E", "u5"});
    QCOMPARE(TestEnvironment::readAll(path),
             QByteArray("\"A\",\"http://a/%22q%22\",\"B\",\"u2\",\"C\",\"u3\",\"D\",\"u4\",\"E\",\"u5\"\r\n"));
}

// Titles with a double quote or NUL give BadFileName; a NUL in a URL or a wrong field count gives
// InvalidArgument. The page in the message is field index / 2 + 1: index 2 is page 2, index 8 is
// page 5.
void TestBooks::writeBookRefuses_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("description"); // or the part of it that does not name the file

    QStringList quoted = page1Only();
    quoted[2] = QStringLiteral("The \"best\" page");
    QTest::newRow("double quote in a title")
        << quoted << qint32(Error::BadFileName) << "Page 2: a title cannot hold a double quote";
    QStringList nul = page1Only();
    nul[8] = QStringLiteral("a") + QChar(0);
    QTest::newRow("NUL in a title") << nul << qint32(Error::BadFileName)
                                    << "Page 5: a title cannot hold a NUL character";
    QStringList nulUrl = page1Only();
    nulUrl[1] = QStringLiteral("http://a/") + QChar(0);
    QTest::newRow("NUL in a URL") << nulUrl << qint32(Error::InvalidArgument)
                                  << "Page 1: a URL cannot hold a NUL character";
    // mid(1) drops the first field, leaving nine.
    QTest::newRow("nine fields") << page1Only().mid(1) << qint32(Error::InvalidArgument)
                                 << "A book has 10 fields, not 9";
}

void TestBooks::writeBookRefuses()
{
    QFETCH(QStringList, fields);
    QFETCH(qint32, number);
    QFETCH(QString, description);
    TestEnvironment env;
    // The file starts as "old" and must still read "old" after the refusal, so nothing is written
    // before the fields are checked.
    const QString path = env.putFile(QStringLiteral("book.hmb"), "old");
    QString actual;
    QCOMPARE(errorOf([&] { Books::writeBook(path, fields); }, &actual), number);
    QVERIFY2(actual.contains(description), qPrintable(actual));
    QCOMPARE(TestEnvironment::readAll(path), QByteArray("old"));
}

void TestBooks::readBook_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("one line") << QByteArray("\"Home\",\"http://a/b\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
                              << page1Only();
    // Fields may run over several lines ending in LF, CR LF or a bare CR, and a missing final line
    // end is accepted; the ten fields come out the same.
    QTest::newRow("several lines") << QByteArray(
                                          "\"Home\",\"http://a/b\"\n\"\",\"\"\r\n\"\",\"\"\r\"\",\"\"\n\"\",\"\"")
                                   << page1Only();
    // Unquoted fields are read as they stand, and fields past the tenth are dropped.
    QTest::newRow("more than ten") << QByteArray("a,b,c,d,e,f,g,h,i,j,k,l\r\n")
                                   << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // Byte 0xE9 reads as é: bytes that are not UTF-8 are decoded as Windows-1252.
    QTest::newRow("windows-1252") << QByteArray("\"Caf\xe9\",\"http://caf\xe9.example/\",,,,,,,,\r\n")
                                  << QStringList{"Caf\u00e9", "http://caf\u00e9.example/", "", "", "", "", "", "", "",
                                                 ""};
}

void TestBooks::readBook()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    TestEnvironment env;
    QCOMPARE(Books::readBook(env.putFile(QStringLiteral("book.hmb"), bytes)), fields);
}

void TestBooks::readBookErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("number");

    // Fewer than ten fields, none included, reads past the end; every row's description must name
    // the path read.
    QTest::newRow("empty file") << QByteArray() << "book.hmb" << qint32(Error::InputPastEnd);
    QTest::newRow("nine fields") << QByteArray("\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\"\r\n")
                                 << "book.hmb" << qint32(Error::InputPastEnd);
    QTest::newRow("missing file") << QByteArray() << "missing.hmb" << qint32(Error::FileNotFound);
}

void TestBooks::readBookErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(qint32, number);
    TestEnvironment env;
    // book.hmb is always created, but the "missing file" row reads a different name, so that read
    // targets a file that does not exist.
    env.putFile(QStringLiteral("book.hmb"), bytes);
    const QString path = env.root() + QLatin1Char('/') + name;
    QString description;
    QCOMPARE(errorOf([&] { Books::readBook(path); }, &description), number);
    QVERIFY2(description.contains(path), qPrintable(description));
}

// Before every row the link folder holds only "A" with URL "old". Pages are imported in order
// until the first empty title: "stops at page 3" writes A and B, while an empty first title gives
// NotABook and leaves the folder as it was.
void TestBooks::import_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Books::ImportOutcome>("outcome");
    // The link folder afterwards, and each link's URL; it held only "A" -> "old" before.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("urls");

    QTest::newRow("all five") << QByteArray("\"A\",\"ua\",\"B\",\"ub\",\"C\",\"uc\",\"D\",\"ud\",\"E\",\"ue\"\r\n")
                              << Books::ImportOutcome::AllWritten << QStringList{"A", "B", "C", "D", "E"}
                              << QStringList{"ua", "ub", "uc", "ud", "ue"};
    QTest::newRow("stops at page 3") << QByteArray(
                                            "\"A\",\"ua\",\"B\",\"ub\",\"\",\"uc\",\"D\",\"ud\",\"E\",\"ue\"\r\n")
                                     << Books::ImportOutcome::Stopped << QStringList{"A", "B"}
                                     << QStringList{"ua", "ub"};
    QTest::newRow("one page") << QByteArray("\"A\",\"ua\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
                              << Books::ImportOutcome::Stopped << QStringList{"A"} << QStringList{"ua"};
    QTest::newRow("first title empty") << QByteArray(
                                              "\"\",\"ua\",\"B\",\"ub\",\"C\",\"uc\",\"D\",\"ud\",\"E\",\"ue\"\r\n")
                                       << Books::ImportOutcome::NotABook << QStringList{"A"} << QStringList{"old"};
    // The decoded title makes a link named "Café" beside the existing A, which keeps "old".
    QTest::newRow("accents of an old system")
        << QByteArray("\"Caf\xe9\",\"http://a/\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << Books::ImportOutcome::Stopped << QStringList{"A", "Caf\u00e9"} << QStringList{"old", "http://a/"};
}

void TestBooks::import()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Books::ImportOutcome, outcome);
    QFETCH(QStringList, links);
    QFETCH(QStringList, urls);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("A"), "\"old\"\r\n");
    const QString path = env.putFile(QStringLiteral("book.hmb"), bytes);

    QCOMPARE(Books::importBook(path), outcome);
    QCOMPARE(Links::listLinks(env.linkFolder()), links);
    for (qsizetype i = 0; i < links.size(); ++i)
        QCOMPARE(Links::readLinkUrl(env.linkFolder(), links[i]), urls[i]);
    // Import never touches the book file itself.
    QCOMPARE(TestEnvironment::readAll(path), bytes);
}

// Page 2 has an empty URL and page 3 the title "../x": pages 1 and 2 are written, then the refused
// title stops the import with BadFileName and a description starting "Page 3: ".
void TestBooks::importStopsAtRefusedTitle()
{
    TestEnvironment env;
    env.provision();
    const QString path = env.putFile(QStringLiteral("book.hmb"),
                                     "\"A\",\"ua\",\"B\",\"\",\"../x\",\"uc\",\"D\",\"ud\",\"E\",\"ue\"\r\n");
    QString description;
    QCOMPARE(errorOf([&] { Books::importBook(path); }, &description), qint32(Error::BadFileName));
    QVERIFY2(description.startsWith(QLatin1String("Page 3: ")) && description.contains(QLatin1String("../x")),
             qPrintable(description));
    QCOMPARE(Links::listLinks(env.linkFolder()), (QStringList{"A", "B"}));
    // B's link file holds an empty quoted URL, and the System folder under winDir holds only
    // "Hopmark", so "../x" wrote nothing outside the link folder.
    QCOMPARE(env.linkFileBytes(QStringLiteral("B")), QByteArray("\"\"\r\n"));
    QCOMPARE(TestEnvironment::entries(env.winDir() + QStringLiteral("/System")), QStringList{"Hopmark"});
}

void TestBooks::importOfEmptyFile()
{
    TestEnvironment env;
    env.provision();
    const QString path = env.putFile(QStringLiteral("book.hmb"), QByteArray());
    // An empty book throws InputPastEnd before any link is written.
    QCOMPARE(errorOf([&] { Books::importBook(path); }), qint32(Error::InputPastEnd));
    QCOMPARE(env.links(), QStringList());
}

// Round trip: writeBook turns the quotes in the URL into %22 while the comma survives inside the
// quoted field; import reads page 1 back and stops at the empty page 2.
void TestBooks::exportThenImport()
{
    TestEnvironment env;
    env.provision();
    const QString path = env.root() + QStringLiteral("/hopmark1.hmb");
    Books::writeBook(path, {"Home", "http://a/b,\"c\"", "", "", "", "", "", "", "", ""});
    QCOMPARE(Books::importBook(path), Books::ImportOutcome::Stopped);
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList{"Home"});
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Home")), QStringLiteral("http://a/b,%22c%22"));
}

void TestBooks::importNeverFollowsSymbolicLinks()
{
    TestEnvironment env;
    env.provision();
    // "Notes" points to a file in the home folder, "Gone" to one that does not exist: the
    // list hides it, and a write through it would create that file.
    const QString notes = env.putFile(QStringLiteral("notes.txt"), "my notes\n");
    const QString gone = env.root() + QStringLiteral("/gone.txt");
    QVERIFY(QFile::link(notes, env.linkFolder() + QStringLiteral("Notes")));
    QVERIFY(QFile::link(gone, env.linkFolder() + QStringLiteral("Gone")));
    const QString path =
        env.putFile(QStringLiteral("book.hmb"), "\"Notes\",\"http://a/\",\"Gone\",\"http://b/\",,,,,,\r\n");

    // Import replaces each symbolic link with a regular file of its own: notes.txt keeps its text,
    // gone.txt is never created, and both names now hold their book URL as a quoted line.
    QCOMPARE(Books::importBook(path), Books::ImportOutcome::Stopped);
    QCOMPARE(TestEnvironment::readAll(notes), QByteArray("my notes\n"));
    QVERIFY(!QFileInfo::exists(gone));
    QCOMPARE(Links::listLinks(env.linkFolder()), (QStringList{"Gone", "Notes"}));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Notes")), QByteArray("\"http://a/\"\r\n"));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Gone")), QByteArray("\"http://b/\"\r\n"));
}

// A book is written, the disk filled, and a rewrite must fail with PathFileAccess naming the path.
void TestBooks::exportOnAFullDisk()
{
    TestEnvironment env;
    TinyDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QString path = disk.path() + QStringLiteral("/book.hmb");
    Books::writeBook(path, page1Only());
    const QByteArray old = TestEnvironment::readAll(path);
    disk.fill();
    QString description;
    QCOMPARE(errorOf(
                 [&] {
                     Books::writeBook(path, {"A", "ua", "B", "ub", "C", "uc", "D", "ud", "E", "ue"});
                 },
                 &description),
             qint32(Error::PathFileAccess));
    QVERIFY2(description.contains(path), qPrintable(description));
    // The old bytes survive, and only .filler and book.hmb remain, so the failed rewrite left no
    // pending file.
    QCOMPARE(TestEnvironment::readAll(path), old);
    QCOMPARE(TestEnvironment::entries(disk.path()), (QStringList{".filler", "book.hmb"}));
}

QTEST_GUILESS_MAIN(TestBooks)
#include "tst_books.moc"
