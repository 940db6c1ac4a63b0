// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

/// A tiny file system (tmpfs) on a temporary folder while it lives, to fill to the last
/// byte: the real "No space left on device". Root mounts it in place. Anyone else gets it from
/// a child process in a user and mount namespace of its own, where the user may mount a tmpfs;
/// the test reaches it through the child's root in /proc, as long as the child lives. Where
/// neither is allowed, mounted() is false and whyNot() says why.
class TinyDisk {
public:
    TinyDisk()
    {
        if (!m_dir.isValid()) {
            m_whyNot = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray folder = QFile::encodeName(m_dir.path());
        if (::geteuid() == 0 && ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") == 0) {
            m_mountedHere = true;
            m_path = m_dir.path();
            return;
        }
        mountInChild(folder);
    }
    ~TinyDisk()
    {
        if (m_mountedHere)
            ::umount(QFile::encodeName(m_dir.path()).constData());
        if (m_child > 0) {
            // The child ends when the pipe closes, and its namespace with the tmpfs goes with it.
            ::close(m_holdOpen);
            ::waitpid(m_child, nullptr, 0);
        }
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return !m_path.isEmpty(); }
    /// Why no tmpfs could be mounted, for the test's skip message.
    QString whyNot() const { return m_whyNot; }
    /// The folder the tmpfs is mounted on, as this process reaches it.
    QString path() const { return m_path; }

    /// Fills what is left of the disk with one file, so that the next block written fails;
    /// then gives `left` bytes of it back (tmpfs hands out whole pages: a new file gets one only
    /// when a whole page is free).
    void fill(qint64 left = 0) const
    {
        QFile filler(path() + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The last partial block too: tmpfs hands out whole pages, but be sure.
        while (filler.write("f", 1) == 1) {
        }
        if (left > 0)
            filler.resize(std::max<qint64>(0, filler.size() - left));
    }

private:
    static bool writeFile(const char* path, const QByteArray& text)
    {
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
        if (fd >= 0)
            ::close(fd);
        return written;
    }

    /// In the child: its own user namespace, where this user is root, and its own mount
    /// namespace, where root may mount a tmpfs. Returns 0 or the errno of the step that failed.
    static int enterOwnNamespaces(const QByteArray& folder, const QByteArray& uidMap, const QByteArray& gidMap)
    {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return errno;
        if (!writeFile("/proc/self/setgroups", "deny") || !writeFile("/proc/self/uid_map", uidMap) ||
            !writeFile("/proc/self/gid_map", gidMap))
            return errno ? errno : EPERM;
        if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
            return errno;
        return 0;
    }

    void mountInChild(const QByteArray& folder)
    {
        // Everything the child needs is made before the fork: it only makes system calls.
        const QByteArray uidMap = "0 " + QByteArray::number(::geteuid()) + " 1";
        const QByteArray gidMap = "0 " + QByteArray::number(::getegid()) + " 1";
        int report[2];
        int hold[2];
        if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
            m_whyNot = QStringLiteral("no pipe");
            return;
        }
        m_child = ::fork();
        if (m_child < 0) {
            m_whyNot = QStringLiteral("no child process");
            for (const int fd : {report[0], report[1], hold[0], hold[1]})
                ::close(fd);
            return;
        }
        if (m_child == 0) {
            ::close(report[0]);
            ::close(hold[1]);
            const int failure = enterOwnNamespaces(folder, uidMap, gidMap);
            (void)!::write(report[1], &failure, sizeof failure);
            ::close(report[1]);
            // Keeps the namespace until the parent closes its end of the pipe.
            char none;
            while (failure == 0 && ::read(hold[0], &none, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(hold[0]);
        m_holdOpen = hold[1];
        int failure = -1;
        const bool told = ::read(report[0], &failure, sizeof failure) == sizeof failure;
        ::close(report[0]);
        if (told && failure == 0) {
            m_path = QStringLiteral("/proc/%1/root").arg(m_child) + m_dir.path();
            return;
        }
        m_whyNot = QStringLiteral("no tmpfs can be mounted here: not root, and no user and mount namespace of our "
                                  "own (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(told ? failure : errno)));
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_whyNot;
    bool m_mountedHere = false;
    pid_t m_child = -1;
    int m_holdOpen = -1;
};
