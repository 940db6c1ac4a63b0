// SPDX-License-Identifier: MIT
#pragma once

#include "entrywatcher.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

/// Tells when the files of a folder may have changed through another program: a link added
/// by a script, a folder synced from another machine. A burst of changes (thousands of
/// files written at once) is told once, when it settles, and at the latest after
/// maxDelay. A folder that is removed and made again is watched again: its parent is
/// watched too, and a check now and then finds it when the parent is gone as well.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    /// How long the folder stays quiet before a change is told, in milliseconds.
    static constexpr int settleDelay = 200;
    /// The longest a change waits while the folder keeps changing, in milliseconds.
    static constexpr int maxDelay = 800;

    FolderWatch(const QString& folder, QObject* parent);

signals:
    void changed();

private:
    void somethingChanged();
    void watchAgain();

    QString m_folder;
    EntryWatcher m_watcher;
    QTimer m_settle;
    QTimer m_recheck;
    QElapsedTimer m_burst;
};
