// SPDX-License-Identifier: MIT
#pragma once

#include "files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The link folder's titles in the list's order, kept in the user's cache folder from one
/// start to the next: a start that finds the folder as it was then shows them without reading
/// and sorting the folder, which is most of the start of a list of a hundred thousand links.
/// Only ever a copy: it is used where the folder, its stamp and the list's order are all what
/// they were when it was written, and is otherwise passed over and written afresh.
namespace TitleCache {

/// A folder of fewer titles is read and sorted while Qt starts, in less time than Qt takes:
/// nothing is kept for it.
constexpr qsizetype KeptFrom = 20'000;

/// What the kept titles belong to.
struct Key {
    QString folder;
    /// Files::folderStamp's identity of the folder when it was read.
    QByteArray stamp;
    /// Links::orderName() when the titles were sorted.
    QString order;
};

/// "hopmark/titles" in the user's cache folder.
QString path();

/// The titles kept in `file` for `key`; nothing when there are none, they were kept for
/// another key, or the file is not what write() makes (damaged, cut short, another program's).
std::optional<QStringList> read(const QString& file, const Key& key);

/// What read() makes of a file's bytes: the titles kept for `key`, or nothing.
std::optional<QStringList> parse(QByteArrayView bytes, const Key& key);

/// Keeps `titles` for `key` in `file` (made with its folder), replacing the file whole; false
/// when it cannot be written, and the next start reads the folder.
bool write(const QString& file, const Key& key, const QStringList& titles);

/// Keeps `titles` (in the order named `order`), read from `folder` when it had the stamp
/// `before`, when that read holds the folder as it stands: the folder's last change before
/// the read lay far enough back, its stamp is still `before`, and no entry's type came from a
/// stat (`statted`: a symbolic link can come to point elsewhere without the folder changing).
/// False when it does not, or the write fails.
bool keepRead(const QString& file, const QString& folder, const Files::FolderStamp& before, bool statted,
              const QStringList& titles, const QString& order);

/// The same for a list read at any time, such as after a change: the folder's names are read
/// again, and `titles` kept only when they are the very same names.
bool keepChecked(const QString& file, const QString& folder, const QStringList& titles, const QString& order);

} // namespace TitleCache
