// SPDX-License-Identifier: MIT
#include "stores.h"

#include "benchsupport.h"
#include "settings.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

// m_dir is made before the body runs; any failure below throws, so no half-made store is ever
// used.
Store::Store(int links, const QString& setupProgram, const QString& browser) : m_links(links)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    // Kept as NAME=value byte strings, the form the later spawns of the program take as an
    // environment.
    for (const QString& variable : environment.toStringList())
        m_environment << variable.toLocal8Bit();

    QProcess setup;
    setup.setProcessEnvironment(environment);
    setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    setup.start(setupProgram, {});
    // Waits with no time limit; a crash or a nonzero exit code throws.
    if (!setup.waitForFinished(-1) || setup.exitStatus() != QProcess::NormalExit || setup.exitCode() != 0)
        throw std::runtime_error("hopmark-setup failed");

    // This process opens the store's keys itself to set the browser and find the link folder.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME");
    // Set in this process only for the two calls below, so that the settings key and the link
    // folder resolve inside the store, then put back.
    qputenv("XDG_CONFIG_HOME", environment.value(QStringLiteral("XDG_CONFIG_HOME")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", environment.value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
    SettingsKey::open(Keys::Settings).write(QStringLiteral("Browser"), browser);
    const QString folder = linkFolderPath();
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_DATA_HOME", oldData);
    // The folder's path was found while the store's variables were set; writing the files needs
    // only that path.
    if (!makeLinks(folder, links))
        throw std::runtime_error("cannot write the link files");
}
