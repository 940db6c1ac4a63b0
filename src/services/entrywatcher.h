// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

/// Watches folders for names that come, go or move, and for the folder itself going: what
/// changes the list. Unlike QFileSystemWatcher it does not ask for changes inside the files,
/// for which Linux first marks every name of the folder it has in memory, which with a large
/// folder takes longer than reading it. A folder that goes is no longer watched.
class EntryWatcher : public QObject {
    Q_OBJECT
public:
    explicit EntryWatcher(QObject* parent);
    ~EntryWatcher() override;
    EntryWatcher(const EntryWatcher&) = delete;
    EntryWatcher& operator=(const EntryWatcher&) = delete;

    /// False when the folder cannot be watched (it is missing).
    bool addPath(const QString& folder);
    QStringList directories() const;

signals:
    void directoryChanged(const QString& folder);

private:
    /// The inotify instance and the folders it watches.
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
