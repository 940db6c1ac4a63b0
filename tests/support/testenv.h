// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

/// A private settings store and link folder for one test: XDG_CONFIG_HOME and XDG_DATA_HOME
/// point into a temporary folder for as long as the object lives, so no test touches the
/// real home.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString root() const { return m_dir.path(); }
    QString configHome() const;
    QString dataHome() const;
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

    /// A stand-in browser below root(): a script that writes the arguments it is started
    /// with, one a line, to "<its path>.argv" (whole, then renamed), waits `seconds` (a browser
    /// that keeps running) and ends with `exitStatus` (xdg-open ends with 3 when no browser is
    /// set up). Returns its path.
    QString putBrowser(const QString& name, int exitStatus = 0, int seconds = 0) const;
    /// What the stand-in browser at `browser` was started with, empty until it was.
    static QByteArray startedWith(const QString& browser);

    /// Writes `bytes` to `name` below root(); returns the full path.
    QString putFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray readAll(const QString& path);
    /// Every name in `folder`, hidden ones too, sorted.
    static QStringList entries(const QString& folder);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfig, m_oldData;
    bool m_configWasSet = false, m_dataWasSet = false;
};
