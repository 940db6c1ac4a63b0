// SPDX-License-Identifier: MIT
#include "bookmarks.h"
#include "error.h"
#include "errorof.h"
#include "links.h"
#include "testenv.h"
#include "writelimit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

using LinkPairs = QList<QPair<QString, QString>>; // (title, URL)
// Registered so that a whole list of (title, URL) pairs can be one column of QTest's data rows.
Q_DECLARE_METATYPE(LinkPairs)

namespace {

QByteArray fixture(const QString& name)
{
    // Fixtures come from the test's Qt resources; a missing one ends the whole run, not just one
    // case.
    QFile file(QStringLiteral(":/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(name));
    return file.readAll();
}

/// A bookmark file holding the anchors, as a browser writes it.
QByteArray bookmarkFile(const QByteArray& anchors)
{
    // The first lines a browser's export starts with, and one <DL> list around all the anchors.
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n" +
           anchors + "</DL><p>\n";
}

QByteArray anchor(const QByteArray& url, const QByteArray& title)
{
    // The URL and the title go in as raw bytes, unescaped, so that rows can put in entities,
    // markup and NUL bytes of their own.
    return "    <DT><A HREF=\"" + url + "\" ADD_DATE=\"1700000000\">" + title + "</A>\n";
}

/// Every link of the folder with its URL, in the list's order.
LinkPairs linksOf(const QString& folder)
{
    LinkPairs links;
    // Pairs come out in the order of Links::listLinks, so the expected lists in the rows are
    // written in that order.
    for (const QString& title : Links::listLinks(folder))
        links.append({title, Links::readLinkUrl(folder, title)});
    return links;
}

LinkPairs parsed(const QByteArray& html)
{
    LinkPairs links;
    // Only the parser, with no folder: shows what is taken from the markup before a title becomes
    // a link's name.
    for (const Bookmarks::Bookmark& bookmark : Bookmarks::parse(html).bookmarks)
        links.append({bookmark.title, bookmark.url});
    return links;
}

/// Every name the folder holds is a link title the list shows and the folder can keep.
void verifyTitlesSound(const QString& folder)
{
    const QStringList names = TestEnvironment::entries(folder);
    // Every name in the folder must be listed: an import must leave no file that the list would
    // not show.
    QCOMPARE(Links::listLinks(folder), names);
    for (const QString& name : names) {
        QVERIFY2(name.toUtf8().size() <= Bookmarks::maxTitleBytes, qPrintable(name));
        // errorOf giving 0 means checkTitle threw nothing for this name.
        QCOMPARE(errorOf([&] { Links::checkTitle(name); }), 0);
    }
}

} // namespace

// Each test builds its files in a TestEnvironment of its own, so no case sees another case's
// links.
class TestBookmarks : public QObject {
    Q_OBJECT

private slots:
    void recognised_data();
    void recognised();
    void recognisesOnlyRegularFiles();
    void browserExports_data();
    void browserExports();
    void parsing_data();
    void parsing();
    void linkTitles_data();
    void linkTitles();
    void longTitlesFitWithTheirSuffix_data();
    void longTitlesFitWithTheirSuffix();
    void nothingIsOverwritten();
    void skippedSchemesAreCounted();
    void hostileFiles_data();
    void hostileFiles();
    void externalEntityIsNotRead();
    void refusedFiles_data();
    void refusedFiles();
    void progressReachesTheEnd();
    void failedWriteKeepsEarlierLinks();
    void exportThenImport();
    void exportWritesOneFolder();
    void exportRefusesUnreadableLink();
    void manyBookmarks();
};

void TestBookmarks::recognised_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("bookmarks");

    QTest::newRow("firefox") << fixture(QStringLiteral("firefox.html")) << true;
    QTest::newRow("chromium") << fixture(QStringLiteral("chromium.html")) << true;
    // A byte order mark, blanks before the doctype and lower case are all accepted.
    QTest::newRow("bom, blanks, lower case")
        << QByteArray("\xEF\xBB\xBF \r\n\t<!doctype netscape-bookmark-file-1>") << true;
    QTest::newRow("spaced") << QByteArray("<!DOCTYPE  NETSCAPE-Bookmark-file-1 >\n") << true;
    // A line of quoted, comma-separated fields is not taken for bookmarks, even when its first
    // field holds the doctype text (next row).
    QTest::newRow("book") << QByteArray("\"Home\",\"http://a/b\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n") << false;
    QTest::newRow("a book titled like one")
        << QByteArray(
               "\"<!DOCTYPE NETSCAPE-Bookmark-file-1>\",\"http://a/\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n")
        << false;
    QTest::newRow("other html") << QByteArray("<!DOCTYPE html><a href=\"http://a/\">a</a>") << false;
    // The doctype must come first: the same text later in the file does not count.
    QTest::newRow("doctype later") << QByteArray("<p><!DOCTYPE NETSCAPE-Bookmark-file-1>") << false;
    // The whole name is matched: a doctype that only begins with the expected one is refused.
    QTest::newRow("another doctype") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-10>") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestBookmarks::recognised()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, bookmarks);
    TestEnvironment env;
    // putFile writes the bytes to a file and returns its path.
    QCOMPARE(Bookmarks::isBookmarkFile(env.putFile(QStringLiteral("file"), bytes)), bookmarks);
}

void TestBookmarks::recognisesOnlyRegularFiles()
{
    TestEnvironment env;
    const QString pipe = env.root() + QStringLiteral("/pipe");
    // mkfifo gives 0 when the pipe was made.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!Bookmarks::isBookmarkFile(pipe)); // returns at once: nobody writes to the pipe
    // A folder, a missing path and an empty path each answer false rather than raising an error.
    QVERIFY(!Bookmarks::isBookmarkFile(env.root()));
    QVERIFY(!Bookmarks::isBookmarkFile(env.root() + QStringLiteral("/missing")));
    QVERIFY(!Bookmarks::isBookmarkFile(QString()));
}

void TestBookmarks::browserExports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<LinkPairs>("links");
    QTest::addColumn<QString>("summary");

