// SPDX-License-Identifier: MIT
#include "error.h"
#include "errorof.h"
#include "links.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

class TestLinks : public QObject {
    Q_OBJECT

private slots:
    void writeLinkReplaces();
    void urlRoundTrip_data();
    void urlRoundTrip();
    void handMadeFiles_data();
    void handMadeFiles();
    void emptyLinkFile();
    void missingLink();
    void deleteLink();
    void refusedTitles_data();
    void refusedTitles();
    void acceptedTitles_data();
    void acceptedTitles();
    void namesOutsideTheFolder_data();
    void namesOutsideTheFolder();
    void listLinks();
    void listMissingFolder();
};

void TestLinks::writeLinkReplaces()
{
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://a/a-much-longer-url"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://a/b"));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://a/b\"\r\n"));
    QCOMPARE(env.links(), QStringList{"Home"});
}

void TestLinks::urlRoundTrip_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("plain") << "http://a/b" << QByteArray("\"http://a/b\"\r\n") << "http://a/b";
    QTest::newRow("comma") << "http://a/b,c" << QByteArray("\"http://a/b,c\"\r\n") << "http://a/b,c";
    QTest::newRow("empty") << "" << QByteArray("\"\"\r\n") << "";
    QTest::newRow("double quote") << "http://a/\"b\"" << QByteArray("\"http://a/%22b%22\"\r\n") << "http://a/%22b%22";
    QTest::newRow("line ends") << "http://a/\r\nb" << QByteArray("\"http://a/%0D%0Ab\"\r\n") << "http://a/%0D%0Ab";
    QTest::newRow("blanks kept") << " http://a/b " << QByteArray("\" http://a/b \"\r\n") << " http://a/b ";
    QTest::newRow("utf-8") << "http://a/caf\u00e9" << QByteArray("\"http://a/caf\xc3\xa9\"\r\n")
                           << "http://a/caf\u00e9";
}

void TestLinks::urlRoundTrip()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), url);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), bytes);
    QCOMPARE(env.links(), QStringList{"Home"}); // nothing else left behind
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Home")), readBack);
}

void TestLinks::handMadeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("url");

    QTest::newRow("unquoted") << QByteArray("http://a/b") << "http://a/b";
    QTest::newRow("unquoted with comma") << QByteArray("x,y") << "x";
    QTest::newRow("quote inside") << QByteArray("\"http://a/\"b\"\r\n") << "http://a/";
    QTest::newRow("LF only") << QByteArray("\"http://a/b\"\n") << "http://a/b";
    QTest::newRow("leading empty lines") << QByteArray("\n\r\n  \"http://a/b\"") << "http://a/b";
    QTest::newRow("no closing quote") << QByteArray("\"http://a/b\r\n") << "http://a/b\r\n";
    QTest::newRow("windows-1252") << QByteArray("\"http://a/Caf\xe9\"\r\n") << "http://a/Caf\u00e9";
    QTest::newRow("utf-8") << QByteArray("\"http://a/Caf\xc3\xa9\"\r\n") << "http://a/Caf\u00e9";
}

void TestLinks::handMadeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, url);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Home"), bytes);
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Home")), url);
}

void TestLinks::emptyLinkFile()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Empty"), QByteArray());
    QString description;
    QCOMPARE(errorOf([&] { Links::readLinkUrl(env.linkFolder(), QStringLiteral("Empty")); }, &description),
             qint32(Error::InputPastEnd));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Empty")), qPrintable(description));
}

void TestLinks::missingLink()
{
    TestEnvironment env;
    env.provision();
    QString description;
    QCOMPARE(errorOf([&] { Links::readLinkUrl(env.linkFolder(), QStringLiteral("Gone")); }, &description),
             qint32(Error::FileNotFound));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Gone")), qPrintable(description));
    QCOMPARE(errorOf([&] { Links::deleteLink(env.linkFolder(), QStringLiteral("Gone")); }, &description),
             qint32(Error::FileNotFound));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Gone")), qPrintable(description));
}

void TestLinks::deleteLink()
{
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://a/b"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Other"), QStringLiteral("http://c/d"));
    Links::deleteLink(env.linkFolder(), QStringLiteral("Home"));
    QCOMPARE(env.links(), QStringList{"Other"});
}

