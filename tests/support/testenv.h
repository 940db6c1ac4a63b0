// SPDX-License-Identifier: MIT
#pragma once

#include "settings.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// A private settings store and link folder for one test: XDG_CONFIG_HOME, XDG_DATA_HOME and
/// XDG_CACHE_HOME point into a temporary folder for as long as the object lives, so no test
/// touches the real home.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return m_dir.path(); }
    QString configHome() const;
    QString dataHome() const;
    /// Not made until the program keeps something there.
    QString cacheHome() const;
    /// The WinDir that provision() stores.
    QString winDir() const;
    /// The link folder that belongs to winDir(), ending in a separator.
    QString linkFolder() const;

    /// Creates both keys with PositionX, PositionY, Browser and WinDir, and the link folder.
    void provision(float left = 1200, float top = 300, const QString& browser = QString());

    /// Puts a file into the link folder by hand, as another program would.
    void putLinkFile(const QString& name, const QByteArray& bytes) const;
    QByteArray linkFileBytes(const QString& name) const;
    /// The names in the link folder, hidden ones too, sorted.
    QStringList links() const;
    /// Every file and folder below root(), relative to it, sorted.
    QStringList tree() const;

    /// A file in the home trash under dataHome(), with its record read as the trash
    /// specification says: Path unescaped as a URL's path is, DeletionDate as it stands.
    struct Trashed {
        QByteArray bytes;
        QString path;
        QString deletionDate;
        /// The record starts with "[Trash Info]" and has both keys.
        bool wellFormed = false;
    };
    /// The trash's files by their names in it, each with its record.
    QMap<QString, Trashed> trash() const;
    /// Puts the trashed file `name` back where its record says, as a file manager does:
    /// false, with nothing changed, when a file is in its place.
    bool restoreFromTrash(const QString& name) const;

    /// Writes `bytes` to `name` below root(); returns the full path.
    QString putFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray readAll(const QString& path);
    /// Every name in `folder`, hidden ones too, sorted.
    static QStringList entries(const QString& folder);

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QTemporaryDir m_dir;
    QList<Saved> m_saved;
};

/// The values of the settings key as the program reads and writes them, each through the key
/// opened afresh.
namespace Stored {
WindowPosition windowPosition();
void setWindowPosition(WindowPosition position);
QString browser();
void setBrowser(const QString& program);
} // namespace Stored
