// SPDX-License-Identifier: MIT
// Links as other programs hand them over by drag and drop or the clipboard, and as we hand
// ours over.
#include "linkmime.h"

#include <QByteArrayList>
#include <QMimeData>
#include <QStringEncoder>
#include <QTest>

namespace {

// Encodes text as UTF-16 little-endian, the encoding the text/x-moz-url rows use. With
// byteOrderMark the two bytes FF FE, the little-endian byte order mark, are put in front. For
// example, "A" gives 41 00, or FF FE 41 00 with the mark. This lets the rows cover payloads with
// the mark and without it.
QByteArray utf16(const QString& text, bool byteOrderMark = false)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    QByteArray bytes = encoder(text);
    return byteOrderMark ? QByteArray("\xff\xfe", 2) + bytes : bytes;
}

/// The links as "title | url", one a link.
QStringList shown(const QList<Bookmarks::Bookmark>& links)
{
    QStringList lines;
    for (const Bookmarks::Bookmark& link : links)
        lines << link.title + QStringLiteral(" | ") + link.url;
    return lines;
}

} // namespace

class TestLinkMime : public QObject {
    Q_OBJECT

private slots:
    void links_data();
    void links();
    void put();
    void putEncodesControlCharacters();
};

// Each row gives parallel lists: formats[i] is set on the QMimeData with payloads[i]. The expected
// links are in the "title | url" form that shown() builds. Rows with several formats check which
// format wins when more than one carries a link.
void TestLinkMime::links_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QByteArrayList>("payloads");
    QTest::addColumn<QStringList>("links");

    const QString moz = QStringLiteral("text/x-moz-url");
    const QString netscape = QStringLiteral("_NETSCAPE_URL");
    const QString html = QStringLiteral("text/html");
    const QString uris = QStringLiteral("text/uri-list");
    const QString text = QStringLiteral("text/plain");

    // text/x-moz-url holds a URL line and then a title line. This row has no byte order mark, and
    // its non-ASCII title checks that the UTF-16 is decoded.
    QTest::newRow("moz-url, UTF-16") << QStringList{moz}
                                     << QByteArrayList{utf16(QStringLiteral("https://www.debian.org/\nDebian – ü"))}
                                     << QStringList{"Debian – ü | https://www.debian.org/"};
    // The lines alternate URL and title, so four lines give two links, in the order they are
    // given.
    QTest::newRow("moz-url, UTF-16 with a byte order mark, two links")
        << QStringList{moz} << QByteArrayList{utf16(QStringLiteral("http://a/\nA\nhttp://b/\nB"), true)}
        << QStringList{"A | http://a/", "B | http://b/"};
    // The same format in UTF-8 with CRLF line ends: the expected title is "A" with no trailing
    // carriage return.
    QTest::newRow("moz-url, UTF-8") << QStringList{moz} << QByteArrayList{"http://a/\r\nA"}
                                    << QStringList{"A | http://a/"};
    // The bytes C3 A9 are UTF-8 for é, so _NETSCAPE_URL is read as UTF-8.
    QTest::newRow("_NETSCAPE_URL") << QStringList{netscape} << QByteArrayList{"http://a/x\nA title \xc3\xa9"}
                                   << QStringList{"A title é | http://a/x"};
    // With only the URL line present, the link comes back with an empty title and is not refused.
    QTest::newRow("_NETSCAPE_URL without a title")
        << QStringList{netscape} << QByteArrayList{"http://a/x"} << QStringList{" | http://a/x"};
    // The HTML entities are decoded in both the href and the anchor text: "&amp;" becomes "&" in
    // the URL and in the title.
    QTest::newRow("html: the anchor's text")
        << QStringList{html}
        << QByteArrayList{"<meta charset=\"utf-8\"><a href=\"https://e.org/x?a=1&amp;b=2\">Example &amp; co</a>"}
        << QStringList{"Example & co | https://e.org/x?a=1&b=2"};
    QTest::newRow("html, UTF-16 with a byte order mark")
        << QStringList{html} << QByteArrayList{utf16(QStringLiteral("<a href=\"http://a/\">Ä</a>"), true)}
        << QStringList{"Ä | http://a/"};
    // The comment line and the blank line give no links, and text/uri-list carries no titles.
    QTest::newRow("uri-list") << QStringList{uris} << QByteArrayList{"# a comment\r\nhttp://a/\r\n\r\nhttps://b/c\r\n"}
                              << QStringList{" | http://a/", " | https://b/c"};
    // For a file: URL the title is the file's name with its percent escapes decoded (%20 becomes a
    // blank), while the URL stays encoded.
    QTest::newRow("uri-list: a file, named by its name")
        << QStringList{uris} << QByteArrayList{"file:///home/ann/My%20notes.txt\r\n"}
        << QStringList{"My notes.txt | file:///home/ann/My%20notes.txt"};
    // Blanks and the line end around a lone URL are trimmed away.
    QTest::newRow("plain text URL") << QStringList{text} << QByteArrayList{"  https://a/b?c  \n"}
                                    << QStringList{" | https://a/b?c"};
    QTest::newRow("plain text URLs, one a line")
        << QStringList{text} << QByteArrayList{"http://a/\nftp://b/\n"} << QStringList{" | http://a/", " | ftp://b/"};
    // Any scheme is taken here, javascript: included, and the row's name leaves refusing it to the
    // caller.
    QTest::newRow("plain text, another scheme: for the caller to refuse")
        << QStringList{text} << QByteArrayList{"javascript:alert(1)"} << QStringList{" | javascript:alert(1)"};
    // Text without a scheme or a dotted host gives no link at all.
    QTest::newRow("plain text that is no URL") << QStringList{text} << QByteArrayList{"hello world"} << QStringList{};
    // A host name without a scheme is a link; the caller puts https:// in front.
    QTest::newRow("plain text, host names") << QStringList{text} << QByteArrayList{"example.org/path\nwww.example.com\n"}
                                            << QStringList{" | example.org/path", " | www.example.com"};
    // A trailing dot alone does not make a word a host name.
    QTest::newRow("plain text, a word with a dot") << QStringList{text} << QByteArrayList{"end."} << QStringList{};
    // The whole text must be links: a URL inside a sentence gives nothing.
    QTest::newRow("plain text around a URL")
        << QStringList{text} << QByteArrayList{"see https://a/ there"} << QStringList{};
    // A single line that is not a link refuses the whole text, even the valid URL line before it.
    QTest::newRow("plain text, a URL and a word")
        << QStringList{text} << QByteArrayList{"https://a/\nword"} << QStringList{};
    QTest::newRow("the title-carrying format first")
        << QStringList{text, uris, html, netscape}
        << QByteArrayList{"http://a/", "http://a/\r\n", "<a href=\"http://a/\">From html</a>",
                          "http://a/\nFrom netscape"}
        << QStringList{"From netscape | http://a/"};
    // With only uri-list and html, the html anchor supplies the link, and so its title.
    QTest::newRow("html before the uri-list")
        << QStringList{uris, html} << QByteArrayList{"http://a/\r\n", "<a href=\"http://a/\">From html</a>"}
        << QStringList{"From html | http://a/"};
    // HTML with no anchor gives no link, so the uri-list is used instead, without a title.
    QTest::newRow("html without an anchor: the uri-list")
        << QStringList{uris, html} << QByteArrayList{"http://a/\r\n", "<img src=\"http://a/i.png\">"}
        << QStringList{" | http://a/"};
    // An empty QMimeData and an image format both give an empty list.
    QTest::newRow("nothing") << QStringList{} << QByteArrayList{} << QStringList{};
    QTest::newRow("an image") << QStringList{QStringLiteral("image/png")} << QByteArrayList{"\x89PNG"} << QStringList{};
}

