// SPDX-License-Identifier: MIT
// The part of Links that takes changes back: what a change made goes, and what it removed
// comes back, never over a link that was changed since.
#include "links.h"

#include "error.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <optional>

namespace {

using Files::isTaken;

/// The bytes of the link `title`, or nothing when it is gone.
std::optional<QByteArray> bytesNow(const QString& folder, const QString& title)
{
    try {
        return Links::readLinkBytes(folder, title);
    } catch (const Error& error) {
        if (error.number() == Error::FileNotFound && !isTaken(folder + title))
            return std::nullopt;
        throw;
    }
}

Error changedSince(const QString& title)
{
    return Error(Error::FileAlreadyExists, QStringLiteral("\"%1\" was changed since").arg(Error::quoted(title)));
}

/// Throws when taking the change back would change a link it did not make.
void check(const QString& folder, const Links::Change& change)
{
    std::optional<QByteArray> made;
    if (!change.title.isEmpty()) {
        made = bytesNow(folder, change.title);
        if (made && *made != change.bytes)
            throw changedSince(change.title);
    }
    if (!change.oldTitle.isEmpty() && change.oldTitle != change.title && isTaken(folder + change.oldTitle))
        throw Error(Error::FileAlreadyExists,
                    QStringLiteral("there is a link called \"%1\" again").arg(Error::quoted(change.oldTitle)));
}

/// Moves the link the change made to a hidden name beside it and checks it there, so that
/// nothing written meanwhile is taken; nothing when it is gone. Throws when it was changed.
std::optional<QString> moveAside(const QString& folder, const Links::Change& change)
{
    if (change.title.isEmpty() || !isTaken(folder + change.title))
        return std::nullopt;
    const QString aside =
        folder +
        QStringLiteral(".hopmark-undo-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    Files::renameNoReplace(folder + change.title, aside);
    QByteArray bytes;
    try {
        bytes = Links::readLinkBytes(folder, aside.mid(folder.size()));
    } catch (const Error&) {
    }
    if (bytes != change.bytes) {
        Files::renameNoReplace(aside, folder + change.title);
        throw changedSince(change.title);
    }
    return aside;
}

/// Brings the link the change removed back: from the trash, or written anew from its bytes
/// where the trash has it no longer.
void bringBack(const QString& folder, const Links::Change& change)
{
    const QString path = folder + change.oldTitle;
    if (change.trashed && isTaken(QFile::decodeName(change.trashed->file))) {
        Trash::takeBack(*change.trashed, path);
        return;
    }
    if (change.oldBytes.isEmpty())
        throw Error::forFile(Error::FileNotFound, QDir::toNativeSeparators(path) +
                                                      (change.trashed ? QStringLiteral(" (no longer in the trash)")
                                                                      : QStringLiteral(" (deleted for good)")));
    Files::writeNew(path, change.oldBytes);
    // Its record in the trash would offer a file that is gone.
    if (change.trashed)
        Trash::forget(*change.trashed);
}

void takeBackOne(const QString& folder, const Links::Change& change)
{
    if (change.renamed) {
        if (isTaken(folder + change.title))
            Files::renameNoReplace(folder + change.title, folder + change.oldTitle);
        return;
    }
    const std::optional<QString> aside = moveAside(folder, change);
    try {
        if (!change.oldTitle.isEmpty())
            bringBack(folder, change);
    } catch (const Error&) {
        if (aside)
            Files::renameNoReplace(*aside, folder + change.title);
        throw;
    }
    if (aside)
        Files::remove(*aside);
}

} // namespace

namespace Links {

void takeBack(const QString& folder, const QList<Change>& changes)
{
    // Only the last change of a title says what the folder should hold now. An added link
    // has no old title and a deleted one no new title: no title, nothing to pass over.
    QSet<QString> later;
    const auto changedLater = [&later](const QString& title) { return !title.isEmpty() && later.contains(title); };
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        const Change& change = changes.at(i);
        if (!changedLater(change.title) && !changedLater(change.oldTitle))
            check(folder, change);
        later.insert(change.title);
        later.insert(change.oldTitle);
    }
    for (qsizetype i = changes.size() - 1; i >= 0; --i)
        takeBackOne(folder, changes.at(i));
}

} // namespace Links
