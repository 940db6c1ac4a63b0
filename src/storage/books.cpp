// SPDX-License-Identifier: MIT
#include "books.h"

#include "error.h"
#include "links.h"
#include "records.h"
#include "settings.h"

#include <algorithm>

namespace Books {

// Every page is checked before Records::writeFile runs, so a bad title or URL throws before this
// call writes anything; the record holds title 1, URL 1, title 2, and so on.
void writeBook(const QString& path, const QStringList& fields)
{
    if (fields.size() != fieldCount)
        throw Error(Error::InvalidArgument,
                    QStringLiteral("A book has %1 fields, not %2: %3").arg(fieldCount).arg(fields.size()).arg(path));
    QStringList stored;
    stored.reserve(fieldCount);
    for (int page = 0; page < pageCount; ++page) {
        // Page n has its title in field 2n and its URL in field 2n+1: page 0 uses fields 0 and 1,
        // and page 4 uses fields 8 and 9.
        const QString& title = fields[2 * page];
        const QString url = Links::storableUrl(fields[2 * page + 1]);
        // The reader ends a quoted field at the next double quote and drops NUL bytes.
        if (title.contains(QLatin1Char('"')))
            throw Error(Error::BadFileName,
                        QStringLiteral("Page %1: a title cannot hold a double quote").arg(page + 1));
        if (title.contains(QChar(0)))
            throw Error(Error::BadFileName,
                        QStringLiteral("Page %1: a title cannot hold a NUL character").arg(page + 1));
        // The NUL test runs on the URL as Links::storableUrl gives it, so what is checked is what
        // gets stored.
        if (url.contains(QChar(0)))
            throw Error(Error::InvalidArgument,
                        QStringLiteral("Page %1: a URL cannot hold a NUL character").arg(page + 1));
        stored << title << url;
    }
    // The user chose the path: a symbolic link there is followed, as an editor would.
    Records::writeFile(path, Records::format(stored), Files::AtLink::Follow);
}

QStringList readBook(const QString& path)
{
    return Records::readFile(path, fieldCount);
}

namespace {

bool isReplace(const Links::Change& change)
{
    // A change that names an old title replaced a link; one with an empty old title added a new
    // link.
    return !change.oldTitle.isEmpty();
}

bool isReplaceForGood(const Links::Change& change)
{
    // Replaced, but the old link was not moved to the trash, so it was deleted for good.
    return isReplace(change) && !change.trashed;
}

int countOf(const QList<Links::Change>& changes, bool (*which)(const Links::Change&))
{
    return int(std::count_if(changes.begin(), changes.end(), which));
}

/// Where the links an import replaced went: " (the old link is in the trash)".
QString whereReplaced(const ImportSummary& summary)
{
    const int replaced = summary.replaced();
    const int forGood = countOf(summary.changes, isReplaceForGood);
    const bool one = replaced == 1;
    if (replaced == 0)
        return QString();
    if (forGood == 0)
        return one ? QStringLiteral(" (the old link is in the trash)")
                   : QStringLiteral(" (the old links are in the trash)");
    if (forGood == replaced)
        return one ? QStringLiteral(" (the old link is deleted for good)")
                   : QStringLiteral(" (the old links are deleted for good)");
    // Example: 3 replaced, 1 of them for good, gives " (2 in the trash, 1 deleted for good)".
    return QStringLiteral(" (%1 in the trash, %2 deleted for good)").arg(replaced - forGood).arg(forGood);
}

} // namespace

int ImportSummary::added() const
{
    // Each change is counted either as a replace or as an add, so the adds are the changes left
    // after the replaces.
    return int(changes.size()) - replaced();
}

int ImportSummary::replaced() const
{
    return countOf(changes, isReplace);
}

QString ImportSummary::text() const
{
    // Example: 2 changes, 1 of them a replace into the trash, and 0 unchanged give "1 link added,
    // 1 replaced (the old link is in the trash), 0 unchanged."
    return QStringLiteral("%1 %2 added, %3 replaced%4, %5 unchanged.")
        .arg(added())
        .arg(added() == 1 ? QStringLiteral("link") : QStringLiteral("links"))
        .arg(replaced())
        .arg(whereReplaced(*this))
        .arg(unchanged);
}

ImportOutcome importBook(const QString& path, ImportSummary* summary, const Links::ForGood& forGood)
{
    return importPages(readBook(path), summary, forGood);
}

ImportOutcome importPages(const QStringList& fields, ImportSummary* summary, const Links::ForGood& forGood)
{
    // Without a summary, the counts go into a local that is dropped, so the loop never has to test
    // for null.
    ImportSummary ignored;
    ImportSummary& counts = summary ? *summary : ignored;
    // The fields are indexed up to 9 without a size check, so the caller must pass all ten fields.
    if (fields[0].isEmpty())
        return ImportOutcome::NotABook;
    for (int page = 0; page < pageCount; ++page) {
        const QString& title = fields[2 * page];
        // Page 0 is skipped here because an empty first title already returned NotABook above.
        if (page > 0 && title.isEmpty())
            return ImportOutcome::Stopped;
        // The path is read inside the loop, so each page goes to the folder path as it stands when
        // that page is written.
        const QString folder = linkFolderPath();
        const QString& url = fields[2 * page + 1];
        try {
            Links::Change change = Links::trashOr(
                forGood, [&](Links::Existing existing) { return Links::writeLink(folder, title, url, existing); });
            // A change that is none means the link already held this URL.
            if (change.isNone())
                ++counts.unchanged;
            else
                counts.changes.append(std::move(change));
        } catch (const Error& error) {
            // A refused title or a failed write: the report says which page stopped the import.
            // An answer that stopped it is passed on as it is.
            if (error.number() == Error::Cancelled)
                throw;
            // The error keeps its number and gains the 1-based page, such as "Page 3: ...". The
            // pages before it stay in `counts`.
            throw Error(error.number(), QStringLiteral("Page %1: %2").arg(page + 1).arg(error.description()));
        }
    }
    // This is reached only when all five titles were non-empty.
    return ImportOutcome::AllWritten;
}

} // namespace Books