    // Besides the links, the summary is compared word for word: how many were added, how many were
    // already there, and the skipped ones counted by scheme.
    QTest::newRow("firefox") << "firefox.html"
                             << LinkPairs{
                                    {"About Us", "https://www.mozilla.org/about/"},
                                    {"AC-DC \u2013 Wikipedia", "https://en.wikipedia.org/wiki/AC/DC"},
                                    {"ftp.debian.org", "ftp://ftp.debian.org/debian/"},
                                    {"Get Help", "https://support.mozilla.org/products/firefox"},
                                    {"hidden Debian", "https://www.debian.org/"},
                                    {"Notes", "file:///home/ann/notes.txt"},
                                    {"Tom & Jerry's \"search\" <beta>", "https://example.org/search?q=a&lang=en"},
                                }
                             << "7 links added.\n1 was already there.\n"
                                "2 skipped: 1 javascript:, 1 place: (only http, https, ftp and file links are taken).";
    QTest::newRow("chromium") << "chromium.html"
                              << LinkPairs{
                                     {"Caf\u00e9 Caf\u00e9 Caf\u00e9", "https://news.ycombinator.com/"},
                                     {"LWN.net", "https://lwn.net/"},
                                     {"Qt | Cross-platform software development", "https://www.qt.io/"},
                                     {"Rust-Cargo", "https://www.rust-lang.org/"},
                                 }
                              << "4 links added.\n1 was already there.\n"
                                 "2 skipped: 1 chrome:, 1 data: (only http, https, ftp and file links are taken).";
}

void TestBookmarks::browserExports()
{
    QFETCH(QString, file);
    QFETCH(LinkPairs, links);
    QFETCH(QString, summary);
    TestEnvironment env;
    env.provision();
    const QString path = env.putFile(file, fixture(file));
    QVERIFY(Bookmarks::isBookmarkFile(path));

    // The import leaves the bookmark file itself untouched, as the last comparison checks.
    const Bookmarks::ImportSummary result = Bookmarks::importBookmarks(path, env.linkFolder());
    QCOMPARE(linksOf(env.linkFolder()), links);
    QCOMPARE(result.text(), summary);
    QCOMPARE(TestEnvironment::readAll(path), fixture(file)); // the file itself is left as it was
}

