// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <utility>

/// The INI text of a settings key, read and written the way Qt's QSettings does it, so that
/// files written by either read the same. Only the [General] group holds values of ours.
namespace IniFile {

using Values = QList<std::pair<QString, QVariant>>;

/// The values of the [General] group (and of the lines before any group). A value holding
/// commas outside quotes is a QStringList; every other value is a QString.
QMap<QString, QVariant> generalValues(const QByteArray& text);

/// `text` with each value set. A line of the [General] group that holds the name is
/// rewritten where it stands; a name the group lacks is added at its end, and a missing
/// group is added first in the file. Every other line stays as it was.
QByteArray withValues(const QByteArray& text, const Values& values);

/// One value as its line holds it after the '=': "/opt/my browser, 2/run" quoted, "@home"
/// as "@@home", control characters escaped.
QByteArray valueText(const QString& value);

} // namespace IniFile
