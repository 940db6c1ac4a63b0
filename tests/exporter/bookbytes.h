// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// A book file as the export window writes it: the fields quoted, separated by commas, the
/// record ended by CR LF.
inline QByteArray bookBytes(const QStringList& fields)
{
    QByteArray bytes;
    for (const QString& field : fields)
        bytes += (bytes.isEmpty() ? "\"" : ",\"") + field.toUtf8() + "\"";
    return bytes + "\r\n";
}
