// SPDX-License-Identifier: MIT
// The entry watch on Windows: Qt's QFileSystemWatcher.
#include "entrywatcher.h"

#include <QFileSystemWatcher>

// On this platform the watch is only Qt's watcher, whose directoryChanged signal is passed
// straight on.
struct EntryWatcher::Watch {
    QFileSystemWatcher watcher;
};

EntryWatcher::EntryWatcher(QObject* parent) : QObject(parent), m_watch(std::make_unique<Watch>())
{
    connect(&m_watch->watcher, &QFileSystemWatcher::directoryChanged, this, &EntryWatcher::directoryChanged);
}

EntryWatcher::~EntryWatcher() = default;

bool EntryWatcher::addPath(const QString& folder)
{
    // Qt gives false for a folder that does not exist or is already watched.
    return m_watch->watcher.addPath(folder);
}

QStringList EntryWatcher::directories() const
{
    return m_watch->watcher.directories();
}
