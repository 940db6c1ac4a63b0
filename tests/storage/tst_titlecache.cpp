// SPDX-License-Identifier: MIT
// The titles kept between starts, and the folder stamps that say whether they still hold.
#include "files.h"
#include "links.h"
#include "testenv.h"
#include "titlecache.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The cache tests need no link folder except where a folder stamp is taken, so only those
// provision the environment.
class TestTitleCache : public QObject {
    Q_OBJECT

private slots:
    void keptTitlesComeBack();
    void passedOver_data();
    void passedOver();
    void aFailedWriteSaysSo();
    void keptOnlyWhenTheFolderHoldsThem_data();
    void keptOnlyWhenTheFolderHoldsThem();
    void stampFollowsTheEntries();
    void stampOnlyWhereTimesHold();
    void statsAreTold();

private:
    // A fixed key so that a write and a later read match unless a test changes one field; the
    // folder may be overridden.
    static TitleCache::Key key(const QString& folder = QStringLiteral("/home/u/links/"))
    {
        return {folder, "2049 1234 1700000000000000000 1700000000000000000", QStringLiteral("en-US ICU 72.1 order 1")};
    }
};

namespace {

// Six titles with non-ASCII letters, an emoji, digits and a trailing space; reads must give them
// back exactly and in this order.
const QStringList Titles{QStringLiteral("1st"), QStringLiteral("Äpfel & Birnen"), QStringLiteral("page 2"),
                         QStringLiteral("page 10"), QStringLiteral("日本語 🎉"), QStringLiteral("zebra ")};

// Rewrites the file with every occurrence of from replaced; it fails when from is absent, so no
// row can pass through an edit that did nothing.
void replace(const QString& path, const QByteArray& from, const QByteArray& to)
{
    QByteArray bytes = TestEnvironment::readAll(path);
    QVERIFY2(bytes.contains(from), from.constData());
    bytes.replace(from, to);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

void TestTitleCache::keptTitlesComeBack()
{
    TestEnvironment env;
    const QString file = TitleCache::path();
    // The cache file lives under the test's cache home, never in the real user's.
    QVERIFY(file.startsWith(env.cacheHome() + QLatin1Char('/')));
    QVERIFY(TitleCache::write(file, key(), Titles));
    QCOMPARE(TitleCache::read(file, key()), Titles);
    // Written again, replaced whole; no list at all is a list too.
    QVERIFY(TitleCache::write(file, key(), {}));
    QCOMPARE(TitleCache::read(file, key()), QStringList());
    // After two writes the cache folder holds only the titles file, so the writes leave nothing
    // else behind.
    QCOMPARE(TestEnvironment::entries(QFileInfo(file).path()), QStringList{"titles"});
}

void TestTitleCache::passedOver_data()
{
    QTest::addColumn<QString>("change");
    for (const char* change : {"another folder", "another stamp", "another order", "no file", "cut short",
                               "count too high", "count too low", "bytes after", "not a count", "not UTF-8",
                               "a path separator", "a hidden name", "an empty title", "another program's",
                               "a folder", "a pipe", "too large"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// Kept titles are used only for what they were kept for, and only as written: whatever else
// the file holds gives nothing, at once (a pipe never blocks the read).
void TestTitleCache::passedOver()
{
    QFETCH(QString, change);
    TestEnvironment env;
    const QString file = TitleCache::path();
    QVERIFY(TitleCache::write(file, key(), Titles));
    // asked starts equal to the written key; the first three rows change one of its fields, and
    // all others damage or replace the file itself.
    TitleCache::Key asked = key();
    if (change == "another folder")
        asked.folder = QStringLiteral("/home/u/links2/");
    else if (change == "another stamp")
        asked.stamp = "2049 1234 1700000000000000001 1700000000000000000";
    else if (change == "another order")
        asked.order = QStringLiteral("cs ICU 72.1 order 1");
    else if (change == "no file")
        QVERIFY(QFile::remove(file));
    else if (change == "cut short")
        QVERIFY(QFile::resize(file, QFileInfo(file).size() - 3));
    else if (change == "count too high")
        replace(file, QByteArray("\0006\000", 3), QByteArray("\0007\000", 3));
    else if (change == "count too low")
        replace(file, QByteArray("\0006\000", 3), QByteArray("\0005\000", 3));
    else if (change == "bytes after")
        replace(file, QByteArray("zebra \0", 7), QByteArray("zebra \0more", 11));
    else if (change == "not a count")
        replace(file, QByteArray("\0006\000", 3), QByteArray("\000x\000", 3));
    else if (change == "not UTF-8")
        replace(file, "page 10", "page \xff\xfe");
    else if (change == "a path separator")
        replace(file, "page 10", "../etc");
    else if (change == "a hidden name")
        replace(file, "page 10", ".hidden");
    else if (change == "an empty title")
        replace(file, QByteArray("page 10\0", 8), QByteArray("\0\0", 2));
    else if (change == "another program's")
        env.putFile(QStringLiteral("cache/hopmark/titles"), "[General]\nx=1\n");
    else if (change == "a folder")
        QVERIFY(QFile::remove(file) && QDir().mkdir(file));
    else if (change == "a pipe")
        QVERIFY(QFile::remove(file) && ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    else if (change == "too large")
        QVERIFY(QFile::resize(file, 65 * 1024 * 1024));
    // Every row must give nullopt; the count edits rely on the file storing 6 for the six Titles,
    // and "too large" makes the file 65 MiB.
    QCOMPARE(TitleCache::read(file, asked), std::nullopt);
}

void TestTitleCache::aFailedWriteSaysSo()
{
    TestEnvironment env;
    // The cache folder cannot be made: a file has its name.
    QVERIFY(QDir().mkpath(env.cacheHome()));
    // A plain file stands where the cache folder must go, so write fails, and that file must be
    // left as it was.
    env.putFile(QStringLiteral("cache/hopmark"), "x");
    QVERIFY(!TitleCache::write(TitleCache::path(), key(), Titles));
    QCOMPARE(TestEnvironment::readAll(env.cacheHome() + QStringLiteral("/hopmark")), QByteArray("x"));
}

void TestTitleCache::keptOnlyWhenTheFolderHoldsThem_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");
    QTest::newRow("the same") << QString() << true;
    QTest::newRow("one title fewer") << "fewer" << false;
    QTest::newRow("another title") << "another" << false;
    QTest::newRow("changed just now") << "just now" << false;
    QTest::newRow("a symbolic link") << "link" << false;
}

// A list read at any time is kept only when the folder, read again once it has settled, holds
// exactly its titles.
void TestTitleCache::keptOnlyWhenTheFolderHoldsThem()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    // Without a stamp for the folder nothing can be kept, so the test is skipped rather than
    // failed.
    if (!Files::folderStamp(folder))
        QSKIP("the temporary folder's file system keeps no trusted change times");
    for (const QString& title : Titles)
        env.putLinkFile(title, "\"http://x/\"\r\n");
    // titles is what the caller claims the folder holds; the rows make it disagree, and "link"
    // adds a symbolic link zz that is listed yet still not kept.
    QStringList titles = Titles;
    if (change == "fewer")
        titles.removeLast();
    else if (change == "another")
        titles.last() = QStringLiteral("zebra 2");
    else if (change == "link") {
        QVERIFY(QFile::link(folder + Titles.first(), folder + QStringLiteral("zz")));
        titles.append(QStringLiteral("zz"));
    }
    // "just now" skips waiting, so the folder's stamp is not yet settled when it is checked.
    if (change != "just now")
        TestEnvironment::waitUntilSettled(folder);

    const QString file = TitleCache::path();
    const QString order = QStringLiteral("en-US ICU 72.1 order 1");
    // keepChecked reports whether it wrote the list.
    QCOMPARE(TitleCache::keepChecked(file, folder, titles, order), kept);
    // A key built from the folder's current stamp finds the list only when keepChecked kept it.
    const TitleCache::Key now{folder, Files::folderStamp(folder)->identity, order};
    QCOMPARE(TitleCache::read(file, now), kept ? std::optional<QStringList>(titles) : std::nullopt);
}

// Every entry made, removed or renamed gives the folder another stamp; a file written anew in
// place does not, and a change is not settled at once.
void TestTitleCache::stampFollowsTheEntries()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    env.putLinkFile(QStringLiteral("a"), "\"http://a/\"\r\n");
    // Dereferences the stamp without a check; it is only called after the skip below has shown a
    // stamp exists.
    const auto stamp = [&folder] { return Files::folderStamp(folder)->identity; };
    if (!Files::folderStamp(folder))
        QSKIP("the temporary folder's file system keeps no trusted change times");
    QVERIFY(!Files::folderStamp(folder)->settled);
    TestEnvironment::waitUntilSettled(folder);
    QVERIFY(Files::folderStamp(folder)->settled);

    // Truncating and rewriting an existing file makes no entry, so the stamp must stay the same.
    QByteArray before = stamp();
    QFile link(folder + QStringLiteral("a"));
    QVERIFY(link.open(QIODevice::WriteOnly | QIODevice::Truncate));
    link.write("\"http://b/\"\r\n");
    link.close();
    QCOMPARE(stamp(), before);

    // Make, rename and remove each run on a settled folder and must each give a new, unsettled
    // stamp.
    const std::function<void()> changes[] = {
        [&] { env.putLinkFile(QStringLiteral("b"), "\"http://b/\"\r\n"); },
        [&] { QVERIFY(QFile::rename(folder + QStringLiteral("b"), folder + QStringLiteral("c"))); },
        [&] { QVERIFY(QFile::remove(folder + QStringLiteral("c"))); },
    };
    for (const auto& change : changes) {
        TestEnvironment::waitUntilSettled(folder);
        before = stamp();
        change();
        QVERIFY(stamp() != before);
        QVERIFY(!Files::folderStamp(folder)->settled);
    }
}

void TestTitleCache::stampOnlyWhereTimesHold()
{
    TestEnvironment env;
    // Neither a missing folder nor a plain file has a stamp.
    QCOMPARE(Files::folderStamp(env.root() + QStringLiteral("/missing/")), std::nullopt);
    QCOMPARE(Files::folderStamp(env.putFile(QStringLiteral("file"), "x")), std::nullopt);
#ifdef Q_OS_LINUX
    // procfs: no file system that keeps a folder's change times.
    QCOMPARE(Files::folderStamp(QStringLiteral("/proc/self/")), std::nullopt);
#endif
}

// An entry whose type only a stat tells can change without its folder changing.
void TestTitleCache::statsAreTold()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    env.putLinkFile(QStringLiteral("a"), "\"http://a/\"\r\n");
    bool statted = true;
    // A plain file's type is known without a stat, so statted is set to false.
    QCOMPARE(Files::regularFileNames(folder, &statted), QStringList{"a"});
    QVERIFY(!statted);
    // A symbolic link to a counts among the regular names but needed a stat, so statted becomes
    // true; the names are sorted because their order is not fixed.
    QVERIFY(QFile::link(folder + QStringLiteral("a"), folder + QStringLiteral("b")));
    QStringList names = Files::regularFileNames(folder, &statted);
    names.sort();
    QCOMPARE(names, (QStringList{"a", "b"}));
    QVERIFY(statted);
}

QTEST_GUILESS_MAIN(TestTitleCache)
#include "tst_titlecache.moc"
