// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

/// The link folder read and sorted on a thread of its own, from the first lines of main()
/// while the application and the main window are set up: two cores start the program in the
/// time of the longer of the two. The start-up sequence takes the titles when it lists the
/// same folder; every handler still runs on the main thread.
class EarlyList {
public:
    /// Starts reading the link folder that the settings name now.
    EarlyList();
    /// Waits for the thread.
    ~EarlyList();
    EarlyList(const EarlyList&) = delete;
    EarlyList& operator=(const EarlyList&) = delete;

    /// The titles of `folder` in the list's order, once: waits for the read to end, and
    /// throws the read's Error here, on the calling thread, as Links::listLinks() would.
    /// Nothing when the thread read no folder or another one (the settings changed since),
    /// or the titles were taken before.
    std::optional<QStringList> take(const QString& folder);
    /// Whether the folder may have changed since it was read: its entries' time or its
    /// identity is not what it was before the read, or it changed just before the read.
    bool changedSinceRead() const;
    /// Whether a folder whose time says it changed at `changed` may change again by `now`
    /// without its time moving.
    static bool timeMayHideChange(const timespec& changed, const timespec& now);

private:
    void read();
    /// The titles are there (or the failure): take() may have them.
    void ready();
    QString m_folder;
    struct stat m_before {};
    timespec m_readAt{};
    QStringList m_titles;
    std::exception_ptr m_failure;
    bool m_taken = false;
    std::mutex m_lock;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
    // Last: the thread starts once every member it fills is there.
    std::thread m_thread;
};
