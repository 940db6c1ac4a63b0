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
    : m_oldConfig(qgetenv("XDG_CONFIG_HOME")), m_oldData(qgetenv("XDG_DATA_HOME")),
      m_configWasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_dataWasSet(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    QDir(root()).mkpath(QStringLiteral("config"));
    QDir(root()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
}

namespace {

void restore(const char* name, const QByteArray& value, bool wasSet)
{
    if (wasSet)
        qputenv(name, value);
    else
        qunsetenv(name);
}

} // namespace

TestEnvironment::~TestEnvironment()
{
    restore("XDG_CONFIG_HOME", m_oldConfig, m_configWasSet);
    restore("XDG_DATA_HOME", m_oldData, m_dataWasSet);
}

QString TestEnvironment::configHome() const
{
    return root() + QStringLiteral("/config");
}

QString TestEnvironment::dataHome() const
{
    return root() + QStringLiteral("/data");
}

QString TestEnvironment::winDir() const
{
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
    QVERIFY(QDir().mkpath(linkFolder()));
}

void TestEnvironment::putLinkFile(const QString& name, const QByteArray& bytes) const
{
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
    QDirIterator it(root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir top(root());
    while (it.hasNext())
        names.append(top.relativeFilePath(it.next()));
    names.sort();
    return names;
}

QString TestEnvironment::putFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = root() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

QByteArray TestEnvironment::readAll(const QString& path)
{
    QFile file(path);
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
    const QString files = dataHome() + QStringLiteral("/Trash/files/");
    const QString info = dataHome() + QStringLiteral("/Trash/info/");
    QMap<QString, Trashed> trashed;
    for (const QString& name : entries(files)) {
        Trashed& entry = trashed[name];
        const QFileInfo file(files + name);
        entry.bytes = file.isSymLink() ? QFile::encodeName(file.symLinkTarget()) : readAll(files + name);
        const QList<QByteArray> lines = readAll(info + name + QStringLiteral(".trashinfo")).split('\n');
        bool hasPath = false;
        bool hasDate = false;
        for (const QByteArray& line : lines) {
            if (line.startsWith("Path=")) {
                entry.path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
                hasPath = true;
            } else if (line.startsWith("DeletionDate=")) {
                entry.deletionDate = QString::fromLatin1(line.mid(13));
                hasDate = true;
            }
        }
        entry.wellFormed = lines.first() == "[Trash Info]" && hasPath && hasDate;
    }
    return trashed;
}

bool TestEnvironment::restoreFromTrash(const QString& name) const
{
    const QString file = dataHome() + QStringLiteral("/Trash/files/") + name;
    const QString record = dataHome() + QStringLiteral("/Trash/info/") + name + QStringLiteral(".trashinfo");
    const Trashed entry = trash().value(name);
    const QFileInfo place(entry.path);
    if (!entry.wellFormed || place.exists() || place.isSymLink())
        return false;
    if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(entry.path).constData()) != 0)
        return false;
    return QFile::remove(record);
}

QString TestEnvironment::putBrowser(const QString& name, int exitStatus, int seconds) const
{
    QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.argv.tmp\"\nmv \"$0.argv.tmp\" \"$0.argv\"\n";
    if (seconds > 0)
        script += "sleep " + QByteArray::number(seconds) + '\n';
    script += "exit " + QByteArray::number(exitStatus) + '\n';
    const QString path = putFile(name, script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QByteArray TestEnvironment::startedWith(const QString& browser)
{
    return readAll(browser + QStringLiteral(".argv"));
}