void TestBookmarks::parsing_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<LinkPairs>("bookmarks");

    // Entities are decoded in the URL and the title alike: &amp; gives &, &#50; gives 2, &#x33;
    // gives 3, so the query becomes x=1&y=23; &nbsp; gives U+00A0 and &euro; gives U+20AC.
    QTest::newRow("entities") << bookmarkFile(anchor("http://a/?x=1&amp;y=&#50;&#x33;", "&lt;&amp;&gt;&nbsp;&euro;"))
                              << LinkPairs{{"<&>\u00a0\u20ac", "http://a/?x=1&y=23"}};
    // Folders nested two deep: their headings are dropped and the links come out flat, in the
    // file's order.
    QTest::newRow("folders flattened") << bookmarkFile("<DT><H3>One</H3><DL><p>" + anchor("http://a/", "A") +
                                                       "<DT><H3>Two</H3><DL><p>" + anchor("http://b/", "B") +
                                                       "</DL><p></DL><p>" + anchor("http://c/", "C"))
                                       << LinkPairs{{"A", "http://a/"}, {"B", "http://b/"}, {"C", "http://c/"}};
    // Lower-case tags, and an unquoted attribute value that ends at the '>'.
    QTest::newRow("lower case, unquoted")
        << QByteArray("<dl><dt><a href=http://a/>a</a></dl>") << LinkPairs{{"a", "http://a/"}};
    // An anchor that is never closed ends where the next <DT> begins.
    QTest::newRow("unclosed anchors") << QByteArray("<DL><DT><A HREF=\"http://a/\">A<DT><A HREF=\"http://b/\">B</DL>")
                                      << LinkPairs{{"A", "http://a/"}, {"B", "http://b/"}};
    // Tags inside a title are removed and their text kept: "bold and it".
    QTest::newRow("markup in the title") << bookmarkFile(anchor("http://a/", "<b>bold</b> and <i>it</i>"))
                                         << LinkPairs{{"bold and it", "http://a/"}};
    // An anchor without HREF is still parsed, with an empty URL; what becomes of it is the
    // import's matter.
    QTest::newRow("no href") << bookmarkFile("<DT><A NAME=\"x\">Named</A>") << LinkPairs{{"Named", ""}};
    // The declared charset is used: byte E9 gives é and byte 80 gives €.
    QTest::newRow("windows-1252, declared")
        << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">"
                      "<DL><DT><A HREF=\"http://a/\">Caf\xe9 \x80</A></DL>")
        << LinkPairs{{"Caf\u00e9 \u20ac", "http://a/"}};
    // Bytes that form valid UTF-8 are read as UTF-8 even under another declared charset: C3 A9
    // gives one é, not two characters.
    QTest::newRow("utf-8 declared otherwise")
        << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-8859-1\">"
                      "<DL><DT><A HREF=\"http://a/\">Caf\xc3\xa9</A></DL>")
        << LinkPairs{{"Caf\u00e9", "http://a/"}};
}

void TestBookmarks::parsing()
{
    QFETCH(QByteArray, html);
    QFETCH(LinkPairs, bookmarks);
    QCOMPARE(parsed(html), bookmarks);
}

void TestBookmarks::linkTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("linkTitle");

    QTest::newRow("plain") << "Home"
                           << "http://a/"
                           << "Home";
    // Each '/' becomes '-', since a title is also a file name.
    QTest::newRow("separator") << "AC/DC"
                               << "http://a/"
                               << "AC-DC";
    QTest::newRow("only separators") << "//"
                                     << "http://a/"
                                     << "--";
    // A tab, a newline, the C0 control 0x01 and NEL (U+0085) each become one blank.
    QTest::newRow("controls") << "a\tb\nc\x01"
                                 "d\u0085e"
                              << "http://a/"
                              << "a b c d e";
    QTest::newRow("line separators") << "a\u2028b\u2029c"
                                     << "http://a/"
                                     << "a b c";
    // Direction controls are removed rather than replaced, so the characters on each side of them
    // join.
    QTest::newRow("direction controls") << "abc\u202Egpj.exe\u202C \u2066x\u2069"
                                        << "http://a/"
                                        << "abcgpj.exe x";
    QTest::newRow("leading dots") << "...hidden"
                                  << "http://a/"
                                  << "hidden";
    // Blanks and dots are trimmed at the start, blanks at the end: " . .. x.y " leaves "x.y".
    QTest::newRow("dots and blanks") << " . .. x.y "
                                     << "http://a/"
                                     << "x.y";
    // A title of "." or ".." falls back to the URL's host, as an empty one does.
    QTest::newRow("dot") << "."
                         << "http://host.example/x"
                         << "host.example";
    QTest::newRow("dot dot") << ".."
                             << "http://host.example/x"
                             << "host.example";
    QTest::newRow("blanks around") << "  a b  "
                                   << "http://a/"
                                   << "a b";
    // Only the host is taken, without port or path.
    QTest::newRow("empty") << ""
                           << "https://www.example.org:8080/x"
                           << "www.example.org";
    QTest::newRow("blank") << " \t "
                           << "https://www.example.org/"
                           << "www.example.org";
    // With no host, the whole URL is used, each '/' turned into '-'.
    QTest::newRow("empty, no host") << ""
                                    << "file:///home/ann/x.txt"
                                    << "file:---home-ann-x.txt";
    // An unpaired surrogate cannot be encoded and becomes '?'.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x"
                                    << "http://a/"
                                    << "?x";
}

