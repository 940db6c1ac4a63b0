// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "trash.h"

#include <functional>
#include <optional>

class QFile;
class QIODevice;

/// The few file operations storage is built on. Every failure throws an Error naming the file
/// (see fileError()).
namespace Files {

/// What a write does when its path is a symbolic link (dangling or not).
enum class AtLink {
    /// The new file takes the symbolic link's place; what it pointed to is never opened.
    /// For names inside the link folder: a name there must never write outside it.
    Replace,
    /// The file it points to is replaced: for a path the user chose, such as a book's.
    Follow,
};

/// Writes `bytes` as the whole new contents of `path`: they go to a hidden temporary file in
/// the same folder, which is synced, checked and then renamed over `path`. So `path` holds
/// either its old contents or all of the new ones, also on a full disk or when the program is
/// killed; the temporary file of a write that never finished is removed by the next write
/// to the same path. The file keeps the permissions it had.
void writeWhole(const QString& path, const QByteArray& bytes, AtLink atLink);

/// The next part of a file's contents; an empty part ends them.
using Parts = std::function<QByteArray()>;

/// The same with the contents handed over in parts, so that a large file is never held whole
/// in memory.
void writeWhole(const QString& path, const Parts& parts, AtLink atLink);

/// Writes `bytes` as a new file `path`, as writeWhole() does, but never in place of a file
/// (or anything else) of that name: Error::FileAlreadyExists when the name is taken, also when it is
/// taken only while the file is written.
void writeNew(const QString& path, const QByteArray& bytes);

/// Gives the file `from` the name `to` in one step; a symbolic link is renamed itself. Never
/// replaces: Error::FileAlreadyExists when `to` is taken, also by a file that appears meanwhile.
/// Error::FileNotFound when `from` is gone.
void renameNoReplace(const QString& from, const QString& to);

/// Many whole-file writes into one folder, with one sync for all of them instead of one per
/// file. Each file is written to its hidden temporary file unsynced; commit() syncs them
/// all at once and only then renames each over its path. So every path holds either its
/// old contents or all of its new ones after a crash, as with writeWhole(), at a fraction of
/// the cost for thousands of small files. Symbolic links at a path are replaced (AtLink::Replace).
class Batch {
public:
    Batch() = default;
    /// Files written but not committed are removed: they never became the files.
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    /// Writes `bytes` for `path`; it is in place once commit() returns. When the write fails
    /// (a full disk), the files written before it are committed and the error names `path`.
    void write(const QString& path, const QByteArray& bytes);
    /// Puts every file written so far in place. Throws, naming the folder, when the sync
    /// fails (none is renamed then), or naming a file whose rename fails (those before it stay).
    void commit();

private:
    struct Pending {
        QString path;
        QByteArray temporary;
    };
    void discard();
    QList<Pending> m_pending;
    QSet<QByteArray> m_temporaries;
};

/// Opens `path` (following symbolic links) for reading. Only a regular file is opened: a
/// folder, pipe or device is refused with Error::PathFileAccess before a read could block
/// on it or never end.
void openRegular(QFile& file, const QString& path);

/// At most `limit` bytes of the open `file` (named `path` in an error); `more` tells whether
/// it holds more. Read in chunks, so that a small file costs no more than its size, and a
/// stream without end no more than the limit.
QByteArray readHead(QIODevice& file, const QString& path, qint64 limit, bool* more);

/// Whether anything has the name `path`: a file, a folder, a pipe, or a symbolic link, also
/// one that points to nothing. A folder's path may end in a separator.
bool isTaken(QString path);

/// Deletes the file `path`; a symbolic link is deleted itself, not what it points to.
void remove(const QString& path);

/// Writes `bytes` as the whole new contents of `path`, as writeWhole() does with
/// AtLink::Replace, and keeps the file it replaces in the desktop's trash: afterwards `path`
/// holds the new contents and the old file is in the trash, or nothing has changed and the
/// error says why. At every moment, a crash included, `path` names the old file or the new
/// one. Where the trash cannot take the old file, Error::NotTrashed and nothing is written;
/// writeWhole() replaces it without keeping it. Returns where the trash keeps the old file,
/// nothing when there was none (gone meanwhile).
std::optional<Trash::Trashed> replaceIntoTrash(const QString& path, const QByteArray& bytes);

/// The names of the regular files in `folder` (a symbolic link counts when it points to
/// one), unsorted. Hidden names (a leading dot) are left out, and so are names that are not
/// valid UTF-8, which no title could give. Only symbolic links and entries of unknown type
/// are stat'ed. Error::PathNotFound when the folder is missing, Error::PermissionDenied when
/// it cannot be read.
QStringList regularFileNames(const QString& folder);
/// The same names handed to `take` one at a time, without a list of them all.
void forEachRegularFileName(const QString& folder, const std::function<void(QString&&)>& take);


} // namespace Files
