// SPDX-License-Identifier: MIT
#include "fileerror.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// True when the folder that would hold `path` is missing or is no folder. A relative path is taken
// from the current folder.
bool folderMissing(const QString& path)
{
    return !QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

} // namespace

Error fileError(const QString& path, int systemError)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (systemError) {
    case ENOENT:
        // ENOENT is split: with no parent folder it is "Path not found" (76), else "File not
        // found" (53).
        return Error::forFile(folderMissing(path) ? Error::PathNotFound : Error::FileNotFound, name);
    case ENOTDIR:
        // ENOTDIR means some part of the path is no folder, so it is reported as a missing path.
        return Error::forFile(Error::PathNotFound, name);
    case EACCES:
    case EPERM:
        return Error::forFile(Error::PermissionDenied, name);
    default:
        break;
    }
    // Every other errno becomes 75, with the system's own text in parentheses. An errno of 0 adds
    // none.
    const Error error = Error::forFile(Error::PathFileAccess, name);
    if (systemError == 0)
        return error;
    return Error(error.number(), error.description() + QStringLiteral(" (") +
                                     QString::fromLocal8Bit(std::strerror(systemError)) + u')');
}

Error fileError(const QString& path, const QFileDevice& file)
{
    const QFileInfo info(path);
    // An OpenError on a path where nothing exists counts as ENOENT. A symbolic link to nothing is
    // left out of that and falls through to 75.
    if (folderMissing(path) || (file.error() == QFileDevice::OpenError && !info.exists() && !info.isSymLink()))
        return fileError(path, ENOENT);
    if (file.error() == QFileDevice::PermissionsError)
        return fileError(path, EACCES);
    const Error error = Error::forFile(Error::PathFileAccess, QDir::toNativeSeparators(path));
    if (file.errorString().isEmpty())
        return error;
    return Error(error.number(), error.description() + QStringLiteral(" (") + file.errorString() + u')');
}

namespace {

Error notA(const QString& path, const char* what)
{
    const QString name = Error::quoted(QDir::toNativeSeparators(path));
    // isSymLink() looks at the link itself, while exists() follows it, so both together single out
    // a link whose target is missing.
    if (QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        return Error::standard(
            Error::PathFileAccess,
            QStringLiteral("%1 is a symbolic link to nothing, not a %2").arg(name, QLatin1String(what)));
    return Error::standard(Error::PathFileAccess,
                           QStringLiteral("%1 exists but is not a %2").arg(name, QLatin1String(what)));
}

} // namespace

Error notRegularFile(const QString& path)
{
    return notA(path, "regular file");
}

Error notFolder(const QString& path)
{
    return notA(path, "folder");
}
