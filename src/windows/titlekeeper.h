// SPDX-License-Identifier: MIT
#pragma once

#include "titlecache.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <thread>

/// Keeps a large list for the next start after the main window has read it itself (after a
/// change to the folder, or a command): once the folder has been quiet for a while, a thread
/// of its own reads the folder's names once more and keeps the list when they are the same
/// (TitleCache::keepChecked). So a start after a day of changes still finds its list kept.
class TitleKeeper : public QObject {
    Q_OBJECT
public:
    /// Lists of fewer than `keptFrom` titles are not kept.
    explicit TitleKeeper(qsizetype keptFrom = TitleCache::KeptFrom, QObject* parent = nullptr);
    /// Waits for a check under way.
    ~TitleKeeper() override;
    TitleKeeper(const TitleKeeper&) = delete;
    TitleKeeper& operator=(const TitleKeeper&) = delete;

    /// The list now shows `titles`, read from `folder` on the main thread: they are kept once
    /// the folder has been quiet for quietMs (a later list replaces them before that).
    void listed(const QString& folder, const QStringList& titles);

    static constexpr int QuietMs = 1000;

private:
    void check();

    qsizetype m_keptFrom;
    QTimer m_quiet;
    QString m_folder;
    QStringList m_titles;
    std::atomic<bool> m_checking{false};
    std::thread m_thread;
};
