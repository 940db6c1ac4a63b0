// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayList>
#include <QString>
#include <QTemporaryDir>

/// A temporary store of its own, made as a user's would be: hopmark-setup creates the keys
/// and the link folder, then the Browser value is pointed at the benchmark's fake browser and
/// the folder is filled with `links` link files.
class Store {
public:
    Store(int links, const QString& setupProgram, const QString& browser);

    int links() const { return m_links; }
    /// Our environment with XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME pointing into the store.
    const QByteArrayList& environment() const { return m_environment; }

private:
    int m_links;
    QTemporaryDir m_dir;
    QByteArrayList m_environment;
};
