// SPDX-License-Identifier: MIT
// The freedesktop.org home trash, written by hand: Qt's QFile::moveToTrash writes the record's
// Path unescaped, so a file manager restores a title holding "%41" under another name.
#include "trash.h"

#include "descriptor.h"
#include "error.h"
#include "fileerror.h"
#include "systemcalls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// The folder `name` in `parent`, made (0700, as the trash's folders are) when it is missing:
/// a real folder, never a symbolic link. -1 when there is none to use.
int openFolder(int parent, const char* name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

/// The longest start of `name` that fits `bytes`, cut between two UTF-8 characters.
QByteArray cut(const QByteArray& name, qsizetype bytes)
{
    if (name.size() <= bytes)
        return name;
    qsizetype at = bytes;
    while (at > 0 && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80)
        --at;
    return name.left(at);
}

const QByteArray infoSuffix = ".trashinfo";
// The file systems' limit on a name, which the record's name, suffix and all, must keep to.
constexpr qsizetype maxNameBytes = 255;

/// The name of the `attempt`th try: the file's own name, then with ".2", ".3"... and at last
/// with a random number, each short enough for its record's name.
QByteArray trashName(const QByteArray& name, int attempt)
{
    QByteArray suffix;
    if (attempt > 100)
        suffix = '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    else if (attempt > 1)
        suffix = '.' + QByteArray::number(attempt);
    return cut(name, maxNameBytes - infoSuffix.size() - suffix.size()) + suffix;
}

QByteArray record(const QString& path)
{
    // Local time without a zone, as the trash specification has it.
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return "[Trash Info]\nPath=" + Trash::escapedPath(path) + "\nDeletionDate=" + date.toLatin1() + '\n';
}

/// Creates the record `name` in `info`, never over another one. 0, EEXIST when the name is
/// taken, or the errno of the failure; nothing is left behind then.
int createRecord(int info, const QByteArray& name, const QByteArray& bytes)
{
    const int fd = ::openat(info, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // Synced before the file moves: a file in the trash without its record is lost to the user.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int cause = errno;
    if (::close(fd) != 0 || !written) {
        ::unlinkat(info, name.constData(), 0);
        return written ? EIO : cause;
    }
    return 0;
}

} // namespace

namespace Trash {

QByteArray escapedPath(const QString& path)
{
    // Every byte but the letters, digits, "-._~" and the separators is written as %XX.
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/");
}

std::optional<Trashed> put(const QString& path)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        return std::nullopt;
    const QByteArray trashFolder = QFile::encodeName(dataHome) + "/Trash";
    const Descriptor data(::open(QFile::encodeName(dataHome).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const Descriptor trash(data.get() < 0 ? -1 : openFolder(data.get(), "Trash"));
    const Descriptor files(trash.get() < 0 ? -1 : openFolder(trash.get(), "files"));
    const Descriptor info(files.get() < 0 ? -1 : openFolder(trash.get(), "info"));
    if (info.get() < 0)
        return std::nullopt;

    const QByteArray source = QFile::encodeName(path);
    struct stat file;
    struct stat folder;
    if (::lstat(source.constData(), &file) != 0)
        throw fileError(path, errno);
    // The home trash takes only files of its own file system.
    if (::fstat(files.get(), &folder) != 0 || folder.st_dev != file.st_dev)
        return std::nullopt;

    const QByteArray bytes = record(path);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    for (int attempt = 1; attempt <= 200; ++attempt) {
        const QByteArray candidate = trashName(name, attempt);
        const QByteArray recordName = candidate + infoSuffix;
        const int created = createRecord(info.get(), recordName, bytes);
        if (created == EEXIST)
            continue;
        if (created != 0)
            throw fileError(QFile::decodeName(trashFolder + "/info/" + recordName), created);
        // The record first, then the file, as the freedesktop.org trash layout orders: a crash
        // in between leaves a record without a file, which file managers pass over.
        if (SystemCalls::renameNoReplace(AT_FDCWD, source.constData(), files.get(), candidate.constData()))
            return Trashed{trashFolder + "/files/" + candidate, trashFolder + "/info/" + recordName};
        const int cause = errno;
        ::unlinkat(info.get(), recordName.constData(), 0);
        if (cause == EEXIST)
            continue;
        // Another mount of the same file system.
        if (cause == EXDEV)
            return std::nullopt;
        throw fileError(path, cause);
    }
    throw Error::forFile(Error::PathFileAccess,
                         QDir::toNativeSeparators(QFile::decodeName(trashFolder)) + QStringLiteral(" (no free name)"));
}

void takeBack(const Trashed& trashed, const QString& path)
{
    if (!SystemCalls::renameNoReplace(AT_FDCWD, trashed.file.constData(), AT_FDCWD, QFile::encodeName(path).constData()))
        throw fileError(path, errno);
    ::unlink(trashed.info.constData());
}

} // namespace Trash
