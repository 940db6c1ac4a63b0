// SPDX-License-Identifier: MIT
#include "links.h"

#include "asciiorder.h"
#include "collation.h"
#include "error.h"
#include "files.h"
#include "records.h"
#include "titlesort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Links::isDirectionControl;
using Links::isLayoutSeparator;
using Links::isSeparator;
using Links::maxTitleBytes;

bool isInvisibleLayout(QChar c)
{
    return isDirectionControl(c) || isLayoutSeparator(c);
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || isInvisibleLayout(c);
}

/// `url` with the characters `encoded` picks written as a URL writes any character, as its
/// UTF-8 bytes percent-encoded ("%22", "%0D"): the URL means the same.
QString percentEncoded(const QString& url, bool (*encoded)(QChar))
{
    QString text;
    text.reserve(url.size());
    for (const QChar c : url) {
        if (encoded(c))
            text += QString::fromLatin1(QString(c).toUtf8().toPercentEncoding());
        else
            text += c;
    }
    return text;
}

/// What would end or break a stored URL's field: a double quote or a line end.
bool endsStoredField(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isOtherControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

Error refused(const QString& title, const QString& reason)
{
    return Error(Error::BadFileName,
                 QStringLiteral("Bad file name \"%1\": a title cannot %2").arg(Error::quoted(title), reason));
}

/// The path of an existing link's file. Reading and deleting take names from the list, but
/// a name must still never reach outside the folder nor name the folder itself.
QString linkPath(const QString& folder, const QString& title)
{
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String("..") ||
        std::any_of(title.begin(), title.end(), isSeparator))
        throw Error::standard(
            Error::BadFileName,
            QStringLiteral("\"%1\" is not a link of %2").arg(Error::quoted(title), QDir::toNativeSeparators(folder)));
    return folder + title;
}

/// QString::compare(a, b, Qt::CaseInsensitive), quicker where it matters: a large folder's sort
/// compares names millions of times, and Qt folds the case of every character through its
/// Unicode tables. Equal characters fold alike and ASCII letters fold to their lower case, so
/// those are decided here; the first other difference leaves the whole comparison to Qt, whose
/// folding of surrogate pairs depends on the character before.
int compareCaseInsensitive(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        char16_t p = x[i];
        char16_t q = y[i];
        if (p == q)
            continue;
        if (p >= 0x80 || q >= 0x80)
            return a.compare(b, Qt::CaseInsensitive);
        if (p >= u'A' && p <= u'Z')
            p += u'a' - u'A';
        if (q >= u'A' && q <= u'Z')
            q += u'a' - u'A';
        if (p != q)
            return int(p) - int(q);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

/// The case folding of a title's beginning, as far as each folded character fits a byte (as
/// QString::compare folds it, one UTF-16 unit at a time).
TitleSort::Entry foldedEntry(const QString& title, quint32 index)
{
    unsigned char bytes[TitleSort::Entry::Size] = {};
    const QChar* text = title.constData();
    const qsizetype size = std::min<qsizetype>(title.size(), TitleSort::Entry::Size);
    qsizetype i = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        char16_t folded = c;
        if (c >= u'A' && c <= u'Z')
            folded = c + (u'a' - u'A');
        else if (QChar::isSurrogate(c)) // folded by pairs: left to the full comparison
            break;
        else if (c >= 0x80)
            folded = char16_t(QChar::toCaseFolded(char32_t(c)));
        if (folded > 0xFF)
            break;
        bytes[i] = static_cast<unsigned char>(folded);
    }
    return TitleSort::entry(bytes, int(i), i == title.size(), index);
}

/// QString::compare's case-insensitive order, quick.
void sortByCodePoints(QStringList& titles)
{
    std::vector<TitleSort::Entry> entries(size_t(titles.size()));
    for (qsizetype i = 0; i < titles.size(); ++i)
        entries[size_t(i)] = foldedEntry(titles.at(i), quint32(i));
    TitleSort::sort(titles, entries, [&titles](const TitleSort::Entry& a, const TitleSort::Entry& b) {
        return compareCaseInsensitive(titles.at(a.index), titles.at(b.index));
    });
}

} // namespace