void TestBookmarks::linkTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, url);
    QFETCH(QString, linkTitle);
    const QString result = Bookmarks::linkTitle(title, url);
    QCOMPARE(result, linkTitle);
    // Whatever linkTitle returns must also pass checkTitle.
    QCOMPARE(errorOf([&] { Links::checkTitle(result); }), 0);
}

void TestBookmarks::longTitlesFitWithTheirSuffix_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("linkTitle");

    // The rows cut to the limit of 255 UTF-8 bytes, never inside a character: 200 é (400 bytes)
    // keep 127 (254 bytes), since 128 would need 256.
    const QString e = QStringLiteral("\u00e9");                              // 2 bytes
    const QString emoji = QStringLiteral("\U0001F600");                      // 4 bytes, a surrogate pair
    const QString accented = QStringLiteral("e\u0301");                      // 3 bytes, one character
    const QString zalgo = QStringLiteral("x") + QString(300, QChar(0x0301)); // one character of 601 bytes
    QTest::newRow("ascii") << QString(300, u'a') << "" << QString(255, u'a');
    QTest::newRow("ascii, fits") << QString(255, u'a') << "" << QString(255, u'a');
    // The suffix counts against the limit: 251 a plus " (2)" (4 bytes) make 255.
    QTest::newRow("ascii, suffix") << QString(300, u'a') << " (2)" << QString(251, u'a') + " (2)";
    QTest::newRow("two-byte") << e.repeated(200) << "" << e.repeated(127);
    // 125 é (250 bytes) plus " (10)" (5 bytes) make 255.
    QTest::newRow("two-byte, suffix") << e.repeated(200) << " (10)" << e.repeated(125) + " (10)";
    // "a" plus 63 emoji is 1 + 252 = 253 bytes; a 64th would make 257, and half a pair is never
    // kept.
    QTest::newRow("surrogate pairs") << "a" + emoji.repeated(100) << ""
                                     << "a" + emoji.repeated(63);
    // Each e plus U+0301 is 3 bytes: 85 of them make exactly 255.
    QTest::newRow("combining marks") << accented.repeated(100) << "" << accented.repeated(85);
    // When one character alone is too long, the cut falls inside it: x (1 byte) plus 127 marks of
    // 2 bytes make 255.
    QTest::newRow("one huge character") << zalgo << ""
                                        << "x" + QString(127, QChar(0x0301));
    // 254 a plus " b" is 256 bytes; the cut leaves a trailing blank, which is trimmed, so 254 a
    // remain.
    QTest::newRow("blank at the cut") << QString(254, u'a') + " b"
                                      << "" << QString(254, u'a');
}

void TestBookmarks::longTitlesFitWithTheirSuffix()
{
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    QFETCH(QString, linkTitle);
    const QString result = Bookmarks::linkTitle(title, QStringLiteral("http://a/"), suffix);
    QCOMPARE(result, linkTitle);
    QVERIFY(result.toUtf8().size() <= Bookmarks::maxTitleBytes);

    // The file system takes it.
    TestEnvironment env;
    env.provision();
    // Writing the link shows that the file system takes the name at its full length.
    Links::writeLink(env.linkFolder(), result, QStringLiteral("http://a/"));
    QCOMPARE(env.links(), QStringList{result});
}

