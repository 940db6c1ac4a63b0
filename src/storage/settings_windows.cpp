// SPDX-License-Identifier: MIT
// A settings key on Windows: a key of the registry, through QSettings.
#include "settings.h"

#include "error.h"
#include "settings_common.h"

#include <QSettings>
#include <QStringList>

using SettingsCommon::keyNotFound;
using SettingsCommon::storedForm;
using SettingsCommon::subkeys;

namespace {
// The key's registry path below HKEY_LOCAL_MACHINE\SOFTWARE, with the names joined by backslashes:
// {"Vendor", "App"} gives "HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\App".
QString registryPath(const QStringList& names)
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\") + names.join(QLatin1Char('\\'));
}
} // namespace

// Holds the QSettings opened on the key's registry path in the native format; each SettingsKey
// reaches the registry only through its own Store.
struct SettingsKey::Store {
    explicit Store(const QStringList& names) : settings(registryPath(names), QSettings::NativeFormat) {}
    QSettings settings;
};

SettingsKey::SettingsKey(QString path, std::unique_ptr<Store> store)
    : m_path(std::move(path)), m_store(std::move(store))
{}

SettingsKey::SettingsKey(SettingsKey&&) noexcept = default;
SettingsKey& SettingsKey::operator=(SettingsKey&&) noexcept = default;
SettingsKey::~SettingsKey() = default;

// A registry key has no file, so the answer is always an empty string; the path still goes through
// subkeys() for whatever that call does with it.
QString SettingsKey::fileFor(const QString& path)
{
    subkeys(path);
    return QString();
}

SettingsKey SettingsKey::open(const QString& path)
{
    QStringList names = subkeys(path);
    // The last name is split off so that the parent can be asked about it; it is appended again
    // before the key itself is opened.
    const QString last = names.takeLast();
    // QSettings would create the key on the first write; the parent tells whether it exists.
    QSettings parent(registryPath(names), QSettings::NativeFormat);
    // Registry key names match without regard to case, so the child is looked for the same way.
    if (!parent.childGroups().contains(last, Qt::CaseInsensitive))
        throw keyNotFound(path);
    names.append(last);
    return SettingsKey(path, std::make_unique<Store>(names));
}

SettingsKey SettingsKey::create(const QString& path)
{
    // Nothing is checked here: QSettings makes the key when it is first written.
    return SettingsKey(path, std::make_unique<Store>(subkeys(path)));
}

bool SettingsKey::contains(const QString& name) const
{
    return m_store->settings.contains(name);
}

QVariant SettingsKey::read(const QString& name) const
{
    // Checked first so that a missing value throws ValueNotFound, naming the value and the key,
    // instead of reading as an empty QVariant.
    if (!m_store->settings.contains(name))
        throw Error::standard(Error::ValueNotFound, QStringLiteral("%1 in %2").arg(name, m_path));
    return m_store->settings.value(name);
}

void SettingsKey::write(const QList<std::pair<QString, QVariant>>& values)
{
    for (const auto& [name, data] : values)
        m_store->settings.setValue(name, storedForm(data));
    // The values are only held by QSettings until the sync; its status afterwards tells whether
    // the registry took them.
    m_store->settings.sync();
    if (m_store->settings.status() != QSettings::NoError)
        throw Error::forFile(Error::PathFileAccess, m_path);
}
