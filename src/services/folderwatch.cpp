// SPDX-License-Identifier: MIT
#include "folderwatch.h"

#include <QDir>
#include <QFileInfo>

FolderWatch::FolderWatch(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(QDir::cleanPath(folder)), m_watcher(this), m_settle(this), m_recheck(this)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleDelay);
    // Without the folder and its parent nothing would tell when the folder is back.
    m_recheck.setInterval(2000);
    connect(&m_settle, &QTimer::timeout, this, &FolderWatch::changed);
    connect(&m_watcher, &EntryWatcher::directoryChanged, this, &FolderWatch::somethingChanged);
    connect(&m_recheck, &QTimer::timeout, this, &FolderWatch::watchAgain);
    watchAgain();
}

void FolderWatch::somethingChanged()
{
    watchAgain();
    if (!m_settle.isActive())
        m_burst.start();
    // Each change restarts the wait, so that a burst is told once; a folder that never
    // stays quiet is still told about every maxDelay.
    if (m_burst.elapsed() < maxDelay - settleDelay)
        m_settle.start();
}

void FolderWatch::watchAgain()
{
    const QStringList watched = m_watcher.directories();
    const QString parentFolder = QFileInfo(m_folder).path();
    const bool hadFolder = watched.contains(m_folder);
    for (const QString& path : {m_folder, parentFolder}) {
        if (!watched.contains(path) && QFileInfo(path).isDir())
            m_watcher.addPath(path);
    }
    const bool hasFolder = m_watcher.directories().contains(m_folder);
    // Back again: what it holds now was never told.
    if (hasFolder && !hadFolder && m_recheck.isActive())
        m_settle.start();
    if (hasFolder && m_watcher.directories().contains(parentFolder))
        m_recheck.stop();
    else
        m_recheck.start();
}