void TestBookmarks::nothingIsOverwritten()
{
    TestEnvironment env;
    env.provision();
    const QString long255 = QString(255, u'L');
    env.putLinkFile(QStringLiteral("Home"), "\"http://home/\"\r\n");
    env.putLinkFile(QStringLiteral("Home (2)"), "\"http://two/\"\r\n");
    env.putLinkFile(long255, "\"http://long/\"\r\n");
    QVERIFY(QDir().mkpath(env.linkFolder() + QStringLiteral("Folder")));
    // The folder already holds Home, Home (2), a 255-byte title and a sub-folder named Folder; the
    // file brings six anchors against them.
    const QString path = env.putFile(QStringLiteral("b.html"),
                                     bookmarkFile(anchor("http://home/", "Anything") + anchor("http://new/", "Home") +
                                                  anchor("http://newer/", "Home") + anchor("http://new/", "Again") +
                                                  anchor("http://folder/", "Folder") +
                                                  anchor("http://longer/", long255.toUtf8() + "LL")));

    const Bookmarks::ImportSummary summary = Bookmarks::importBookmarks(path, env.linkFolder());
    // Traced: "Anything" has Home's URL and "Again" has the URL just added under Home (3), so
    // those 2 are already there; Home (3) and Home (4) take the first free numbers, the
    // sub-folder's name gives Folder (2), and the 257-byte title cut to 255 L clashes with the
    // link already there, so the suffix leaves 251 L plus " (2)": 4 added.
    QCOMPARE(summary.added, 4);
    QCOMPARE(summary.alreadyThere, 2);
    QCOMPARE(linksOf(env.linkFolder()), (LinkPairs{
                                            {"Folder (2)", "http://folder/"},
                                            {"Home", "http://home/"},
                                            {"Home (2)", "http://two/"},
                                            {"Home (3)", "http://new/"},
                                            {"Home (4)", "http://newer/"},
                                            {QString(251, u'L') + " (2)", "http://longer/"},
                                            {long255, "http://long/"},
                                        }));
}

void TestBookmarks::skippedSchemesAreCounted()
{
    TestEnvironment env;
    env.provision();
    // An address of over a million bytes: 1 << 20 bytes of x after the scheme and host.
    const QByteArray tooLong = "http://a/" + QByteArray(1 << 20, 'x');
    const QString path = env.putFile(
        QStringLiteral("b.html"),
        bookmarkFile(anchor("javascript:alert(1)", "js") + anchor("JavaScript:alert(2)", "js") +
                     anchor("place:sort=8", "p") + anchor("data:text/plain,x", "d") + anchor("mailto:a@b", "m") +
                     anchor("", "empty") + anchor("www.example.org", "bare") + anchor(tooLong, "long") +
                     anchor(" \tHTTPS://a/\n ", "taken") + anchor("FTP://b/", "ftp")));
    // Traced: both javascript: anchors count under one lower-case key; HREF="" is "no address", a
    // bare host is "no scheme", and only the HTTPS and FTP anchors are taken: 2 added, 8 skipped.
    const Bookmarks::ImportSummary summary = Bookmarks::importBookmarks(path, env.linkFolder());
    QCOMPARE(summary.added, 2);
    QCOMPARE(summary.skipped, (QMap<QString, int>{{"javascript:", 2},
                                                  {"place:", 1},
                                                  {"data:", 1},
                                                  {"mailto:", 1},
                                                  {"no address", 1},
                                                  {"no scheme", 1},
                                                  {"address too long", 1}}));
    // In this text the larger count comes first and equal counts follow in alphabetical order.
    QCOMPARE(summary.text().split(u'\n').at(2),
             "8 skipped: 2 javascript:, 1 address too long, 1 data:, 1 mailto:, 1 no address, 1 no scheme, "
             "1 place: (only http, https, ftp and file links are taken).");
    // A taken URL keeps the case it was written in, with its surrounding blanks and newline
    // removed.
    QCOMPARE(linksOf(env.linkFolder()), (LinkPairs{{"ftp", "FTP://b/"}, {"taken", "HTTPS://a/"}}));
}

