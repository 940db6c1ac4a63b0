// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <utility>

/// The INI text of a settings key, read the way Qt's QSettings (IniFormat) reads it, so that
/// a file written or edited by either reads the same in both: the same lines, comments,
/// quotes, escapes, continued lines, byte-order mark, key escapes and value marks
/// (@ByteArray, @Variant, ...). Only the root group ([General] and the lines before any
/// group) holds values of ours.
namespace IniFile {

using Values = QList<std::pair<QString, QVariant>>;

/// The values of the root group, as QSettings' value() gives them: a QString, a QStringList
/// for a value with commas outside quotes, or what a mark such as "@Variant(...)" stands for.
/// A name given twice holds its last value.
QMap<QString, QVariant> generalValues(const QByteArray& text);

/// `text` with each value (a text) set in the root group. The line that holds a name's value
/// (its last one) gets the new value in place of the old, and keeps its key and comment; a
/// name the group lacks goes on a new line after the first [General] line, or under a new
/// [General] line at the top. Every other byte stays as it was.
QByteArray withValues(const QByteArray& text, const Values& values);

/// One value as its line holds it after the '=': "/opt/my browser, 2/run" quoted, "@home"
/// as "@@home", control characters escaped.
QByteArray valueText(const QString& value);

} // namespace IniFile
