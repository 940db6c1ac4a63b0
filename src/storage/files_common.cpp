// SPDX-License-Identifier: MIT
#include "files_common.h"

#include <QDir>
#include <QFileInfo>

namespace Files {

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
