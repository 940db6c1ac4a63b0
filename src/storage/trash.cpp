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
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

/// The file `path` that the trash cannot take, and why.
Error notTrashed(const QString& path, const QString& reason)
{
    return Error(
        Error::NotTrashed,
        QStringLiteral("Cannot move \"%1\" to the trash (%2)").arg(Error::quoted(QFileInfo(path).fileName()), reason));
}

/// The folder `name` in `parent` (shown as `shown`), made (0700, as the trash's folders are)
/// when it is missing, and open. A symbolic link to a folder is followed (a dotfile manager
/// links the trash elsewhere), but only to a folder of this user's: the trash must never put
/// a file where another user could take it. Throws notTrashed() for `path` otherwise.
int openFolder(int parent, const char* name, const QByteArray& shown, const QString& path)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        throw notTrashed(path, QFile::decodeName(shown) + QStringLiteral(": ") + systemReason(errno));
    Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info;
    if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0)
        throw notTrashed(path, QFile::decodeName(shown) + QStringLiteral(": ") + systemReason(errno));
    if (info.st_uid != ::geteuid())
        throw notTrashed(path, QFile::decodeName(shown) + QStringLiteral(" belongs to another user"));
    return folder.release();
}

/// The home trash's folder, made when it is missing, and open; `folder` gets its path.
/// Throws notTrashed() for `path` when there is none that can take it.
int openTrash(const QString& path, QByteArray& folder)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        throw notTrashed(path, QStringLiteral("there is no data folder for it"));
    folder = QFile::encodeName(dataHome) + "/Trash";
    const Descriptor data(::open(QFile::encodeName(dataHome).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (data.get() < 0)
        throw notTrashed(path, dataHome + QStringLiteral(": ") + systemReason(errno));
    return openFolder(data.get(), "Trash", folder, path);
}

/// The home trash's folders, open, for the file `path`; throws notTrashed() when there is
/// none that can take it.
struct HomeTrash {
    explicit HomeTrash(const QString& path)
        : trash(openTrash(path, folder)), files(openFolder(trash.get(), "files", folder + "/files", path)),
          info(openFolder(trash.get(), "info", folder + "/info", path))
    {}

    QByteArray folder; // first: openTrash() names it
    Descriptor trash;
    Descriptor files;
    Descriptor info;
};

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

/// The record's Path value for `path`: the absolute path's bytes escaped as in a URL. Every
/// byte but the letters, digits, "-._~" and the separators is written as %XX.
QByteArray escapedPath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/");
}

QByteArray record(const QString& path)
{
    // Local time without a zone, as the trash specification has it.
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    return "[Trash Info]\nPath=" + escapedPath(path) + "\nDeletionDate=" + date.toLatin1() + '\n';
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

/// Puts `path` into the trash with its record: moved there, or linked there (a second name,
/// which leaves it in place) when `keep` is set.
Trash::Trashed place(const QString& path, bool keep)
{
    const QByteArray source = QFile::encodeName(path);
    struct stat file;
    if (::lstat(source.constData(), &file) != 0)
        throw fileError(path, errno);
    const HomeTrash trash(path);
    struct stat folder;
    // The home trash takes only files of its own file system.
    if (::fstat(trash.files.get(), &folder) != 0 || folder.st_dev != file.st_dev)
        throw notTrashed(path, QStringLiteral("the trash is on another file system"));

    const QByteArray bytes = record(path);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    for (int attempt = 1; attempt <= 200; ++attempt) {
        const QByteArray candidate = trashName(name, attempt);
        const QByteArray recordName = candidate + infoSuffix;
        const int created = createRecord(trash.info.get(), recordName, bytes);
        if (created == EEXIST)
            continue;
        if (created != 0)
            throw notTrashed(path, systemReason(created));
        // The record first, then the file, as the freedesktop.org trash layout orders: a crash
        // in between leaves a record without a file, which file managers pass over. A hard
        // link takes a symbolic link itself (no AT_SYMLINK_FOLLOW), as the rename does.
        const bool done =
            keep ? ::linkat(AT_FDCWD, source.constData(), trash.files.get(), candidate.constData(), 0) == 0
                 : SystemCalls::renameNoReplace(AT_FDCWD, source.constData(), trash.files.get(), candidate.constData());
        if (done)
            return Trash::Trashed{trash.folder + "/files/" + candidate, trash.folder + "/info/" + recordName};
        const int cause = errno;
        ::unlinkat(trash.info.get(), recordName.constData(), 0);
        if (cause == EEXIST)
            continue;
        if (cause == ENOENT)
            throw fileError(path, cause);
        // Another mount of the same file system, a file system without hard links, a file
        // another user owns (protected hard links), a full disk.
        throw notTrashed(path,
                         cause == EXDEV ? QStringLiteral("the trash is on another file system") : systemReason(cause));
    }
    throw notTrashed(path,
                     QDir::toNativeSeparators(QFile::decodeName(trash.folder)) + QStringLiteral(" has no free name"));
}

} // namespace

namespace Trash {

Trashed put(const QString& path)
{
    return place(path, false);
}

Trashed keep(const QString& path)
{
    return place(path, true);
}

void forget(const Trashed& trashed)
{
    ::unlink(trashed.file.constData());
    ::unlink(trashed.info.constData());
}

void takeBack(const Trashed& trashed, const QString& path)
{
    if (!SystemCalls::renameNoReplace(AT_FDCWD, trashed.file.constData(), AT_FDCWD, QFile::encodeName(path).constData()))
        throw fileError(path, errno);
    ::unlink(trashed.info.constData());
}

} // namespace Trash
