// SPDX-License-Identifier: MIT
// Imports any bytes as a book into a private store and link folder. Whatever the book holds,
// the import may only add files directly inside the link folder, and a link it replaces (a
// title the book names twice) may only go to the home trash as a file and its record: nothing
// else in the store may appear, change or go.
#include "books.h"
#include "error.h"
#include "settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

/// Every kind of entry a folder can hold.
const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

/// The store lives for the whole run: XDG_CONFIG_HOME and XDG_DATA_HOME point into it, with
/// both settings keys and the link folder created as first-run setup makes them.
struct Store {
    QTemporaryDir dir;
    QString linkFolder;
    QString book;
    QString trash;
    QStringList setUp; // every entry but the book, as set up

    Store()
    {
        if (!dir.isValid())
            std::abort();
        const QString root = dir.path();
        QDir(root).mkpath(QStringLiteral("config"));
        QDir(root).mkpath(QStringLiteral("data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        const QString winDir = root + QStringLiteral("/data/Hopmark");
        SettingsKey settings = SettingsKey::create(Keys::Settings);
        settings.write(QStringLiteral("PositionX"), 1200.0f);
        settings.write(QStringLiteral("PositionY"), 300.0f);
        settings.write(QStringLiteral("Browser"), QString());
        SettingsKey::create(Keys::WindowsSetup).write(QStringLiteral("WinDir"), winDir);
        linkFolder = linkFolderPath(winDir);
        trash = root + QStringLiteral("/data/Trash");
        if (!QDir().mkpath(linkFolder) || !QDir().mkpath(trash + QStringLiteral("/files")) ||
            !QDir().mkpath(trash + QStringLiteral("/info")))
            std::abort();
        book = root + QStringLiteral("/book.hmb");
        write(QByteArray());
        setUp = entries();
    }

    void write(const QByteArray& bytes) const
    {
        QFile file(book);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }

    /// Every entry below the store's root but the book, with its size, so a file written over
    /// shows as well as a new one.
    QStringList entries() const
    {
        QStringList found;
        QDirIterator it(dir.path(), everything, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.nextFileInfo());
            if (info.filePath() != book)
                found.append(info.filePath() + QLatin1Char(' ') + QString::number(info.size()));
        }
        found.sort();
        return found;
    }

    /// Checks that only plain files were added to the folder, directly inside it, and empties it.
    static void checkAndClear(const QString& path)
    {
        QDir folder(path);
        const QFileInfoList entries = folder.entryInfoList(everything);
        for (const QFileInfo& entry : entries) {
            if (!entry.isFile() || entry.isSymLink()) {
                std::fprintf(stderr, "not a plain file in %s: %s\n", qPrintable(path), qPrintable(entry.fileName()));
                std::abort();
            }
            // By its whole path: QDir takes a name starting with ':' for one of Qt's resources.
            if (!QFile::remove(entry.filePath()))
                std::abort();
        }
    }

    /// Checks what the import wrote (links, and replaced links in the trash, each with its
    /// record), and clears it.
    void checkAndClearWritten() const
    {
        const QStringList files = QDir(trash + QStringLiteral("/files")).entryList(everything);
        const QStringList records = QDir(trash + QStringLiteral("/info")).entryList(everything);
        for (const QString& name : files) {
            if (!records.contains(name + QStringLiteral(".trashinfo"))) {
                std::fprintf(stderr, "a link in the trash without its record: %s\n", qPrintable(name));
                std::abort();
            }
        }
        if (records.size() != files.size()) {
            std::fprintf(stderr, "a record in the trash without its link\n");
            std::abort();
        }
        checkAndClear(linkFolder);
        checkAndClear(trash + QStringLiteral("/files"));
        checkAndClear(trash + QStringLiteral("/info"));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Store store;
    store.write(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        Books::importBook(store.book);
    } catch (const Error&) {
        // A refused page or a book that is too short: reported to the user, nothing to check here.
    }
    // Cleared first: a folder's size on tmpfs counts its entries, and the trash's folders are
    // among the entries compared.
    store.checkAndClearWritten();
    if (const QStringList now = store.entries(); now != store.setUp) {
        std::fprintf(stderr, "the import touched the store outside the link folder:\n  before: %s\n  after:  %s\n",
                     qPrintable(store.setUp.join(QStringLiteral(", "))), qPrintable(now.join(QStringLiteral(", "))));
        std::abort();
    }
    return 0;
}
