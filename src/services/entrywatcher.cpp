// SPDX-License-Identifier: MIT
// The entry watch: inotify, asked only for names that come, go or move.
#include "entrywatcher.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace {

// Names coming, going and moving, and the folder itself going; none of these is an event
// on a file inside the folder, so the kernel marks no names when the watch is added.
constexpr uint32_t EntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t FolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

} // namespace

/// The inotify instance and what it watches.
struct EntryWatcher::Watch {
    /// Reads the events the kernel has queued and tells `owner`'s folders that changed.
    void readEvents(EntryWatcher& owner);

    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    // The folders by their watch descriptors.
    QHash<int, QString> folders;
};

EntryWatcher::EntryWatcher(QObject* parent) : QObject(parent), m_watch(std::make_unique<Watch>())
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return;
    m_watch->fd = fd;
    m_watch->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_watch->notifier, &QSocketNotifier::activated, this, [this] { m_watch->readEvents(*this); });
}

EntryWatcher::~EntryWatcher()
{
    delete m_watch->notifier;
    if (m_watch->fd < 0)
        return;
    // Closing an inotify instance that holds watches waits for the kernel's grace period; a
    // list refresh makes the window, and with it this watcher, afresh, and would wait for
    // nothing. Nothing here reads the descriptor any more.
    std::thread([fd = m_watch->fd] { ::close(fd); }).detach();
}

bool EntryWatcher::addPath(const QString& folder)
{
    if (m_watch->fd < 0)
        return false;
    const int watch = ::inotify_add_watch(m_watch->fd, QFile::encodeName(folder).constData(), EntryEvents);
    if (watch < 0)
        return false;
    m_watch->folders.insert(watch, folder);
    return true;
}

QStringList EntryWatcher::directories() const
{
    return m_watch->folders.values();
}

void EntryWatcher::Watch::readEvents(EntryWatcher& owner)
{
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    QSet<int> changed;
    QSet<int> gone;
    for (;;) {
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            break;
        for (ssize_t at = 0; at < size;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            at += ssize_t(sizeof event + event.len);
            changed.insert(event.wd);
            if (event.mask & FolderGone)
                gone.insert(event.wd);
        }
    }
    // Told once per folder for all that was read, as the folder is read afresh anyway.
    for (const int watch : std::as_const(changed)) {
        const QString folder = folders.value(watch);
        if (folder.isEmpty())
            continue;
        if (gone.contains(watch)) {
            ::inotify_rm_watch(fd, watch);
            folders.remove(watch);
        }
        emit owner.directoryChanged(folder);
    }
}