void TestBookmarks::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("cut");

    const QByteArray before = anchor("http://before/", "Before");
    // 100,000 nested lists are read through: the deep anchor is still found and nothing is
    // reported as cut.
    QTest::newRow("100k nested lists") << bookmarkFile(before + QByteArray("<DL><p>").repeated(100000) +
                                                       anchor("http://deep/", "Deep"))
                                       << QStringList{"Before", "Deep"} << false;
    // 100,000 open elements that are never matched: only the anchor before them becomes a link,
    // and the summary reports the cut.
    QTest::newRow("100k nested elements")
        << bookmarkFile(before + QByteArray("<b>").repeated(100000) + QByteArray("</x>").repeated(100000))
        << QStringList{"Before"} << true;
    QTest::newRow("over a million levels")
        << bookmarkFile(before + QByteArray("<b>").repeated(Bookmarks::maxDepth) + anchor("http://deep/", "Deep"))
        << QStringList{"Before"} << true;
    // 100,000 anchors, each opened inside the one before and all with the same URL, give a single
    // link "x"; the rest are already there.
    QTest::newRow("100k anchors in anchors")
        << bookmarkFile(before + QByteArray("<A HREF=\"http://x/\">x").repeated(100000)) << QStringList{"Before", "x"}
        << false;
    // An attribute of 20 MiB (20 << 20 bytes) does not cost the anchor it sits in.
    QTest::newRow("huge attribute") << bookmarkFile(before + "<DT><A HREF=\"http://a/\" ICON=\"" +
                                                    QByteArray(20 << 20, 'A') + "\">Icon</A>\n")
                                    << QStringList{"Before", "Icon"} << false;
    // A 20 MiB title is cut to 255 T.
    QTest::newRow("huge title") << bookmarkFile(anchor("http://a/", QByteArray(20 << 20, 'T')))
                                << QStringList{QString(255, u'T')} << false;
    // A quote that is never closed takes in the rest of the file without it counting as a cut.
    QTest::newRow("unclosed attribute") << bookmarkFile(before + "<DT><A HREF=\"http://a/" + QByteArray(1 << 20, 'u'))
                                        << QStringList{"Before"} << false;
    // A comment that never ends hides the anchor after it.
    QTest::newRow("unclosed comment") << bookmarkFile(before + "<!-- " + anchor("http://c/", "Commented"))
                                      << QStringList{"Before"} << false;
    // The entities declared in the doctype are not expanded: the title keeps the literal text
    // "&lol9;".
    QTest::newRow("billion laughs")
        << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1 [\n"
                      "<!ENTITY lol \"lol\">\n"
                      "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
                      "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
                      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
                      "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">\n"
                      "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">\n"
                      "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">\n"
                      "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">\n"
                      "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">\n"
                      "<!ENTITY lol9 \"&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;\">\n"
                      "]>\n<DL><p><DT><A HREF=\"http://a/&lol9;\">&lol9;</A></DL>")
        << QStringList{"&lol9;"} << false;
    QByteArray garbage(4 << 20, '\0');
    // A fixed seed, so that every run parses the same bytes.
    QRandomGenerator random(20240601);
    // garbage.size() / 4 words of 32 bits fill the whole buffer.
    random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    QTest::newRow("binary garbage") << bookmarkFile(before + garbage) << QStringList{"Before"} << false;
    // An 11-byte URL and a 3-byte title, each with a NUL inside; the one link made is named "a",
    // the URL's host, as the linkTitles rows name a link whose title is empty.
    QTest::newRow("NUL bytes") << bookmarkFile(anchor(QByteArray("http://a/\0b", 11), QByteArray("x\0y", 3)))
                               << QStringList{"a"} << false;
}

void TestBookmarks::hostileFiles()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, titles);
    QFETCH(bool, cut);
    TestEnvironment env;
    env.provision();
    const QString path = env.putFile(QStringLiteral("hostile.html"), html);

    const Bookmarks::ImportSummary summary = Bookmarks::importBookmarks(path, env.linkFolder());
    QStringList expected = titles;
    // The rows list their titles in any order; sorting them gives the order env.links() is
    // compared in.
    expected.sort();
    QCOMPARE(env.links(), expected);
    QCOMPARE(summary.cut, cut);
    // The summary's text says "not read" exactly when something was cut.
    QCOMPARE(summary.text().contains(QLatin1String("not read")), cut);
    verifyTitlesSound(env.linkFolder());
}

