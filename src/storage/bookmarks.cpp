// SPDX-License-Identifier: MIT
#include "bookmarks.h"

#include "error.h"
#include "files.h"
#include "links.h"
#include "records.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace {

/// The title with nothing the folder or the list cannot take, before any shortening.
QString cleaned(const QString& title)
{
    // A lone surrogate has no file name; the round trip makes it a replacement character.
    const QString whole = QString::fromUtf8(title.toUtf8());
    QString text;
    text.reserve(whole.size());
    for (const QChar c : whole) {
        if (Links::isDirectionControl(c))
            continue;
        if (Links::isSeparator(c))
            text += QLatin1Char('-');
        else if (c.category() == QChar::Other_Control || Links::isLayoutSeparator(c))
            text += QLatin1Char(' ');
        else
            text += c;
    }
    text = text.trimmed();
    // A leading dot hides the file; dots and blanks in front of the first other character go.
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char('.') || text[start].isSpace()))
        ++start;
    return text.mid(start);
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

/// The longest start of `text` that fits `bytes` of UTF-8, cut between two characters as
/// the user sees them, or between two code points when a single character is too long.
QString shortened(const QString& text, qsizetype bytes)
{
    if (utf8Size(text) <= bytes)
        return text;
    qsizetype fits = 0;
    qsizetype used = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        used += utf8Size(QStringView(text).mid(fits, at - fits));
        if (used > bytes)
            break;
        fits = at;
    }
    if (fits == 0) {
        used = 0;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype step = (text[at].isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
            used += utf8Size(QStringView(text).mid(at, step));
            if (used > bytes)
                break;
            at += step;
            fits = at;
        }
    }
    return text.left(fits).trimmed();
}

QString hostOf(const QString& url)
{
    return QUrl(url).host();
}

/// The scheme of a URL in lower case ("http"), or empty when it has none.
QString schemeOf(const QString& url)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return QString();
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = url[i].unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return QString();
    }
    return url.left(colon).toLower();
}

/// The link folder as the import finds it: every name in it (links or not) and every URL
/// its links hold, read once.
struct FolderContents {
    QSet<QString> names;
    QSet<QString> urls;
    QHash<QString, int> lastSuffix;
};

FolderContents readFolder(const QString& folder)
{
    FolderContents contents;
    // In no order: the list's sort would be work for nothing here.
    const QStringList links = Files::regularFileNames(folder);
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort))
        contents.names.insert(name);
    for (const QString& title : links) {
        try {
            contents.urls.insert(Links::readLinkUrl(folder, title));
        } catch (const Error&) {
            // An unreadable link holds no URL to compare with; its name stays taken.
        }
    }
    return contents;
}

/// The first of "title", "title (2)", "title (3)"... that no file of the folder has.
QString freeTitle(FolderContents& contents, const QString& title, const QString& url)
{
    const QString base = Bookmarks::linkTitle(title, url);
    if (!contents.names.contains(base))
        return base;
    // Counting on from the last suffix given to this title keeps many equal titles linear.
    int& last = contents.lastSuffix[base];
    for (int n = std::max(last, 1) + 1;; ++n) {
        const QString candidate = Bookmarks::linkTitle(title, url, QStringLiteral(" (%1)").arg(n));
        if (!contents.names.contains(candidate)) {
            last = n;
            return candidate;
        }
    }
}

QString counted(int count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

/// Why a URL is no link the program takes, if it is not.
struct UrlFault {
    enum Kind { None, Empty, NoScheme, Scheme, TooLong } kind = None;
    QString scheme; // the scheme not taken (Scheme)
};

UrlFault faultOf(const QString& url)
{
    if (url.isEmpty())
        return {UrlFault::Empty, {}};
    const QString scheme = schemeOf(url);
    if (scheme.isEmpty())
        return {UrlFault::NoScheme, {}};
    static const QStringList taken = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                      QStringLiteral("file")};
    if (!taken.contains(scheme))
        return {UrlFault::Scheme, scheme};
    // The link file's reader would refuse it, so it would be a link that never opens.
    if (utf8Size(Links::storableUrl(url)) > Records::Reader::maxFieldBytes)
        return {UrlFault::TooLong, {}};
    return {};
}

} // namespace

