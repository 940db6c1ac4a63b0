// SPDX-License-Identifier: MIT
#include "linkmime.h"

#include "links.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

namespace {

const QString mozUrl = QStringLiteral("text/x-moz-url");
const QString netscapeUrl = QStringLiteral("_NETSCAPE_URL");
const QString uriList = QStringLiteral("text/uri-list");

QString decodedAs(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding);
    return decoder(bytes);
}

/// Browsers write some formats in UTF-16, with or without a byte order mark; the rest is UTF-8.
QString decoded(const QByteArray& bytes)
{
    QString text;
    if (bytes.size() >= 2) {
        const auto first = static_cast<unsigned char>(bytes[0]);
        const auto second = static_cast<unsigned char>(bytes[1]);
        if (first == 0xFF && second == 0xFE)
            text = decodedAs(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
        else if (first == 0xFE && second == 0xFF)
            text = decodedAs(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
        else if (first != 0 && second == 0)
            text = decodedAs(QStringConverter::Utf16LE, bytes);
        else if (first == 0 && second != 0)
            text = decodedAs(QStringConverter::Utf16BE, bytes);
    }
    if (text.isNull())
        text = QString::fromUtf8(bytes);
    // A NUL ends the text for some writers.
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

QStringList lines(const QString& text)
{
    QStringList all = text.split(QLatin1Char('\n'));
    for (QString& line : all) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return all;
}

/// URL and title on alternate lines.
QList<Bookmarks::Bookmark> pairs(const QString& text)
{
    const QStringList all = lines(text);
    QList<Bookmarks::Bookmark> links;
    for (qsizetype i = 0; i < all.size(); i += 2) {
        const QString url = all[i].trimmed();
        if (!url.isEmpty())
            links.append({i + 1 < all.size() ? all[i + 1] : QString(), url});
    }
    return links;
}

QList<Bookmarks::Bookmark> uris(const QString& text)
{
    QList<Bookmarks::Bookmark> links;
    for (const QString& line : lines(text)) {
        const QString url = line.trimmed();
        // Lines starting with '#' are comments.
        if (!url.isEmpty() && !url.startsWith(QLatin1Char('#')))
            links.append({QString(), url});
    }
    return links;
}

bool isUrl(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return false;
    }
    const QUrl url(text);
    return url.isValid() && !url.scheme().isEmpty();
}

/// Plain text is a link only when it is nothing but URLs, one a line, each with a scheme or
/// starting like a host name: a word or a sentence dragged from a page is no link.
QList<Bookmarks::Bookmark> plainUrls(const QString& text)
{
    QList<Bookmarks::Bookmark> links;
    for (const QString& line : lines(text)) {
        const QString url = line.trimmed();
        if (url.isEmpty())
            continue;
        if (!isUrl(url) && !Bookmarks::startsLikeHost(url))
            return {};
        links.append({QString(), url});
    }
    return links;
}

QList<Bookmarks::Bookmark> carried(const QMimeData& data)
{
    QList<Bookmarks::Bookmark> links;
    if (data.hasFormat(mozUrl))
        links = pairs(decoded(data.data(mozUrl)));
    if (links.isEmpty() && data.hasFormat(netscapeUrl))
        links = pairs(decoded(data.data(netscapeUrl)));
    if (links.isEmpty() && data.hasHtml())
        links = Bookmarks::parse(data.html().toUtf8()).bookmarks;
    if (links.isEmpty() && data.hasFormat(uriList))
        links = uris(decoded(data.data(uriList)));
    if (links.isEmpty() && data.hasText())
        links = plainUrls(data.text());
    return links;
}

/// One line of a format that puts the title on a line of its own.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

namespace LinkMime {

QList<Bookmarks::Bookmark> links(const QMimeData& data)
{
    QList<Bookmarks::Bookmark> links = carried(data);
    for (Bookmarks::Bookmark& link : links) {
        // A file dragged from a file manager comes without a title; its name is the one the
        // user knows it by.
        if (link.title.trimmed().isEmpty() && link.url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            link.title = QUrl(link.url).fileName();
    }
    return links;
}

QStringList formats()
{
    return {mozUrl, netscapeUrl, QStringLiteral("text/html"), uriList, QStringLiteral("text/plain")};
}

void put(QMimeData& data, const QString& title, const QString& url)
{
    // A URI list holds URLs encoded ("two%20words"); a stored URL can be as the user typed it,
    // or as another program wrote it, with control characters that no text may carry raw.
    const QString text = Links::textUrl(url);
    QByteArray encoded = QUrl(text).toEncoded();
    if (encoded.isEmpty())
        encoded = text.toUtf8();
    const QString pair = oneLine(QString::fromUtf8(encoded)) + QLatin1Char('\n') + oneLine(title);
    data.setData(uriList, encoded + "\r\n");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    data.setData(mozUrl, utf16(pair));
    data.setData(netscapeUrl, pair.toUtf8());
    data.setText(text);
}

} // namespace LinkMime
