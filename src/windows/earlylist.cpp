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

bool EarlyList::changedSinceRead() const
{
    // A folder's times move in the kernel's coarse ticks: a change in the same tick as the
    // read would leave them as they were, so a folder changed just before counts as changed.
    const int64_t sinceChange = (int64_t(m_readAt.tv_sec) - m_before.st_mtim.tv_sec) * 1'000'000'000 +
                                (m_readAt.tv_nsec - m_before.st_mtim.tv_nsec);
    if (sinceChange < 100'000'000)
        return true;
    const struct stat now = folderState(m_folder);
    return now.st_ino != m_before.st_ino || now.st_dev != m_before.st_dev || !sameTime(now.st_mtim, m_before.st_mtim) ||
           !sameTime(now.st_ctim, m_before.st_ctim);
}