void TestBookmarks::externalEntityIsNotRead()
{
    TestEnvironment env;
    env.provision();
    // A file of known text next to the bookmarks: a title that contains it would show that an
    // external entity was read.
    const QString secret = env.putFile(QStringLiteral("secret"), "SECRET");
    const QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1 [<!ENTITY xxe SYSTEM \"" +
                            QUrl::fromLocalFile(secret).toEncoded() +
                            "\">]>\n<DL><p><DT><A HREF=\"http://a/\">t&xxe;</A></DL>";
    const QString path = env.putFile(QStringLiteral("xxe.html"), html);
    Bookmarks::importBookmarks(path, env.linkFolder());
    const LinkPairs links = linksOf(env.linkFolder());
    QCOMPARE(links.size(), 1);
    QVERIFY2(!links.first().first.contains(QLatin1String("SECRET")), qPrintable(links.first().first));
}

void TestBookmarks::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("error");

    // Each refused file gives its own error code, raised before any link is written.
    QTest::newRow("missing") << "missing.html" << qint32(Error::FileNotFound);
    QTest::newRow("missing folder") << "nowhere/b.html" << qint32(Error::PathNotFound);
    QTest::newRow("folder") << "folder" << qint32(Error::PathFileAccess);
    QTest::newRow("pipe") << "pipe" << qint32(Error::PathFileAccess);
    QTest::newRow("too large") << "large.html" << qint32(Error::FieldTooLong);
}

void TestBookmarks::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(qint32, error);
    TestEnvironment env;
    env.provision();
    QDir(env.root()).mkpath(QStringLiteral("folder"));
    QCOMPARE(mkfifo(QFile::encodeName(env.root() + QStringLiteral("/pipe")).constData(), 0600), 0);
    QFile large(env.putFile(QStringLiteral("large.html"), bookmarkFile(anchor("http://a/", "A"))));
    // Only the size is over the limit; the file is refused on its size alone.
    QVERIFY(large.resize(Bookmarks::maxFileBytes + 1)); // sparse: nothing is written
    const QString path = env.root() + QLatin1Char('/') + name;

    QString description;
    QCOMPARE(errorOf([&] { Bookmarks::importBookmarks(path, env.linkFolder()); }, &description), error);
    // The error names the file, with the platform's separators.
    QVERIFY2(description.contains(QDir::toNativeSeparators(path)), qPrintable(description));
    QCOMPARE(env.links(), QStringList());
}

void TestBookmarks::progressReachesTheEnd()
{
    TestEnvironment env;
    env.provision();
    QByteArray anchors;
    for (int i = 0; i < 200; ++i)
        anchors += anchor("http://a/" + QByteArray::number(i), "Link " + QByteArray::number(i));
    const QString path = env.putFile(QStringLiteral("b.html"), bookmarkFile(anchors + anchor("place:x", "p")));

    QList<QPair<int, int>> calls;
    Bookmarks::importBookmarks(path, env.linkFolder(), [&calls](int done, int total) { calls.append({done, total}); });
    QVERIFY(!calls.isEmpty());
    // The last call reports all 201 done, and done grows with every call.
    QCOMPARE(calls.last(), (QPair<int, int>{201, 201}));
    for (qsizetype i = 1; i < calls.size(); ++i)
        QVERIFY(calls[i].first > calls[i - 1].first);
}

void TestBookmarks::failedWriteKeepsEarlierLinks()
{
    TestEnvironment env;
    env.provision();
    // B's URL is 64 KiB, far beyond the 1024-byte limit below, while A's and C's are small.
    const QString path =
        env.putFile(QStringLiteral("b.html"),
                    bookmarkFile(anchor("http://a/", "A") + anchor("http://b/" + QByteArray(64 * 1024, 'b'), "B") +
                                 anchor("http://c/", "C")));
    QString description;
    {
        // The limit holds only inside this block, so the checks after it read the folder freely.
        const WriteLimit limit(1024);
        QCOMPARE(errorOf([&] { Bookmarks::importBookmarks(path, env.linkFolder()); }, &description),
                 qint32(Error::PathFileAccess));
    }
    QVERIFY2(description.contains(QDir::toNativeSeparators(env.linkFolder() + QStringLiteral("B"))),
             qPrintable(description));
    // A, written before the failure, stays; the import stops at B, so C is never written.
    QCOMPARE(env.links(), QStringList{"A"});
}

