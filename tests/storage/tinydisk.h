// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

/// A file system of 64 KiB (tmpfs) mounted on a temporary folder while it lives, to fill to
/// the last byte: the real "No space left on device". Mounting needs root; where the test
/// may not mount, mounted() is false and the test skips.
class TinyDisk {
public:
    TinyDisk()
    {
        m_mounted = m_dir.isValid() &&
                    ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    /// Fills what is left of the disk with one file, so that the next block written fails.
    void fill() const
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
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
