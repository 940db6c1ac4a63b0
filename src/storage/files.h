// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;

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

/// Opens `path` (following symbolic links) for reading. Only a regular file is opened: a
/// folder, pipe or device is refused with Error::PathFileAccess before a read could block
/// on it or never end.
void openRegular(QFile& file, const QString& path);

/// Deletes the file `path`; a symbolic link is deleted itself, not what it points to.
void remove(const QString& path);

/// The names of the regular files in `folder` (a symbolic link counts when it points to
/// one), unsorted. Hidden names (a leading dot) are left out, and so are names that are not
/// valid UTF-8, which no title could give. Only symbolic links and entries of unknown type
/// are stat'ed. Error::PathNotFound when the folder is missing, Error::PermissionDenied when
/// it cannot be read.
QStringList regularFileNames(const QString& folder);

} // namespace Files