namespace Bookmarks {

QString normalisedUrl(const QString& url)
{
    QString text;
    text.reserve(url.size());
    for (const QChar c : url) {
        if (c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0))
            text += c;
    }
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

QString skipReason(const QString& url)
{
    const UrlFault fault = faultOf(url);
    switch (fault.kind) {
    case UrlFault::None:
        return QString();
    case UrlFault::Empty:
        return QStringLiteral("no address");
    case UrlFault::NoScheme:
        return QStringLiteral("no scheme");
    case UrlFault::Scheme:
        return fault.scheme + QLatin1Char(':');
    case UrlFault::TooLong:
        return QStringLiteral("address too long");
    }
    return QString();
}

bool startsLikeHost(const QString& url)
{
    static const QRegularExpression host(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+(?:[A-Za-z][A-Za-z0-9-]*[A-Za-z0-9]|[0-9]+)(?:"
                       ":[0-9]{1,5})?(?:[/?#]\\S*)?$"));
    return host.match(url).hasMatch();
}

QString openableUrl(const QString& url)
{
    QString address = normalisedUrl(url);
    if (startsLikeHost(address))
        address = QStringLiteral("https://") + address;
    const UrlFault fault = faultOf(address);
    QString why;
    switch (fault.kind) {
    case UrlFault::None:
        return address;
    case UrlFault::Empty:
        why = QStringLiteral("the URL is empty");
        break;
    case UrlFault::NoScheme:
        why = QStringLiteral("it has no scheme such as https:// and does not start with a host name");
        break;
    case UrlFault::Scheme:
        why = QStringLiteral("a link with %1: cannot be opened by a browser from Hopmark").arg(fault.scheme);
        break;
    case UrlFault::TooLong:
        why = QStringLiteral("it is too long to be stored");
        break;
    }
    throw Error(Error::InvalidArgument,
                QStringLiteral("\"%1\" is not a link Hopmark takes: %2. Only http, https, ftp and file links are.")
                    .arg(Error::quoted(url), why));
}

QString linkTitle(const QString& title, const QString& url, const QString& suffix)
{
    QString text = cleaned(title);
    if (text.isEmpty())
        text = cleaned(hostOf(url));
    if (text.isEmpty())
        text = cleaned(url);
    if (text.isEmpty())
        text = QStringLiteral("Bookmark");
    return shortened(text, maxTitleBytes - utf8Size(suffix)) + suffix;
}

QString addBookmark(const QString& folder, const QString& title, const QString& url, Links::Change* change)
{
    const QString address = normalisedUrl(url);
    for (int n = 1;; ++n) {
        const QString candidate = linkTitle(title, address, n == 1 ? QString() : QStringLiteral(" (%1)").arg(n));
        // A name is taken by whatever has it: a link, a hidden file, a folder, a dangling link.
        if (Files::isTaken(folder + candidate))
            continue;
        try {
            Links::Change written = Links::writeNewLink(folder, candidate, address);
            if (change)
                *change = std::move(written);
            return candidate;
        } catch (const Error& error) {
            // Taken since the look: the next number.
            if (error.number() != Error::FileAlreadyExists)
                throw;
        }
    }
}

int ImportSummary::skippedCount() const
{
    int count = 0;
    for (const int n : skipped)
        count += n;
    return count;
}

QString ImportSummary::text() const
{
    QStringList lines;
    lines << counted(added, QStringLiteral("link added."), QStringLiteral("links added."));
    lines << counted(alreadyThere, QStringLiteral("was already there."), QStringLiteral("were already there."));
    QString skippedLine = counted(skippedCount(), QStringLiteral("skipped"), QStringLiteral("skipped"));
    if (!skipped.isEmpty()) {
        QList<QPair<QString, int>> reasons;
        for (auto it = skipped.cbegin(); it != skipped.cend(); ++it)
            reasons.append({it.key(), it.value()});
        std::stable_sort(reasons.begin(), reasons.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        QStringList parts;
        for (const auto& [reason, n] : reasons)
            parts << QStringLiteral("%1 %2").arg(n).arg(reason);
        skippedLine += QStringLiteral(": ") + parts.join(QStringLiteral(", ")) +
                       QStringLiteral(" (only http, https, ftp and file links are taken)");
    }
    lines << skippedLine + QLatin1Char('.');
    if (cut)
        lines << QStringLiteral("The file is broken or nested too deeply to be read to its end; the bookmarks "
                                "after that point were not read.");
    return lines.join(QLatin1Char('\n'));
}

ImportSummary importBookmarks(const QString& path, const QString& folder, const Progress& progress)
{
    return importBookmarks(readFile(path), folder, progress);
}

ImportSummary importBookmarks(const ParsedFile& file, const QString& folder, const Progress& progress)
{
    FolderContents contents = readFolder(folder);
    ImportSummary summary;
    summary.cut = file.cut;
    const int total = int(file.bookmarks.size());
    // One sync for all the links instead of one per link: thousands of bookmarks take a
    // moment, not minutes.
    Files::Batch batch;
    int done = 0;
    try {
        for (const Bookmark& bookmark : file.bookmarks) {
            const QString url = normalisedUrl(bookmark.url);
            const QString reason = skipReason(url);
            const QString stored = Links::storableUrl(url);
            if (!reason.isEmpty()) {
                ++summary.skipped[reason];
            } else if (contents.urls.contains(stored)) {
                ++summary.alreadyThere;
            } else {
                const QString title = freeTitle(contents, bookmark.title, url);
                summary.changes.append(Links::writeLink(batch, folder, title, url));
                contents.names.insert(title);
                contents.urls.insert(stored);
                if (summary.added == 0)
                    summary.firstAdded = title;
                ++summary.added;
            }
            ++done;
            if (progress && done % 64 == 0 && done < total)
                progress(done, total);
        }
    } catch (const Error&) {
        // The links written before the failure stay.
        batch.commit();
        throw;
    }
    batch.commit();
    if (progress)
        progress(total, total);
    return summary;
}

int exportLinks(const QString& folder, const QString& path)
{
    int count = 0;
    const QByteArray html = exportHtml(folder, &count);
    Records::writeFile(path, html, Files::AtLink::Follow);
    return count;
}

QByteArray exportHtml(const QString& folder, int* count)
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<!-- Written by Hopmark: the links of its link folder. -->\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                      "<TITLE>Bookmarks</TITLE>\n"
                      "<H1>Bookmarks</H1>\n"
                      "<DL><p>\n"
                      "    <DT><H3>Hopmark</H3>\n"
                      "    <DL><p>\n";
    *count = 0;
    for (const QString& title : Links::listLinks(folder)) {
        QString url;
        try {
            url = Links::readLinkUrl(folder, title);
        } catch (const Error& error) {
            // Deleted since the folder was listed: it is no longer one of the links.
            if (error.number() == Error::FileNotFound)
                continue;
            throw;
        }
        html +=
            "        <DT><A HREF=\"" + url.toHtmlEscaped().toUtf8() + "\">" + title.toHtmlEscaped().toUtf8() + "</A>\n";
        ++*count;
    }
    html += "    </DL><p>\n"
            "</DL><p>\n";
    return html;
}

} // namespace Bookmarks
