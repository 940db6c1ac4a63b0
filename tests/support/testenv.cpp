// SPDX-License-Identifier: MIT
#include "testenv.h"

#include "settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>

TestEnvironment::TestEnvironment()
{
    // On failure QVERIFY2 returns from the constructor before any variable is touched, so the
    // destructor has nothing to restore.
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    QDir(root()).mkpath(QStringLiteral("config"));
    QDir(root()).mkpath(QStringLiteral("data"));
    const std::pair<const char*, QString> homes[] = {
        {"XDG_CONFIG_HOME", configHome()}, {"XDG_DATA_HOME", dataHome()}, {"XDG_CACHE_HOME", cacheHome()}};
    for (const auto& [name, path] : homes) {
        // qgetenv gives an empty value both for unset and for set-but-empty, so wasSet is kept to
        // tell them apart on restore.
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, QFile::encodeName(path));
    }
}

TestEnvironment::~TestEnvironment()
{
    // Each variable goes back to its old value, and one that was unset is unset again.
    for (const Saved& saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
}

QString TestEnvironment::configHome() const
{
    return root() + QStringLiteral("/config");
}

QString TestEnvironment::dataHome() const
{
    return root() + QStringLiteral("/data");
}

QString TestEnvironment::cacheHome() const
{
    return root() + QStringLiteral("/cache");
}

QString TestEnvironment::winDir() const
{
    // Under the data home, so the link folder made by provision() stays inside the temporary
    // folder.
    return dataHome() + QStringLiteral("/Hopmark");
}

QString TestEnvironment::linkFolder() const
{
    return linkFolderPath(winDir());
}

void TestEnvironment::provision(float left, float top, const QString& browser)
{
    SettingsKey settings = SettingsKey::create(Keys::Settings);
    settings.write(QStringLiteral("PositionX"), left);
    settings.write(QStringLiteral("PositionY"), top);
    settings.write(QStringLiteral("Browser"), browser);
    SettingsKey setup = SettingsKey::create(Keys::WindowsSetup);
    setup.write(QStringLiteral("WinDir"), winDir());
    // QVERIFY returns from provision() on failure, after both keys are already written.
    QVERIFY(QDir().mkpath(linkFolder()));
}

void TestEnvironment::putLinkFile(const QString& name, const QByteArray& bytes) const
{
    // linkFolder() ends in a separator, so the name is appended directly.
    QFile file(linkFolder() + name);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
    file.write(bytes);
}

QByteArray TestEnvironment::linkFileBytes(const QString& name) const
{
    return readAll(linkFolder() + name);
}

QStringList TestEnvironment::links() const
{
    return entries(linkFolder());
}

QStringList TestEnvironment::tree() const
{
    QStringList names;
    // Hidden and system entries are included, so dot files and symbolic links are listed too, and
    // folders appear alongside their contents.
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir top(root());
    // A file at root()/data/Hopmark comes out as "data/Hopmark".
    while (it.hasNext())
        names.append(top.relativeFilePath(it.next()));
    // Sorted because the iterator's order is not fixed.
    names.sort();
    return names;
}

QString TestEnvironment::putFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = root() + QLatin1Char('/') + name;
    QFile file(path);
    // qFatal ends the whole run: QVERIFY cannot be used in a function that returns a value.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

QByteArray TestEnvironment::readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList TestEnvironment::entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QMap<QString, TestEnvironment::Trashed> TestEnvironment::trash() const
{
    // The home trash keeps each file under files/ and its record as name.trashinfo under info/.
    const QString files = dataHome() + QStringLiteral("/Trash/files/");
    const QString info = dataHome() + QStringLiteral("/Trash/info/");
    QMap<QString, Trashed> trashed;
    for (const QString& name : entries(files)) {
        // operator[] makes an entry for every trashed file, even one without a record.
        Trashed& entry = trashed[name];
        const QFileInfo file(files + name);
        // A symbolic link is recorded by its target path rather than by what it points to.
        entry.bytes = file.isSymLink() ? QFile::encodeName(file.symLinkTarget()) : readAll(files + name);
        // A missing record reads as empty and splits into one empty line, so first() below is
        // always valid and the entry is not well formed.
        const QList<QByteArray> lines = readAll(info + name + QStringLiteral(".trashinfo")).split('\n');
        bool hasPath = false;
        bool hasDate = false;
        for (const QByteArray& line : lines) {
            if (line.startsWith("Path=")) {
                // mid(5) drops "Path=", then the percent escapes are undone: "Path=/tmp/a%20b"
                // gives "/tmp/a b".
                entry.path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
                hasPath = true;
            } else if (line.startsWith("DeletionDate=")) {
                entry.deletionDate = QString::fromLatin1(line.mid(13));
                hasDate = true;
            }
        }
        // The header must be the very first line, byte for byte.
        entry.wellFormed = lines.first() == "[Trash Info]" && hasPath && hasDate;
    }
    return trashed;
}

bool TestEnvironment::restoreFromTrash(const QString& name) const
{
    const QString file = dataHome() + QStringLiteral("/Trash/files/") + name;
    const QString record = dataHome() + QStringLiteral("/Trash/info/") + name + QStringLiteral(".trashinfo");
    // A name not in the trash yields a default entry, which is not well formed, so the call
    // returns false.
    const Trashed entry = trash().value(name);
    const QFileInfo place(entry.path);
    // exists() follows links and is false for a dangling one, so isSymLink() is checked as well to
    // avoid replacing such a link.
    if (!entry.wellFormed || place.exists() || place.isSymLink())
        return false;
    // rename(2) moves the entry itself, symbolic links included, and fails rather than copying
    // across file systems.
    if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(entry.path).constData()) != 0)
        return false;
    // The record is removed only after the file has moved; if that removal fails the result is
    // false although the file is already back.
    return QFile::remove(record);
}

namespace Stored {

WindowPosition windowPosition()
{
    return readWindowPosition(SettingsKey::open(Keys::Settings));
}

void setWindowPosition(WindowPosition position)
{
    SettingsKey key = SettingsKey::open(Keys::Settings);
    writeWindowPosition(key, position);
}

QString browser()
{
    return readBrowser(SettingsKey::open(Keys::Settings));
}

void setBrowser(const QString& program)
{
    SettingsKey key = SettingsKey::open(Keys::Settings);
    writeBrowser(key, program);
}

} // namespace Stored