void TestBookmarks::exportThenImport()
{
    TestEnvironment env;
    env.provision();
    // The pairs cover characters special to HTML in titles and URLs, non-ASCII text, an encoded
    // host, a 255-byte title and a file URL, listed in the list's order so that the last
    // comparison checks text and order alike.
    const LinkPairs links{
        {"<b>&amp; \"quoted\" 'single'", "http://a/?x=1&y=<2>&z='3'"},
        {"AC-DC", "https://en.wikipedia.org/wiki/AC/DC"},
        {"Caf\u00e9 \U0001F600 \u05e9\u05dc\u05d5\u05dd", "https://xn--caf-dma.example/\u00e9"},
        {"ftp", "ftp://ftp.debian.org/"},
        {"Home", "http://home/"},
        {QString(255, u'L'), "file:///home/ann/notes.txt"},
    };
    for (const auto& [title, url] : links)
        Links::writeLink(env.linkFolder(), title, url);
    const QString file = env.root() + QStringLiteral("/hopmark-links.html");
    // exportLinks returns the number of links written.
    QCOMPARE(Bookmarks::exportLinks(env.linkFolder(), file), int(links.size()));
    QVERIFY(Bookmarks::isBookmarkFile(file));

    // A fresh folder, so that no link of the export is already there.
    const QString empty = env.root() + QStringLiteral("/empty/");
    QVERIFY(QDir().mkpath(empty));
    const Bookmarks::ImportSummary summary = Bookmarks::importBookmarks(file, empty);
    QCOMPARE(summary.added, int(links.size()));
    QCOMPARE(linksOf(empty), linksOf(env.linkFolder()));
    QCOMPARE(linksOf(empty), links);
}

void TestBookmarks::exportWritesOneFolder()
{
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("A&B"), QStringLiteral("http://a/?\"x\""));
    const QString file = env.root() + QStringLiteral("/out.html");
    QCOMPARE(Bookmarks::exportLinks(env.linkFolder(), file), 1);
    const QByteArray html = TestEnvironment::readAll(file);
    QVERIFY(html.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    QVERIFY(html.contains("charset=UTF-8"));
    // All links go under one folder heading.
    QCOMPARE(html.count("<H3>"), 1);
    QVERIFY(html.contains("<DT><H3>Hopmark</H3>\n"));
    // '&' in the title is escaped as &amp;, and each '"' in the URL is percent-encoded as %22, so
    // the quoted attribute stays closed.
    QVERIFY(html.contains("<DT><A HREF=\"http://a/?%22x%22\">A&amp;B</A>\n"));
}

void TestBookmarks::exportRefusesUnreadableLink()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Good"), "\"http://a/\"\r\n");
    // An empty link file cannot be read: the export fails on it with InputPastEnd and leaves no
    // output file.
    env.putLinkFile(QStringLiteral("Empty"), QByteArray());
    const QString file = env.root() + QStringLiteral("/out.html");
    QString description;
    QCOMPARE(errorOf([&] { Bookmarks::exportLinks(env.linkFolder(), file); }, &description),
             qint32(Error::InputPastEnd));
    QVERIFY2(description.contains(QDir::toNativeSeparators(env.linkFolder() + QStringLiteral("Empty"))),
             qPrintable(description));
    QVERIFY(!QFile::exists(file));
}

void TestBookmarks::manyBookmarks()
{
    TestEnvironment env;
    env.provision();
    QByteArray anchors;
    // Enough to show that the folder is read once and equal titles count on; more would
    // mostly measure the removal of the temporary folder.
    for (int i = 0; i < 2000; ++i)
        anchors += anchor("https://example.org/page/" + QByteArray::number(i), "Page " + QByteArray::number(i % 1000));
    const QString path = env.putFile(QStringLiteral("b.html"), bookmarkFile(anchors));
    const Bookmarks::ImportSummary summary = Bookmarks::importBookmarks(path, env.linkFolder());
    QCOMPARE(summary.added, 2000);
    const QStringList titles = env.links();
    QCOMPARE(titles.size(), 2000);
    QVERIFY(titles.contains(QStringLiteral("Page 999 (2)")));
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Page 999 (2)")),
             QStringLiteral("https://example.org/page/1999"));
    // A second import of the same file finds them all there.
    QCOMPARE(Bookmarks::importBookmarks(path, env.linkFolder()).alreadyThere, 2000);
}

// A test main without a GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
