// SPDX-License-Identifier: MIT
#include "fileerror.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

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
        return Error::forFile(folderMissing(path) ? Error::PathNotFound : Error::FileNotFound, name);
    case ENOTDIR:
        return Error::forFile(Error::PathNotFound, name);
    case EACCES:
    case EPERM:
        return Error::forFile(Error::PermissionDenied, name);
    default:
        break;
    }
    const Error error = Error::forFile(Error::PathFileAccess, name);
    if (systemError == 0)
        return error;
    return Error(error.number(), error.description() + QStringLiteral(" (") +
                                     QString::fromLocal8Bit(std::strerror(systemError)) + u')');
}

Error fileError(const QString& path, const QFileDevice& file)
{
    const QFileInfo info(path);
    if (folderMissing(path) || (file.error() == QFileDevice::OpenError && !info.exists() && !info.isSymLink()))
        return fileError(path, ENOENT);
    if (file.error() == QFileDevice::PermissionsError)
        return fileError(path, EACCES);
    const Error error = Error::forFile(Error::PathFileAccess, QDir::toNativeSeparators(path));
    if (file.errorString().isEmpty())
        return error;
    return Error(error.number(), error.description() + QStringLiteral(" (") + file.errorString() + u')');
}
