// SPDX-License-Identifier: MIT
// The Files operations on Windows, through Qt's own file classes.
#include "files.h"

#include "error.h"
#include "fileerror.h"
#include "files_common.h"
#include "trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <optional>
#include <utility>

#include <windows.h>

namespace Files {

void writeWhole(const QString& path, const QByteArray& bytes, AtLink atLink)
{
    writeWhole(path, onePart(bytes), atLink);
}

void writeWhole(const QString& path, const Parts& parts, AtLink atLink)
{
    const QString target = atLink == AtLink::Follow ? followed(path) : path;
    QSaveFile file(target);
    // Writing in place would leave a partial file behind when the write fails.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failed write shows here and not only inside commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw fileError(path, file);
    for (QByteArray part = parts(); !part.isEmpty(); part = parts()) {
        if (file.write(part) != part.size()) {
            const Error error = fileError(path, file);
            file.cancelWriting();
            throw error;
        }
    }
    if (!file.flush()) {
        const Error error = fileError(path, file);
        file.cancelWriting();
        throw error;
    }
    if (!file.commit())
        throw fileError(path, file);
}

void writeNew(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(QFileInfo(path).path() + QStringLiteral("/.hopmark-XXXXXX.new"));
    if (!file.open())
        throw fileError(path, file);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw fileError(path, file);
    file.close();
    // Once renamed, the temporary file is gone and its removal does nothing.
    renameNoReplace(file.fileName(), path);
}

void renameNoReplace(const QString& from, const QString& to)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    // Without MOVEFILE_REPLACE_EXISTING the move fails, in one step, when the name is taken.
    if (::MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                      reinterpret_cast<const wchar_t*>(target.utf16()), 0))
        return;
    switch (::GetLastError()) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        throw Error::forFile(Error::FileAlreadyExists, target);
    case ERROR_FILE_NOT_FOUND:
        throw Error::forFile(Error::FileNotFound, source);
    case ERROR_PATH_NOT_FOUND:
        throw Error::forFile(Error::PathNotFound, target);
    case ERROR_ACCESS_DENIED:
        throw Error::forFile(Error::PermissionDenied, target);
    default:
        throw Error::forFile(Error::PathFileAccess, target);
    }
}

Batch::~Batch() = default;

void Batch::write(const QString& path, const QByteArray& bytes)
{
    // No cheaper sync to share here: each file is written whole on its own.
    writeWhole(path, bytes, AtLink::Replace);
}

void Batch::commit() {}

void Batch::discard() {}

void openRegular(QFile& file, const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw notRegularFile(path);
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(path, file);
}

void remove(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        throw fileError(path, file);
}

void trash(const QString& path)
{
    if (!QFileInfo(path).exists())
        throw Error::forFile(Error::FileNotFound, QDir::toNativeSeparators(path));
    if (!Trash::put(path))
        remove(path);
}

void replaceIntoTrash(const QString& path, const QByteArray& bytes)
{
    const std::optional<Trash::Trashed> trashed = Trash::put(path);
    try {
        writeWhole(path, bytes, AtLink::Replace);
    } catch (const Error&) {
        if (trashed)
            Trash::takeBack(*trashed, path);
        throw;
    }
}

QStringList regularFileNames(const QString& folder, bool* statted)
{
    QStringList names;
    forEachRegularFileName(folder, [&names](QString&& name) { names.append(std::move(name)); }, statted);
    return names;
}

void forEachRegularFileName(const QString& folder, const std::function<void(QString&&)>& take, bool* statted)
{
    // Qt's iterator stats every entry; nothing here is kept between starts (folderStamp).
    if (statted)
        *statted = true;
    const QFileInfo info(folder);
    if (!info.isDir() && isSomething(folder))
        throw notFolder(folder);
    if (!info.isDir())
        throw Error::forFile(Error::PathNotFound, QDir::toNativeSeparators(folder));
    if (!info.isReadable())
        throw Error::forFile(Error::PermissionDenied, QDir::toNativeSeparators(folder));
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        take(it.fileName());
    }
}

std::optional<FolderStamp> folderStamp(const QString& folder)
{
    Q_UNUSED(folder);
    return std::nullopt;
}

QString nameKey(const QString& name)
{
    // NTFS compares names without regard to case.
    return name.toCaseFolded();
}

} // namespace Files
