// SPDX-License-Identifier: MIT
#pragma once

#include "links.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

/// Browser bookmark files: the Netscape bookmark file (HTML) that every browser exports and
/// imports. Bookmarks come in as links of a link folder and links go out as such a file.
namespace Bookmarks {

/// Files larger than this are refused unread.
constexpr qint64 maxFileBytes = qint64(64) << 20;
/// Elements nested deeper than this are not read: what lies deeper is left out.
constexpr int maxDepth = 1'000'000;
/// A link file's name, in bytes of UTF-8: the file systems' usual limit.
using Links::maxTitleBytes;

struct Bookmark {
    QString title;
    QString url;
};

struct ParsedFile {
    QList<Bookmark> bookmarks;
    /// The file nests deeper than maxDepth or is broken past reading in reasonable time: the
    /// bookmarks after that point were left out.
    bool cut = false;
};

/// True when the file starts, after a byte order mark and blanks, with the Netscape
/// doctype (in any letter case). Never throws: a file that cannot be read is no bookmark file.
bool isBookmarkFile(const QString& path);

/// The same test for the first bytes of a file.
bool isBookmarkText(const QByteArray& head);

/// Every <A HREF> of the HTML, in document order, folders flattened, entities decoded. The
/// title is the anchor's text as it stands. Malformed markup is read as far as it is sound.
ParsedFile parse(const QByteArray& html);

/// Reads and parses a bookmark file. Throws, naming the file, when it cannot be read, is not
/// a regular file (Error::PathFileAccess), or is larger than maxFileBytes (Error::FieldTooLong).
ParsedFile readFile(const QString& path);

/// The bookmark title as a link title the folder can hold (it always passes
/// Links::checkTitle): path separators become "-", control characters and line or paragraph
/// separators become blanks, direction controls are removed, leading dots and surrounding
/// blanks go; an empty title becomes the URL's host (or the URL); a title too long for
/// maxTitleBytes, together with `suffix` (such as " (2)"), is shortened at a character
/// boundary. The suffix is appended.
QString linkTitle(const QString& title, const QString& url, const QString& suffix = QString());

/// The URL as a browser takes it from an attribute: surrounding blanks and controls go, and
/// so do tabs, line ends and NULs inside it.
QString normalisedUrl(const QString& url);

/// Why a (normalised) URL is not taken as a link ("javascript:", "no scheme", "no address",
/// "address too long"), or empty when it is: only http, https, ftp and file links are.
QString skipReason(const QString& url);

/// Whether a URL without a scheme starts like a host name: dotted labels of letters, digits
/// and hyphens, an optional port, then a path, query or fragment, or nothing more.
bool startsLikeHost(const QString& url);

/// The URL a link typed, pasted or dropped is given: normalised, and with "https://" in front
/// when it has no scheme but starts like a host name ("example.org/path", "www.example.com").
/// Throws Error::InvalidArgument, saying why, for one the import would skip (skipReason()).
QString openableUrl(const QString& url);

/// Adds one link brought in on its own (dropped on the list, pasted) as the import adds a
/// bookmark: the URL normalised, the title made by linkTitle(), and a title that any file of
/// `folder` has gets " (2)", " (3)"... Nothing is ever replaced, also not a file that appears
/// meanwhile. The URL's scheme is the caller's to check (skipReason()). Returns the title;
/// `change`, when given, gets what was written.
QString addBookmark(const QString& folder, const QString& title, const QString& url, Links::Change* change = nullptr);

struct ImportSummary {
    int added = 0;
    /// The title of the first link added, empty when none was.
    QString firstAdded;
    int alreadyThere = 0;
    /// Skipped bookmarks by reason ("javascript:", "place:", "no address", ...).
    QMap<QString, int> skipped;
    bool cut = false;
    /// The links added, to take the import back.
    QList<Links::Change> changes;

    int skippedCount() const;
    /// What the user is told when the import is done, one line per fact.
    QString text() const;
};

/// Called now and then during an import, and once at the end with done == total.
using Progress = std::function<void(int done, int total)>;

/// Brings the bookmarks of the file into `folder` (a path ending in a separator). Only http,
/// https, ftp and file links are taken. Nothing there is replaced: a URL the folder already
/// holds is skipped, and a title taken by another link gets " (2)", " (3)"... Each link is
/// written atomically; all of them are synced to disk together (Files::Batch). Throws
/// readFile()'s errors before anything is written, and a write's error (the links before it
/// staying written).
ImportSummary importBookmarks(const QString& path, const QString& folder, const Progress& progress = {});
/// The same for bookmarks already read (from standard input).
ImportSummary importBookmarks(const ParsedFile& file, const QString& folder, const Progress& progress = {});

/// Writes every link of `folder`, in the list's order, as a bookmark file (UTF-8) with one
/// folder named "Hopmark", atomically. Returns how many links it holds. A link that vanishes
/// while it is written is left out; any other unreadable link throws, naming it, and
/// nothing is written.
int exportLinks(const QString& folder, const QString& path);
/// The bookmark file that exportLinks() writes, and in `count` how many links it holds.
QByteArray exportHtml(const QString& folder, int* count);

} // namespace Bookmarks
