// SPDX-License-Identifier: MIT
// The Recycle Bin, through Qt.
#include "trash.h"

#include "error.h"
#include "fileerror.h"

#include <QFile>
#include <QFileInfo>

namespace Trash {

// The absolute path's bytes percent-encoded, with only "/" left as it is.
QByteArray escapedPath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/");
}

// Nothing when Qt cannot move the file; the result holds only the file's path in the Recycle Bin,
// with no record.
std::optional<Trashed> put(const QString& path)
{
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return std::nullopt;
    return Trashed{QFile::encodeName(inTrash), {}};
}

void takeBack(const Trashed& trashed, const QString& path)
{
    QFile file(QFile::decodeName(trashed.file));
    // QFile::rename does not replace an existing file, so the file stays in the bin when something
    // now holds `path`.
    if (!file.rename(path))
        throw fileError(path, file);
}

} // namespace Trash
