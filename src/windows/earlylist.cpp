// SPDX-License-Identifier: MIT
#include "earlylist.h"

#include "files.h"
#include "links.h"
#include "settings.h"
#include "startupstamps.h"
#include "threadpriority.h"

#include <QFile>
#include <QThread>

#include <utility>

namespace {

struct stat folderState(const QString& folder)
{
    struct stat state {};
    if (::stat(QFile::encodeName(folder).constData(), &state) != 0)
        state = {};
    return state;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

EarlyList::EarlyList()
{
    // Qt takes the first thread that asks for its own data as the main thread: this one asks
    // before the reader can.
    QThread::currentThread();
    m_thread = std::thread(&EarlyList::read, this);
}

EarlyList::~EarlyList()
{
    if (m_thread.joinable())
        m_thread.join();
}

void EarlyList::read()
{
    ThreadPriority::giveWay();
    QString folder;
    try {
        folder = linkFolderPath();
    } catch (...) {
        // The start-up sequence opens the settings itself and reports what is missing.
        ready();
        return;
    }
    m_before = folderState(folder);
    clock_gettime(CLOCK_REALTIME, &m_readAt);
    m_folder = folder;
    try {
        m_titles = Files::regularFileNames(folder);
        StartupStamps::stamp("read");
        Links::sortTitles(m_titles);
        StartupStamps::stamp("sorted");
        ready();
    } catch (...) {
        m_titles.clear();
        m_failure = std::current_exception();
        ready();
    }
}

void EarlyList::ready()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_ready = true;
    }
    m_readyChanged.notify_all();
}

std::optional<QStringList> EarlyList::take(const QString& folder)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_readyChanged.wait(lock, [this] { return m_ready; });
    }
    if (m_taken || m_folder.isEmpty() || folder != m_folder)
        return std::nullopt;
    m_taken = true;
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::exchange(m_titles, {});
}

bool EarlyList::timeMayHideChange(const timespec& changed, const timespec& now)
{
    // The kernel stamps changes with a clock that moves in ticks of a few milliseconds; ext2,
    // ext3 and ext4 with small inodes keep whole seconds only, and a time of a whole second may
    // be theirs.
    const int64_t tick = changed.tv_nsec == 0 ? 1'100'000'000 : 100'000'000;
    const int64_t since =
        (int64_t(now.tv_sec) - changed.tv_sec) * 1'000'000'000 + (int64_t(now.tv_nsec) - changed.tv_nsec);
    return since < tick;
}

bool EarlyList::changedSinceRead() const
{
    // A change after the read in the same tick of the folder's times as the change before it
    // would leave them as they were: such a folder counts as changed.
    if (timeMayHideChange(m_before.st_mtim, m_readAt))
        return true;
    const struct stat now = folderState(m_folder);
    return now.st_ino != m_before.st_ino || now.st_dev != m_before.st_dev || !sameTime(now.st_mtim, m_before.st_mtim) ||
           !sameTime(now.st_ctim, m_before.st_ctim);
}