// Builds a QMimeData from the row's parallel lists and compares what LinkMime::links reads back.
// The formats and payloads lists must be of equal length.
void TestLinkMime::links()
{
    QFETCH(QStringList, formats);
    QFETCH(QByteArrayList, payloads);
    QFETCH(QStringList, links);
    QMimeData data;
    for (qsizetype i = 0; i < formats.size(); ++i)
        data.setData(formats[i], payloads[i]);

    QCOMPARE(shown(LinkMime::links(data)), links);
}

// LinkMime::put writes one link into several formats at once. The URL holds a blank and the title
// non-ASCII letters, so each format's encoding shows in its bytes.
void TestLinkMime::put()
{
    QMimeData data;
    LinkMime::put(data, QStringLiteral("beta – ü"), QStringLiteral("http://beta.example/two words"));

    // text/uri-list gets the percent-encoded URL, ended by CRLF.
    QCOMPARE(data.data(QStringLiteral("text/uri-list")), QByteArray("http://beta.example/two%20words\r\n"));
    // text/x-moz-url gets "url\ntitle" as UTF-16LE with no byte order mark, exactly as utf16()
    // builds it without the mark.
    QCOMPARE(data.data(QStringLiteral("text/x-moz-url")),
             utf16(QStringLiteral("http://beta.example/two%20words\nbeta – ü")));
    // _NETSCAPE_URL gets the same two lines as UTF-8.
    QCOMPARE(data.data(QStringLiteral("_NETSCAPE_URL")),
             QStringLiteral("http://beta.example/two%20words\nbeta – ü").toUtf8());
    // The plain text keeps the URL as given, with its blank unencoded, unlike the other formats.
    QCOMPARE(data.text(), QStringLiteral("http://beta.example/two words"));
    QCOMPARE(data.urls(), QList<QUrl>{QUrl(QStringLiteral("http://beta.example/two%20words"))});
    // What we give, we take.
    QCOMPARE(shown(LinkMime::links(data)), QStringList{"beta – ü | http://beta.example/two%20words"});
}

