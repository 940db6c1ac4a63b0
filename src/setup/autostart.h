// SPDX-License-Identifier: MIT
#pragma once

class QString;
class QTextStream;

/// Starting Hopmark at login, through an XDG autostart entry that the desktop reads when the
/// user logs in.
namespace Autostart {

/// The entry's file: the desktop id's name in $XDG_CONFIG_HOME/autostart.
QString entryPath();

/// The entry's text: a desktop entry whose command is `program --launch`, so that a login
/// also sets up whatever went missing since.
QString entryText(const QString& program);

/// A path as one word of a desktop entry's Exec line, quoted as that format asks.
QString execWord(const QString& path);

/// Writes the entry for `program` (replacing an older one) in one step: the file is either
/// the whole new entry or stays as it was. A symbolic link at the entry's name is replaced,
/// never written through. Prints one line to `out`. Throws Error naming the file when it
/// cannot be written, or the autostart folder or the entry when either is there but is no
/// folder or regular file.
void enable(const QString& program, QTextStream& out);

/// Removes the entry when there is one. Prints one line to `out`. Throws Error naming the
/// file when it cannot be removed.
void disable(QTextStream& out);

} // namespace Autostart
