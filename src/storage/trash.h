// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

/// The desktop's trash, from where the file manager puts a file back where it was: the
/// freedesktop.org home trash, $XDG_DATA_HOME/Trash, with the file in files/ and a record
/// of where it came from and when in info/.
namespace Trash {

/// Where put() moved a file, so that the move can be undone.
struct Trashed {
    QByteArray file;
    QByteArray info;
};

/// Moves the file `path` into the trash: a symbolic link goes itself, never what it points to.
/// Error::NotTrashed, having done nothing, when the home trash cannot take it: it lives on
/// another file system, there is no data folder, Trash or a folder in it is not a folder of
/// this user's (a symbolic link to one is followed), or the disk is full; the description
/// says "Cannot move "Beta" to the trash (the reason)". Error::FileNotFound when it is gone.
Trashed put(const QString& path);

/// The same, but the file stays where it is: the trash gets a second name of it (a hard link)
/// and its record. A replace keeps the old file so before the new one takes its name, so that
/// the name never stands empty.
Trashed keep(const QString& path);

/// Takes what put() or keep() placed out of the trash again, record and all.
void forget(const Trashed& trashed);

/// Puts a file that put() moved back at `path`, never over a file that took its place there,
/// and drops its record. Throws, naming `path`, when it cannot: the file then stays in the trash.
void takeBack(const Trashed& trashed, const QString& path);

} // namespace Trash