namespace Links {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

bool isLayoutSeparator(QChar c)
{
    return c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

void checkTitle(const QString& title)
{
    if (title.isEmpty())
        throw refused(title, QStringLiteral("be empty"));
    if (title == QLatin1String(".") || title == QLatin1String(".."))
        throw refused(title, QStringLiteral("be \".\" or \"..\""));
    if (std::any_of(title.begin(), title.end(), isSeparator))
        throw refused(title, QStringLiteral("hold a path separator"));
    if (title.contains(QChar(0)))
        throw refused(title, QStringLiteral("hold a NUL character"));
    if (std::any_of(title.begin(), title.end(), isControl))
        throw refused(title, QStringLiteral("hold a control character"));
    if (title.startsWith(QLatin1Char('.')))
        throw refused(title, QStringLiteral("start with a dot (the list would not show it)"));
    if (QFile::encodeName(title).size() > maxTitleBytes)
        throw refused(title, QStringLiteral("be longer than %1 bytes: this title is too long").arg(maxTitleBytes));
}

QString storableUrl(const QString& url)
{
    return percentEncoded(url, endsStoredField);
}

QString textUrl(const QString& url)
{
    return percentEncoded(url, isOtherControl);
}

} // namespace Links

namespace {

/// The link file's contents, after checking that the title and URL can be stored.
QByteArray linkRecord(const QString& folder, const QString& title, const QString& url)
{
    Links::checkTitle(title);
    const QByteArray record = Records::format({Links::storableUrl(url)});
    // The reader would refuse the field: URL text can grow on the way to the file (two
    // bytes for an accented letter, three for each CR or LF).
    if (record.size() - 4 > Records::Reader::maxFieldBytes)
        throw Error::standard(Error::FieldTooLong, QStringLiteral("the URL is longer than %1 bytes as stored in %2")
                                                       .arg(Records::Reader::maxFieldBytes)
                                                       .arg(QDir::toNativeSeparators(folder + title)));
    return record;
}

/// The link a write would replace.
struct Current {
    QString url;
    // False when its file cannot be read: `url` then says why.
    bool readable = true;
};

/// The link of that title, or nothing when no file has its name. A folder of that name is
/// left to the write, which fails on it.
std::optional<Current> currentLink(const QString& folder, const QString& title)
{
    const QFileInfo entry(folder + title);
    if (!entry.exists() && !entry.isSymLink())
        return std::nullopt;
    if (entry.isDir() && !entry.isSymLink())
        return std::nullopt;
    try {
        return Current{Links::readLinkUrl(folder, title)};
    } catch (const Error& error) {
        if (error.number() == Error::FileNotFound && !entry.isSymLink())
            return std::nullopt; // gone meanwhile
        return Current{error.description(), false};
    }
}

/// The change that made the link `title` with `bytes`.
Links::Change made(const QString& title, const QByteArray& bytes)
{
    Links::Change change;
    change.title = title;
    change.bytes = bytes;
    return change;
}

/// The change that removes or replaces the link `title`, with the link's bytes kept to take it
/// back where no trash copy is left; a link that cannot be read (a dangling symbolic link, a
/// pipe of that name) keeps nothing, and goes as it is.
Links::Change deleting(const QString& folder, const QString& title)
{
    Links::Change change;
    change.oldTitle = title;
    try {
        change.oldBytes = Links::readLinkBytes(folder, title);
    } catch (const Error&) {
        // A link that is gone is the delete's own to report.
    }
    return change;
}

Error alreadyALink(const QString& title, const Current& current)
{
    const QString what = current.readable ? QStringLiteral("to ") + Error::quoted(current.url)
                                          : QStringLiteral("whose file cannot be read (%1)").arg(current.url);
    return Error::standard(Error::FileAlreadyExists,
                           QStringLiteral("\"%1\" is a link already, %2").arg(Error::quoted(title), what));
}

} // namespace

namespace Links {

void checkOpenable(const QString& url)
{
    if (url.isEmpty())
        throw Error::standard(Error::InvalidArgument, QStringLiteral("the link has no URL"));
    if (url.startsWith(QLatin1Char('-')))
        throw Error::standard(Error::InvalidArgument,
                              QStringLiteral("the browser would take this link for an option: ") + Error::quoted(url));
}

Change trashOr(const ForGood& forGood, const std::function<Change(Existing)>& write)
{
    try {
        return write(Existing::Trash);
    } catch (const Error& error) {
        if (error.number() != Error::NotTrashed || !forGood || !forGood(error))
            throw;
    }
    return write(Existing::Replace);
}

Change writeLink(const QString& folder, const QString& title, const QString& url, Existing existing)
{
    const QByteArray record = linkRecord(folder, title, url);
    const QString path = folder + title;
    const std::optional<Current> current = currentLink(folder, title);
    if (!current) {
        // A symbolic link of that name is replaced, not written through: the link folder is
        // the only place a link write may change, whatever a name in it points to.
        Records::writeFile(path, record, Files::AtLink::Replace);
        return made(title, record);
    }
    if (current->readable && current->url == storableUrl(url))
        return Change{};
    if (existing == Existing::Refuse)
        throw alreadyALink(title, *current);
    Change change = deleting(folder, title);
    change.title = title;
    change.bytes = record;
    if (existing == Existing::Replace) {
        // The user said so: the old link is kept only in the change, to be taken back.
        Records::writeFile(path, record, Files::AtLink::Replace);
        return change;
    }
    // Replacing is how a link's URL is changed; the old one stays within the user's reach.
    change.trashed = Files::replaceIntoTrash(path, record);
    return change;
}

Change writeLink(Files::Batch& batch, const QString& folder, const QString& title, const QString& url)
{
    // A batch replaces a symbolic link of that name too, as writeLink() above does.
    const QByteArray record = linkRecord(folder, title, url);
    batch.write(folder + title, record);
    return made(title, record);
}

Change writeNewLink(const QString& folder, const QString& title, const QString& url)
{
    const QByteArray record = linkRecord(folder, title, url);
    Files::writeNew(folder + title, record);
    return made(title, record);
}

Change renameLink(const QString& folder, const QString& title, const QString& newTitle)
{
    const QString path = linkPath(folder, title);
    checkTitle(newTitle);
    Change change = made(newTitle, readLinkBytes(folder, title));
    change.oldTitle = title;
    change.oldBytes = change.bytes;
    change.renamed = true;
    Files::renameNoReplace(path, folder + newTitle);
    return change;
}

Change editLink(const QString& folder, const QString& title, const QString& newTitle, const QString& url,
                Existing existing)
{
    if (newTitle == title)
        return writeLink(folder, title, url, existing);
    const QString oldUrl = readLinkUrl(folder, title);
    if (oldUrl == storableUrl(url))
        return renameLink(folder, title, newTitle);
    // The new link first, never over another file; then the old one goes, as a delete takes it.
    const Change written = writeNewLink(folder, newTitle, url);
    Change change;
    try {
        change = existing == Existing::Replace ? deleteLinkForGood(folder, title) : deleteLink(folder, title);
    } catch (const Error&) {
        Files::remove(folder + newTitle);
        throw;
    }
    change.title = written.title;
    change.bytes = written.bytes;
    return change;
}

QString readLinkUrl(const QString& folder, const QString& title)
{
    return Records::readFile(linkPath(folder, title), 1).constFirst();
}

QByteArray readLinkBytes(const QString& folder, const QString& title)
{
    const QString path = linkPath(folder, title);
    QFile file;
    Files::openRegular(file, path);
    bool more = false;
    // A file larger than any link's is no link this program wrote: what it holds is not kept.
    QByteArray bytes = Files::readHead(file, path, Records::Reader::maxFieldBytes + 4, &more);
    if (more)
        throw Error::forFile(Error::FieldTooLong, QDir::toNativeSeparators(path));
    return bytes;
}

Change deleteLink(const QString& folder, const QString& title)
{
    Change change = deleting(folder, title);
    // Into the trash, so that a link deleted by mistake can be brought back.
    change.trashed = Trash::put(linkPath(folder, title));
    return change;
}

Change deleteLinkForGood(const QString& folder, const QString& title)
{
    Change change = deleting(folder, title);
    Files::remove(linkPath(folder, title));
    return change;
}

void sortTitles(QStringList& titles, const QLocale& locale)
{
    if (AsciiOrder::covers(locale) && AsciiOrder::sort(titles))
        return;
    std::optional<std::vector<uint32_t>> order = Collation::order(titles, locale);
    if (!order) {
        sortByCodePoints(titles);
        return;
    }
    TitleSort::arrange(titles, [&order](qsizetype at) -> quint32& { return (*order)[size_t(at)]; });
}

void sortTitles(QStringList& titles)
{
    sortTitles(titles, Collation::fromEnvironment());
}

QStringList listLinks(const QString& folder)
{
    QStringList names = Files::regularFileNames(folder);
    sortTitles(names);
    return names;
}

} // namespace Links
