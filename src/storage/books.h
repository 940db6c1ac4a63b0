// SPDX-License-Identifier: MIT
#pragma once

#include "links.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Error;

/// Books: files of up to five pages (title, URL) for exchanging links, one record of ten
/// fields: title 1, URL 1, title 2, URL 2, ... title 5, URL 5.
namespace Books {

constexpr int pageCount = 5;
constexpr int fieldCount = 2 * pageCount;

/// Writes the ten texts as one record. A title holding a double quote would read back cut:
/// it throws Error::BadFileName naming the page before anything is written. URLs are
/// stored as Links::storableUrl gives them.
void writeBook(const QString& path, const QStringList& fields);

/// Reads the ten fields. Error::FileNotFound / PathFileAccess for an unreadable file,
/// Error::InputPastEnd for a file with fewer than ten fields.
QStringList readBook(const QString& path);

enum class ImportOutcome {
    NotABook,   // the first title is empty: nothing written
    Stopped,    // stopped at the first empty title of pages 2 to 5, the pages before it written
    AllWritten, // all five pages written
};

/// What an import did with the book's pages.
struct ImportSummary {
    /// Links that held the page's URL already.
    int unchanged = 0;
    /// What was written, to take the import back: a change for each page that added a link
    /// or replaced one.
    QList<Links::Change> changes;

    int added() const;
    /// Links of the same title and another URL, now in the trash (or gone for good, where the
    /// user said so).
    int replaced() const;
    /// "2 links added, 1 replaced (the old link is in the trash), 0 unchanged."
    QString text() const;
};

/// Reads the book, then writes its pages as links, reading the link folder's path afresh
/// (linkFolderPath()) for each page. A link of a page's title with another URL is replaced,
/// the old one going to the trash. A page whose title is refused throws, the pages before it
/// staying written (and in `summary`, when given); so does one whose old link the trash
/// cannot take, unless `forGood` says to replace it.
ImportOutcome importBook(const QString& path, ImportSummary* summary = nullptr, const Links::ForGood& forGood = {});
/// The same for a book's ten fields already read (from standard input).
ImportOutcome importPages(const QStringList& fields, ImportSummary* summary = nullptr,
                          const Links::ForGood& forGood = {});

} // namespace Books
