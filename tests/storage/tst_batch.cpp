// SPDX-License-Identifier: MIT
// Files::Batch: many whole-file writes with one sync.
#include "error.h"
#include "errorof.h"
#include "files.h"
#include "testenv.h"
#include "tinydisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// Checks Files::Batch: writes wait in hidden files until commit moves them into place, uncommitted
// ones are removed when the batch is destroyed, and a write that fails on a full disk leaves
// nothing half-written behind.
class TestBatch : public QObject {
    Q_OBJECT

private slots:
    void inPlaceOnlyAfterCommit();
    void uncommittedAreRemoved();
    void samePathTwice();
    void symbolicLinkIsReplaced();
    void fullDisk();
};

namespace {

// Dot-prefixed file names in `folder`, joined by commas; an empty string means no pending file is
// left.
QString hiddenNames(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::Hidden | QDir::Files)
        .filter(QRegularExpression(QStringLiteral("^\\.")))
        .join(u',');
}

} // namespace

void TestBatch::inPlaceOnlyAfterCommit()
{
    TestEnvironment env;
    const QString folder = env.root() + QStringLiteral("/links/");
    QVERIFY(QDir().mkpath(folder));
    env.putFile(QStringLiteral("links/Old"), "old");
    Files::Batch batch;
    batch.write(folder + QStringLiteral("A"), "a");
    batch.write(folder + QStringLiteral("B"), "bb");
    batch.write(folder + QStringLiteral("Old"), "new");
    // Each waits in a hidden file of its own; before the commit nothing a reader sees has changed.
    QCOMPARE(hiddenNames(folder).split(u',').size(), 3);
    // Only "Old" is visible under a plain name: A and B do not exist yet.
    QCOMPARE(TestEnvironment::entries(folder).filter(QRegularExpression(QStringLiteral("^[^.]"))), QStringList{"Old"});
    QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("Old")), QByteArray("old"));
    batch.commit();
    // Commit consumed every pending file, and the three targets now hold the new bytes, "Old"
    // replaced rather than appended to.
    QCOMPARE(hiddenNames(folder), QString());
    QCOMPARE(TestEnvironment::entries(folder), (QStringList{"A", "B", "Old"}));
    QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("A")), QByteArray("a"));
    QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("B")), QByteArray("bb"));
    QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("Old")), QByteArray("new"));
}

void TestBatch::uncommittedAreRemoved()
{
    TestEnvironment env;
    const QString folder = env.root() + QStringLiteral("/");
    {
        Files::Batch batch;
        batch.write(folder + QStringLiteral("A"), "a");
        QCOMPARE(hiddenNames(env.root()).isEmpty(), false);
    }
    // Leaving the scope destroys the uncommitted batch; the root then holds only its "config" and
    // "data" entries, so A's pending file was removed and A never appeared.
    QCOMPARE(TestEnvironment::entries(env.root()), (QStringList{"config", "data"}));
}

void TestBatch::samePathTwice()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/A");
    Files::Batch batch;
    // Two writes to one path: the later bytes win, and the hidden check below shows the earlier
    // pending file did not stay behind.
    batch.write(path, "first");
    batch.write(path, "second");
    batch.commit();
    QCOMPARE(TestEnvironment::readAll(path), QByteArray("second"));
    QCOMPARE(hiddenNames(env.root()), QString());
}

void TestBatch::symbolicLinkIsReplaced()
{
    TestEnvironment env;
    const QString target = env.putFile(QStringLiteral("target"), "kept");
    const QString path = env.root() + QStringLiteral("/Link");
    // The link points at `target`; commit must replace the link itself with a regular file,
    // leaving the target's "kept" untouched.
    QVERIFY(QFile::link(target, path));
    Files::Batch batch;
    batch.write(path, "new");
    batch.commit();
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(TestEnvironment::readAll(path), QByteArray("new"));
    QCOMPARE(TestEnvironment::readAll(target), QByteArray("kept"));
}

void TestBatch::fullDisk()
{
    const TinyDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QString folder = disk.path() + QStringLiteral("/");
    // 4096-byte files on the 64 KiB disk: the loop ends only when a write throws, so `written`
    // then counts the files that succeeded and "File <written>" is the one that failed.
    const QByteArray block(4096, 'x');
    Files::Batch batch;
    QString description;
    int written = 0;
    const qint32 number = errorOf(
        [&] {
            for (;; ++written)
                batch.write(folder + QStringLiteral("File %1").arg(written), block);
        },
        &description);
    // The error is PathFileAccess, and its description names the failing file in native separators
    // along with the system's out-of-space text.
    QCOMPARE(number, qint32(Error::PathFileAccess));
    const QString failed = folder + QStringLiteral("File %1").arg(written);
    QVERIFY2(description.contains(QDir::toNativeSeparators(failed)), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("No space left on device")), qPrintable(description));
    // The files before the failing one are in place and whole; no temporary file is left.
    QVERIFY(written > 0);
    QCOMPARE(hiddenNames(folder), QString());
    // The file count equals `written`, so neither the failed file nor any hidden pending file is
    // present.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), written);
    for (int i = 0; i < written; ++i)
        QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("File %1").arg(i)), block);
    QVERIFY(!QFile::exists(failed));
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
