// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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
/// Returns std::nullopt, having done nothing, when the home trash cannot take it (it lives on
/// another file system, there is no data folder, or Trash or a folder in it is not a real
/// folder). Throws, naming the file, when the move fails otherwise; nothing is changed then.
std::optional<Trashed> put(const QString& path);

/// Puts a file that put() moved back at `path`, never over a file that took its place there,
/// and drops its record. Throws, naming `path`, when it cannot: the file then stays in the trash.
void takeBack(const Trashed& trashed, const QString& path);

/// The record's Path value for `path`: the absolute path's bytes escaped as in a URL.
QByteArray escapedPath(const QString& path);

} // namespace Trash