void TestLinks::refusedTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("dot") << "."
                         << "\".\"";
    QTest::newRow("dot dot") << ".."
                             << "\"..\"";
    QTest::newRow("separator") << "a/b"
                               << "a/b";
    QTest::newRow("parent step") << "../x"
                                 << "../x";
    QTest::newRow("absolute") << "/etc/x"
                              << "/etc/x";
    QTest::newRow("hidden") << ".hidden"
                            << ".hidden";
    QTest::newRow("tab") << "a\tb"
                         << "a\\tb";
    QTest::newRow("line feed") << "a\nb"
                               << "a\\nb";
    QTest::newRow("carriage return") << "a\rb"
                                     << "a\\rb";
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "a\\x00b";
    QTest::newRow("delete") << "a\x7f"
                            << "a\\x7f";
    QTest::newRow("C1 control") << "a\u0085"
                                << "a\\x85";
}

void TestLinks::refusedTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TestEnvironment env;
    env.provision();
    QString description;
    QCOMPARE(errorOf([&] { Links::checkTitle(title); }, &description), qint32(Error::BadFileName));
    QVERIFY2(description.contains(shown), qPrintable(description));
    QCOMPARE(errorOf([&] { Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/b")); }),
             qint32(Error::BadFileName));
    QCOMPARE(env.links(), QStringList());
    QCOMPARE(TestEnvironment::entries(env.winDir() + QStringLiteral("/System")), QStringList{"Hopmark"});
}

void TestLinks::acceptedTitles_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("blank inside") << "My home page";
    QTest::newRow("accents") << "Caf\u00e9 & cr\u00e8me";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dots inside and after") << "a..b.";
    QTest::newRow("double quotes") << "\"quoted\"";
    QTest::newRow("question mark") << "What?";
}

void TestLinks::acceptedTitles()
{
    QFETCH(QString, title);
    TestEnvironment env;
    env.provision();
    Links::checkTitle(title);
    Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/b"));
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList{title});
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), title), QStringLiteral("http://a/b"));
    Links::deleteLink(env.linkFolder(), title);
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList());
}

void TestLinks::namesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("parent step") << "../Victim";
    QTest::newRow("separator") << "a/b";
}

void TestLinks::namesOutsideTheFolder()
{
    QFETCH(QString, name);
    TestEnvironment env;
    env.provision();
    // A file next to the link folder, which a name with a parent step would reach.
    const QString victim = env.winDir() + QStringLiteral("/System/Victim");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\"http://a/b\"\r\n");
    file.close();

    QCOMPARE(errorOf([&] { Links::readLinkUrl(env.linkFolder(), name); }), qint32(Error::BadFileName));
    QCOMPARE(errorOf([&] { Links::deleteLink(env.linkFolder(), name); }), qint32(Error::BadFileName));
    QVERIFY(QFile::exists(victim));
    QVERIFY(QFileInfo(env.linkFolder()).isDir());
}

void TestLinks::listLinks()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    for (const char* name : {"b", "A", "a", "C", "Zebra", "apple", "_under", "10", "9", ".hidden", "..dots"})
        env.putLinkFile(QString::fromLatin1(name), "\"http://a/b\"\r\n");
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(folder + QStringLiteral("b"), folder + QStringLiteral("to b")));
    QVERIFY(QFile::link(folder + QStringLiteral("nothing"), folder + QStringLiteral("broken")));
    QVERIFY(QFile::link(folder + QStringLiteral("folder"), folder + QStringLiteral("to folder")));
    QCOMPARE(mkfifo(QFile::encodeName(folder + QStringLiteral("pipe")).constData(), 0600), 0);

    // A symbolic link to a file is a file to the list; folders, pipes and broken links are not.
    QCOMPARE(Links::listLinks(folder),
             (QStringList{"10", "9", "_under", "A", "a", "apple", "b", "C", "to b", "Zebra"}));
}

void TestLinks::listMissingFolder()
{
    TestEnvironment env;
    const QString folder = env.linkFolder();
    QString description;
    QCOMPARE(errorOf([&] { Links::listLinks(folder); }, &description), qint32(Error::PathNotFound));
    QVERIFY2(description.contains(folder), qPrintable(description));
    QCOMPARE(errorOf([&] { Links::writeLink(folder, QStringLiteral("Home"), QStringLiteral("http://a/b")); }),
             qint32(Error::PathNotFound));
}

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
