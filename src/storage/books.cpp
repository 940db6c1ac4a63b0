// SPDX-License-Identifier: MIT
#include "books.h"

#include "error.h"
#include "links.h"
#include "records.h"
#include "settings.h"

namespace Books {

void writeBook(const QString& path, const QStringList& fields)
{
    if (fields.size() != fieldCount)
        throw Error(Error::InvalidArgument,
                    QStringLiteral("A book has %1 fields, not %2: %3").arg(fieldCount).arg(fields.size()).arg(path));
    QStringList stored;
    stored.reserve(fieldCount);
    for (int page = 0; page < pageCount; ++page) {
        const QString& title = fields[2 * page];
        const QString url = Links::storableUrl(fields[2 * page + 1]);
        // The reader ends a quoted field at the next double quote and drops NUL bytes.
        if (title.contains(QLatin1Char('"')))
            throw Error(Error::BadFileName,
                        QStringLiteral("Page %1: a title cannot hold a double quote").arg(page + 1));
        if (title.contains(QChar(0)))
            throw Error(Error::BadFileName,
                        QStringLiteral("Page %1: a title cannot hold a NUL character").arg(page + 1));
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

ImportOutcome importBook(const QString& path, const ForGood& forGood)
{
    return importPages(readBook(path), forGood);
}

ImportOutcome importPages(const QStringList& fields, const ForGood& forGood)
{
    if (fields[0].isEmpty())
        return ImportOutcome::NotABook;
    for (int page = 0; page < pageCount; ++page) {
        const QString& title = fields[2 * page];
        if (page > 0 && title.isEmpty())
            return ImportOutcome::Stopped;
        const QString folder = linkFolderPath();
        const QString& url = fields[2 * page + 1];
        try {
            try {
                Links::writeLink(folder, title, url);
            } catch (const Error& error) {
                if (error.number() != Error::NotTrashed || !forGood || !forGood(error))
                    throw;
                Links::writeLink(folder, title, url, Links::Existing::Replace);
            }
        } catch (const Error& error) {
            // A refused title or a failed write: the report says which page stopped the import.
            // An answer that stopped it is passed on as it is.
            if (error.number() == Error::Cancelled)
                throw;
            throw Error(error.number(), QStringLiteral("Page %1: %2").arg(page + 1).arg(error.description()));
        }
    }
    return ImportOutcome::AllWritten;
}

} // namespace Books
