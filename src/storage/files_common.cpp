// SPDX-License-Identifier: MIT
#include "files_common.h"

#include "error.h"
#include "files.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>
#include <utility>

namespace Files {

QByteArray readHead(QIODevice& file, const QString& path, qint64 limit, bool* more)
{
    constexpr qint64 chunk = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const qsizetype at = bytes.size();
        bytes.resize(at + std::min(chunk, limit + 1 - at));
        const qint64 got = file.read(bytes.data() + at, bytes.size() - at);
        if (got < 0)
            throw Error::forFile(Error::PathFileAccess,
                                 QDir::toNativeSeparators(path) + QStringLiteral(" (") + file.errorString() + u')');
        bytes.resize(at + got);
        if (got == 0)
            break;
    }
    *more = bytes.size() > limit;
    bytes.truncate(limit);
    return bytes;
}

Parts onePart(const QByteArray& bytes)
{
    return [bytes, given = false]() mutable { return std::exchange(given, true) ? QByteArray() : bytes; };
}

/// Whether there is anything at `path` (a folder's path may end in a separator).
bool isSomething(QString path)
{
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(QDir::separator())))
        path.chop(1);
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

/// The file a chain of symbolic links ends at (the last name when it dangles).
QString followed(const QString& path)
{
    QString target = path;
    // As many steps as the system itself would take before giving up on a loop.
    for (int step = 0; step < 40; ++step) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

} // namespace Files
