// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

/// The keys and values of an INI line as QSettings reads and writes them.
namespace IniValue {

/// The name a key stands for: "%58" is X, "%U00E9" is é, a backslash is a slash.
QString unescapedKey(QByteArrayView key);
/// A name as a key: letters, digits, '_', '-' and '.' as they are, others as %XX or %UXXXX.
QByteArray escapedKey(const QString& name);

/// What the text after a line's '=' holds: escapes and quotes undone, a list for commas
/// outside quotes, and marks such as "@ByteArray(...)", "@Variant(...)" or "@@" read.
QVariant variant(QByteArrayView text);
/// A text as it goes after the '=', so that variant() gives it back.
QByteArray escaped(const QString& value);

} // namespace IniValue
