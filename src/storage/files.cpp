// SPDX-License-Identifier: MIT
// The Files operations: the system calls themselves, so that a write is synced and renamed
// into place and a read never opens a pipe or device.
#include "files.h"

#include "error.h"
#include "descriptor.h"
#include "fileerror.h"
#include "systemcalls.h"
#include "trash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>


namespace {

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

/// `bytes` as the one part of a file's contents.
Files::Parts onePart(const QByteArray& bytes)
{
    return [bytes, given = false]() mutable { return std::exchange(given, true) ? QByteArray() : bytes; };
}

/// The temporary file of a write to `path`: hidden, so the list never shows it, short, so
/// that a title as long as the file system allows can still be replaced, and the same for
/// every write of that path, so that the leftover of a killed write is found by the next.
QByteArray temporaryPath(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(16);
    return QFile::encodeName(info.path()) + "/.hopmark-" + hash + ".new";
}

int createTemporary(const QByteArray& temporary)
{
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temporary.constData(), flags, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by a write that never finished: it never was the file, so it can go.
        ::unlink(temporary.constData());
        fd = ::open(temporary.constData(), flags, 0666);
    }
    return fd;
}

enum class Sync { Now, Later };

/// Writes, syncs (unless a batch syncs later) and closes the temporary file; errno tells why
/// when it returns false.
bool fill(Descriptor& file, const Files::Parts& parts, const QByteArray& target, Sync sync = Sync::Now)
{
    struct stat old;
    // The new file keeps the old one's permissions.
    if (::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(file.get(), old.st_mode & 07777);
    for (QByteArray part = parts(); !part.isEmpty(); part = parts())
        if (!writeAll(file.get(), part))
            return false;
    return (sync == Sync::Later || ::fsync(file.get()) == 0) && file.close();
}

/// Writes the new contents of the file `target` to its temporary file, synced unless a batch
/// syncs later, and returns the temporary file's path. Throws, naming `path` and leaving no
/// temporary file, when that fails.
QByteArray writeTemporary(const QString& path, const QString& target, const Files::Parts& parts, Sync sync = Sync::Now)
{
    const QByteArray temporary = temporaryPath(target);
    Descriptor file(createTemporary(temporary));
    if (file.get() < 0)
        throw fileError(path, errno);
    if (!fill(file, parts, QFile::encodeName(target), sync)) {
        const int cause = errno;
        ::unlink(temporary.constData());
        throw fileError(path, cause);
    }
    return temporary;
}

QByteArray folderOf(const QByteArray& path)
{
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).path());
}

void syncFolder(const QByteArray& folder)
{
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is done either way; this only makes it last through a power cut.
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

/// Brings everything written in `folder` to the disk; false with errno set when that fails.
bool syncAll(const QByteArray& folder)
{
    // One sync of the folder's file system instead of one per file.
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && ::syncfs(dir.get()) == 0;
}

bool isValidUtf8(const char* name, size_t length)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(name, qsizetype(length)));
    return !utf8.hasError();
}

QString nameOf(const char* name)
{
    // One pass finds the end and whether every byte is ASCII, the common case, which is
    // widened straight into the string; anything else must be valid UTF-8.
    unsigned char high = 0;
    size_t length = 0;
    for (; name[length] != '\0'; ++length)
        high |= static_cast<unsigned char>(name[length]);
    if (high < 0x80)
        return QString::fromLatin1(name, qsizetype(length));
    if (!isValidUtf8(name, length))
        return QString();
    return QString::fromUtf8(name, qsizetype(length));
}


bool isRegular(DIR* dir, const dirent* entry)
{
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info;
    return ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

namespace Files {

void writeWhole(const QString& path, const QByteArray& bytes, AtLink atLink)
{
    writeWhole(path, onePart(bytes), atLink);
}

void writeWhole(const QString& path, const Parts& parts, AtLink atLink)
{
    const QString target = atLink == AtLink::Follow ? followed(path) : path;
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray temporary = writeTemporary(path, target, parts);
    // rename() replaces a symbolic link at the target itself; it never writes through it.
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int cause = errno;
        ::unlink(temporary.constData());
        throw fileError(path, cause);
    }
    syncFolder(folderOf(targetName));
}

void writeNew(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = writeTemporary(path, path, onePart(bytes));
    if (!SystemCalls::renameNoReplace(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData())) {
        const int cause = errno;
        ::unlink(temporary.constData());
        if (cause == EEXIST)
            throw Error::forFile(Error::FileAlreadyExists, QDir::toNativeSeparators(path));
        throw fileError(path, cause);
    }
    syncFolder(folderOf(target));
}

void renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!SystemCalls::renameNoReplace(AT_FDCWD, source.constData(), AT_FDCWD, target.constData())) {
        const int cause = errno;
        if (cause == EEXIST)
            throw Error::forFile(Error::FileAlreadyExists, QDir::toNativeSeparators(to));
        // The source is what is missing, unless the folder is.
        throw fileError(cause == ENOENT ? from : to, cause);
    }
    syncFolder(folderOf(target));
}

