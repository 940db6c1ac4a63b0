// SPDX-License-Identifier: MIT
// A settings key on POSIX systems: an INI file below the configuration folder.
#include "settings.h"

#include "error.h"
#include "fileerror.h"
#include "files.h"
#include "inifile.h"
#include "settings_common.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

using SettingsCommon::keyNotFound;
using SettingsCommon::storedForm;
using SettingsCommon::subkeys;

/// The key's file and the values it held when last read or written. The file is read once
/// when the key opens and rewritten whole by each write, never through QSettings: its
/// writer can report success for a write that failed, leaving an empty file.
struct SettingsKey::Store {
    QString file;
    QMap<QString, QVariant> values;
};

namespace {

/// A settings file is a few short lines; anything much bigger is not one of ours.
constexpr qint64 maxSettingsBytes = 1 << 20;

QByteArray readKeyFile(const QString& file)
{
    QFile in;
    Files::openRegular(in, file);
    const QByteArray text = in.read(maxSettingsBytes + 1);
    if (in.error() != QFileDevice::NoError)
        throw fileError(file, in);
    if (text.size() > maxSettingsBytes)
        throw Error(Error::PathFileAccess, QStringLiteral("Not a settings file: ") + Error::quoted(file));
    return text;
}

} // namespace

SettingsKey::SettingsKey(QString path, std::unique_ptr<Store> store)
    : m_path(std::move(path)), m_store(std::move(store))
{}

SettingsKey::SettingsKey(SettingsKey&&) noexcept = default;
SettingsKey& SettingsKey::operator=(SettingsKey&&) noexcept = default;
SettingsKey::~SettingsKey() = default;

QString SettingsKey::fileFor(const QString& path)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           subkeys(path).join(QLatin1Char('/')) + QStringLiteral(".conf");
}

SettingsKey SettingsKey::open(const QString& path)
{
    const QString file = fileFor(path);
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        throw keyNotFound(path, file);
    // A file that is there but no settings file is the user's to look at, not setup's to make.
    if (!info.isFile())
        throw notRegularFile(file);
    auto store = std::make_unique<Store>(Store{file, IniFile::generalValues(readKeyFile(file))});
    return SettingsKey(path, std::move(store));
}

SettingsKey SettingsKey::create(const QString& path)
{
    const QString file = fileFor(path);
    const QFileInfo info(file);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            throw Error::forFile(Error::PathFileAccess, file);
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw fileError(file, created);
    } else if (!info.isFile()) {
        throw notRegularFile(file);
    }
    return open(path);
}

bool SettingsKey::contains(const QString& name) const
{
    return m_store->values.contains(name);
}

QVariant SettingsKey::read(const QString& name) const
{
    const auto found = m_store->values.constFind(name);
    if (found == m_store->values.constEnd())
        throw Error::standard(Error::ValueNotFound, QStringLiteral("%1 in %2").arg(name, m_path));
    return *found;
}

void SettingsKey::write(const QList<std::pair<QString, QVariant>>& values)
{
    IniFile::Values stored;
    for (const auto& [name, data] : values)
        stored.append({name, storedForm(data)});
    // The file as it is now, so that a value another program changed meanwhile stays.
    const QByteArray text = IniFile::withValues(readKeyFile(m_store->file), stored);
    // A settings file may be a symbolic link into a folder of the user's own dot files.
    Files::writeWhole(m_store->file, text, Files::AtLink::Follow);
    m_store->values = IniFile::generalValues(text);
}
