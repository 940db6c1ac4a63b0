// SPDX-License-Identifier: MIT
#pragma once

#include "trash.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Error;

namespace Files {
class Batch;
}

/// Link files: one file per link in the link folder, named by the link's title,
/// holding the URL as one quoted field and CR LF.
namespace Links {

/// The longest title a link can have, in bytes of UTF-8: the file systems' name limit.
constexpr int maxTitleBytes = 255;

/// What a title can never hold, and what the bookmark import replaces or removes:
/// a path separator;
bool isSeparator(QChar c);
/// a direction embedding, override or isolate, which would make one title read as another;
bool isDirectionControl(QChar c);
/// a line or paragraph separator.
bool isLayoutSeparator(QChar c);

/// Throws Error::BadFileName, naming the title, when the title cannot be a link of the
/// folder: empty, "." or "..", holding a path separator, a NUL or another control
/// character, or starting with a dot (the list would never show it).
void checkTitle(const QString& title);

/// The URL as it is stored: a double quote (which would end the field) becomes %22,
/// CR and LF become %0D and %0A. The URL means the same.
QString storableUrl(const QString& url);

/// The URL as text for another program or a terminal: its control characters (a line end,
/// an escape sequence's ESC) percent-encoded as a stored URL has them ("%0D%0A", "%1B").
/// The URL means the same.
QString textUrl(const QString& url);

/// Throws Error::InvalidArgument when the browser could not be given the URL: empty, or
/// starting with "-", which the browser would take for one of its options.
void checkOpenable(const QString& url);

/// What a change did to the link folder, enough to take it back (takeBack()): the link it
/// made or left, and the one it removed, replaced or renamed, each with the bytes its file held.
struct Change {
    /// The link the change made (or gave its new title), empty when it only removed one.
    QString title;
    QByteArray bytes;
    /// The link it removed, replaced or renamed, empty when it only made one.
    QString oldTitle;
    QByteArray oldBytes;
    /// Where the old link's file went in the trash; nothing when it was deleted for good.
    std::optional<Trash::Trashed> trashed;
    /// The old link's file is the new one, under its new title.
    bool renamed = false;

    /// Nothing was changed (a write of the URL the link had already).
    bool isNone() const { return title.isEmpty() && oldTitle.isEmpty(); }
};

/// What writeLink() does with a link of the same title and another URL.
enum class Existing {
    /// The new link takes its place and the old one goes to the desktop's trash, in one step.
    /// Error::NotTrashed, and nothing written, where the trash cannot take the old one.
    Trash,
    /// The new link takes its place and the old one is gone for good: only when the user
    /// said so, after the trash could not take it.
    Replace,
    /// Nothing is written: Error::FileAlreadyExists names the title and the URL it has.
    Refuse,
};

/// Asked where the trash cannot take an old link (Error::NotTrashed, `reason`): true to
/// delete it for good. It may throw instead, to stop what asked.
using ForGood = std::function<bool(const Error& reason)>;

/// Runs `write` so that the old link goes to the trash; where the trash cannot take it, and
/// `forGood` (when given) says so, runs it again to delete the old link for good. Otherwise
/// the trash's Error::NotTrashed goes on, with nothing written.
Change trashOr(const ForGood& forGood, const std::function<Change(Existing)>& write);

/// Writes the link `title` in `folder` (a path ending in a separator). A link of that title
/// with the same URL is left as it is; one with another URL is handled as `existing` says.
Change writeLink(const QString& folder, const QString& title, const QString& url, Existing existing = Existing::Trash);
/// The same as part of `batch`: the link is in place once the batch is committed. For
/// writing many links at once; only new titles are written this way.
Change writeLink(Files::Batch& batch, const QString& folder, const QString& title, const QString& url);
/// Writes the new link `title` in `folder`, as writeLink() does, but never in place of
/// another: Error::FileAlreadyExists when a file of that name is there, or comes meanwhile.
Change writeNewLink(const QString& folder, const QString& title, const QString& url);
/// Gives the link `title` the title `newTitle`: only the file's name changes, its contents
/// stay. Throws checkTitle()'s Error::BadFileName for a title a link cannot have,
/// Error::FileAlreadyExists when another file has that name (it is never replaced), and
/// Error::FileNotFound when the link is gone.
Change renameLink(const QString& folder, const QString& title, const QString& newTitle);
/// Gives the link `title` the title `newTitle` and the URL `url` in one step: a new title
/// renames as renameLink() does (never over another file), a new URL rewrites the file and
/// the old one goes to the trash, as a replace does.
/// Error::NotTrashed, nothing changed, where the trash cannot take the old one; with
/// Existing::Replace (the user said so) the old version is deleted for good instead.
Change editLink(const QString& folder, const QString& title, const QString& newTitle, const QString& url,
                Existing existing = Existing::Trash);
/// Reads the first field of the link's file. Error::FileNotFound when it is gone,
/// Error::InputPastEnd when it is empty.
QString readLinkUrl(const QString& folder, const QString& title);
/// The bytes of the link's file, as they are. Error::FileNotFound when it is gone,
/// Error::FieldTooLong when it is larger than any link.
QByteArray readLinkBytes(const QString& folder, const QString& title);
/// Moves the link's file to the desktop's trash (a symbolic link goes itself, never what it
/// points to). Error::NotTrashed, the link untouched, where the trash cannot take it;
/// Error::FileNotFound when it is gone.
Change deleteLink(const QString& folder, const QString& title);
/// Deletes the link's file for good: only when the user said so, after the trash could not
/// take it. The change keeps the file's bytes, so that it can still be taken back.
/// Error::FileNotFound when it is gone.
Change deleteLinkForGood(const QString& folder, const QString& title);

/// Takes the changes back, the last first: what a change made goes, and what it removed comes
/// back, from the trash when it is there (or written anew from the bytes the change kept).
/// Never over a link changed since: every change is checked before any is taken back, and
/// Error::FileAlreadyExists says which link changed.
void takeBack(const QString& folder, const QList<Change>& changes);

/// Puts titles in the list's order for `locale`: its language's, case-insensitively and with
/// numbers by value (Collation::order). In the C and POSIX locales, and where the language
/// has no collation, case-insensitively by code points, exactly as QString::compare with
/// Qt::CaseInsensitive orders them. Titles equal in the order are ordered by their exact
/// text, so that the order is the same at every start.
void sortTitles(QStringList& titles, const QLocale& locale);
/// The same in the user's locale (Collation::fromEnvironment).
void sortTitles(QStringList& titles);

/// The names of the regular, non-hidden files of `folder`, in the list's order (sortTitles). Reads directory entries
/// only: no file is opened or stat'ed where the directory entry tells the type. Error::PathNotFound when the folder is
/// missing.
QStringList listLinks(const QString& folder);

} // namespace Links