Batch::~Batch()
{
    discard();
}

void Batch::write(const QString& path, const QByteArray& bytes)
{
    // The same path twice: its temporary file is taken, so the first write goes in place first.
    if (m_temporaries.contains(temporaryPath(path)))
        commit();
    QByteArray temporary;
    try {
        temporary = writeTemporary(path, path, onePart(bytes), Sync::Later);
    } catch (const Error&) {
        // What was written before the failure stays written.
        commit();
        throw;
    }
    m_pending.append({path, temporary});
    m_temporaries.insert(temporary);
}

void Batch::commit()
{
    if (m_pending.isEmpty())
        return;
    QSet<QByteArray> folders;
    for (const Pending& pending : std::as_const(m_pending))
        folders.insert(folderOf(pending.temporary));
    for (const QByteArray& folder : std::as_const(folders)) {
        if (!syncAll(folder)) {
            const int cause = errno;
            discard();
            throw fileError(QFile::decodeName(folder), cause);
        }
    }
    // Only now that every new contents is on the disk may a file be replaced by one.
    const QList<Pending> pending = std::exchange(m_pending, {});
    m_temporaries.clear();
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (::rename(pending[i].temporary.constData(), QFile::encodeName(pending[i].path).constData()) != 0) {
            const int cause = errno;
            for (qsizetype rest = i; rest < pending.size(); ++rest)
                ::unlink(pending[rest].temporary.constData());
            throw fileError(pending[i].path, cause);
        }
    }
    for (const QByteArray& folder : std::as_const(folders))
        syncFolder(folder);
}

void Batch::discard()
{
    for (const Pending& pending : std::as_const(m_pending))
        ::unlink(pending.temporary.constData());
    m_pending.clear();
    m_temporaries.clear();
}

void openRegular(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // Checked before the open as well as after it: opening some devices already does something.
    if (::stat(name.constData(), &info) != 0)
        throw fileError(path, errno);
    if (!S_ISREG(info.st_mode))
        throw notRegularFile(path);
    // Non-blocking, so that a pipe put in the file's place meanwhile cannot hold the open.
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        throw fileError(path, errno);
    if (::fstat(fd.get(), &info) != 0)
        throw fileError(path, errno);
    if (!S_ISREG(info.st_mode))
        throw notRegularFile(path);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw fileError(path, file);
    fd.release(); // the QFile closes it now
}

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

bool isTaken(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void remove(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        throw fileError(path, errno);
}

std::optional<Trash::Trashed> replaceIntoTrash(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = writeTemporary(path, path, onePart(bytes));
    // The new contents are on the disk before the old file is touched. The old file gets a
    // second name in the trash and stays in place, so that the rename below replaces it in
    // one step: at every moment `path` names the old file or the new one.
    std::optional<Trash::Trashed> kept;
    try {
        kept = Trash::keep(path);
    } catch (const Error& error) {
        // Gone meanwhile: nothing to keep.
        if (error.number() != Error::FileNotFound) {
            ::unlink(temporary.constData());
            throw;
        }
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int cause = errno;
        ::unlink(temporary.constData());
        // The old file is still in place: the trash does not keep it twice.
        if (kept)
            Trash::forget(*kept);
        throw fileError(path, cause);
    }
    syncFolder(folderOf(target));
    return kept;
}

QStringList regularFileNames(const QString& folder)
{
    QStringList names;
    forEachRegularFileName(folder, [&names](QString&& name) { names.append(std::move(name)); });
    return names;
}

void forEachRegularFileName(const QString& folder, const std::function<void(QString&&)>& take)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        if (errno == ENOTDIR && isTaken(folder))
            throw notFolder(folder);
        if (errno == ENOENT || errno == ENOTDIR)
            throw Error::forFile(Error::PathNotFound, QDir::toNativeSeparators(folder));
        throw fileError(folder, errno);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (entry->d_name[0] == '.' || !isRegular(dir, entry))
            continue;
        QString name = nameOf(entry->d_name);
        if (!name.isEmpty())
            take(std::move(name));
    }
    if (errno != 0)
        throw fileError(folder, errno);
}


} // namespace Files