// A link another program wrote can hold a line end or an escape sequence: the text offered to
// other programs carries them percent-encoded, as our own writers store them.
void TestLinkMime::putEncodesControlCharacters()
{
    QMimeData data;
    LinkMime::put(data, QStringLiteral("Beta"), QStringLiteral("http://beta.example/a\r\nb\x1b[2Jc"));

    // CR, LF and ESC become %0D, %0A and %1B, while the printable "[2J" that follows is left as it
    // is.
    QCOMPARE(data.text(), QStringLiteral("http://beta.example/a%0D%0Ab%1B[2Jc"));
    // The payload is UTF-16, so its byte count halved is the number of UTF-16 code units.
    const QString mozUrl =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data.data(QStringLiteral("text/x-moz-url")).constData()),
                           data.data(QStringLiteral("text/x-moz-url")).size() / 2);
    const QStringList lines = mozUrl.split(QLatin1Char('\n'));
    // Exactly two lines, URL and title, prove that the URL's own LF was encoded rather than
    // splitting the record.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.first().startsWith(QStringLiteral("http://beta.example/a%0D%0Ab%1B")), qPrintable(lines.first()));
    QCOMPARE(lines.last(), QStringLiteral("Beta"));
    for (const QString& format : {QStringLiteral("text/uri-list"), QStringLiteral("_NETSCAPE_URL")}) {
        const QByteArray bytes = data.data(format);
        // Neither format may hold a raw ESC. At most one CR is allowed, which leaves room for
        // uri-list's own CRLF terminator.
        QVERIFY2(!bytes.contains('\x1b') && bytes.count('\r') <= 1, qPrintable(format));
    }
}

// QMimeData needs no GUI here, so the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestLinkMime)
#include "tst_linkmime.moc"
