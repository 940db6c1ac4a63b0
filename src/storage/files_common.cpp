// SPDX-License-Identifier: MIT
#include "files_common.h"

#include "error.h"

#include <QDir>
#include <QFileInfo>

namespace Files {

Error notRegular(const QString& path)
{
    const Error error = Error::forFile(Error::PathFileAccess, QDir::toNativeSeparators(path));
    return Error(error.number(), error.description() + QStringLiteral(" (not a regular file)"));
}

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
