// SPDX-License-Identifier: MIT
#include "asciiorder.h"
#include "collation.h"
#include "error.h"
#include "errorof.h"
#include "killat.h"
#include "links.h"
#include "noaccess.h"
#include "records.h"
#include "testenv.h"
#include "tinydisk.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Each test builds its own TestEnvironment and, where it needs the folders, calls provision(). It
// works on links through the Links functions and checks the bytes on disk, the link folder's
// entries and the trash records that the environment reads back.
class TestLinks : public QObject {
    Q_OBJECT

private slots:
    void writeLinkReplaces();
    void writeLinkOverALink_data();
    void writeLinkOverALink();
    void aTrashThatCannotTakeTheLink_data();
    void aTrashThatCannotTakeTheLink();
    void replaceFailsWhole();
    void aLinkedTrashIsFollowed_data();
    void aLinkedTrashIsFollowed();
    void aReplaceKilledAtAnyStepLeavesATitle_data();
    void aReplaceKilledAtAnyStepLeavesATitle();
    void trashRecordDecodesToThePath_data();
    void trashRecordDecodesToThePath();
    void trashNamesNeverCollide();
    void urlRoundTrip_data();
    void urlRoundTrip();
    void handMadeFiles_data();
    void handMadeFiles();
    void emptyLinkFile();
    void missingLink();
    void deleteLink_data();
    void deleteLink();
    void refusedTitles_data();
    void refusedTitles();
    void acceptedTitles_data();
    void acceptedTitles();
    void namesOutsideTheFolder_data();
    void namesOutsideTheFolder();
    void listLinks();
    void sortTitles_data();
    void sortTitles();
    void languageOrder_data();
    void languageOrder();
    void languageOrderIsQCollators_data();
    void languageOrderIsQCollators();
    void asciiOrderIsICUs();
    void asciiOrderRefuses_data();
    void asciiOrderRefuses();
    void collationFromEnvironment_data();
    void collationFromEnvironment();
    void listMissingFolder();
    void specialFilesAreNotRead_data();
    void specialFilesAreNotRead();
    void symbolicLinkIsReplaced_data();
    void symbolicLinkIsReplaced();
    void longTitles_data();
    void longTitles();
    void urlTooLongAsStored_data();
    void urlTooLongAsStored();
    void killedWriteLeavesNoLink();
    void unreadableFolder();
};

// The first URL is longer than the second, so any bytes left over from the old file would show in
// the compared bytes.
void TestLinks::writeLinkReplaces()
{
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://a/a-much-longer-url"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://a/b"));
    // A link file holds the URL in double quotes, ended by CRLF.
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://a/b\"\r\n"));
    QCOMPARE(env.links(), QStringList{"Home"});
    // The old link waits in the trash, to be put back where it was.
    const auto trash = env.trash();
    // A replace moves the old file to the trash rather than overwriting it. Its trash record names
    // the link's original full path.
    QCOMPARE(trash.keys(), QStringList{"Home"});
    QCOMPARE(trash.first().bytes, QByteArray("\"http://a/a-much-longer-url\"\r\n"));
    QCOMPARE(trash.first().path, env.linkFolder() + QStringLiteral("Home"));
}

// Each row starts from a link file Home holding "before", writes url over it and checks the
// result. With "refuse" set the write uses Existing::Refuse, otherwise Existing::Trash. "message"
// is empty when the write succeeds.
void TestLinks::writeLinkOverALink_data()
{
    QTest::addColumn<QByteArray>("before"); // the link file Home
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("message"); // empty when it is written; <links> for the link folder
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("oldInTrash");

    const QByteArray old = "\"http://old/\"\r\n";
    const QByteArray fresh = "\"http://new/\"\r\n";
    QTest::newRow("another URL") << old << "http://new/" << false << "" << fresh << true;
    // Writing the URL a link already holds changes nothing: the bytes stay the same and nothing
    // goes to the trash.
    QTest::newRow("the same URL") << old << "http://old/" << false << "" << old << false;
    // A hand-made unquoted file with blanks still counts as the same URL, so its bytes are kept
    // exactly.
    QTest::newRow("the same URL, by hand")
        << QByteArray(" http://old/ ") << "http://old/" << false << "" << QByteArray(" http://old/ ") << false;
    // The same URL is matched after encoding: the given "\"b\"" equals the stored %22b%22, so
    // nothing is rewritten.
    QTest::newRow("the same URL as stored") << QByteArray("\"http://a/%22b%22\"\r\n") << "http://a/\"b\"" << false << ""
                                            << QByteArray("\"http://a/%22b%22\"\r\n") << false;
    // An empty old file cannot be read, so it is not the same URL. It is replaced, and its bytes
    // go to the trash.
    QTest::newRow("an unreadable old one") << QByteArray("") << "http://new/" << false << "" << fresh << true;
    QTest::newRow("refused: another URL")
        << old << "http://new/" << true << "File already exists: \"Home\" is a link already, to http://old/" << old
        << false;
    // The old URL holds ESC and BEL, and the refusal message shows them escaped as \x1b and \x07.
    QTest::newRow("refused: shown escaped")
        << QByteArray("\"http://old/\x1b]0;x\x07\"\r\n") << "http://new/" << true
        << "File already exists: \"Home\" is a link already, to http://old/\\x1b]0;x\\x07"
        << QByteArray("\"http://old/\x1b]0;x\x07\"\r\n") << false;
    // When the old file cannot be read, the refusal carries the read error, whose path starts with
    // the link folder.
    QTest::newRow("refused: an unreadable old one")
        << QByteArray("") << "http://new/" << true
        << "File already exists: \"Home\" is a link already, whose file cannot be read (Input past end of file: "
           "<links>Home)"
        << QByteArray("") << false;
    // Existing::Refuse does not refuse a write of the same URL: nothing is written, and there is
    // no error.
    QTest::newRow("not refused: the same URL") << old << "http://old/" << true << "" << old << false;
}

void TestLinks::writeLinkOverALink()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, url);
    QFETCH(bool, refuse);
    QFETCH(QString, message);
    QFETCH(QByteArray, after);
    QFETCH(bool, oldInTrash);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Home"), before);
    // Puts the real link folder path in place of the <links> placeholder, so the message can be
    // compared whole.
    message.replace(QLatin1String("<links>"), env.linkFolder());

    QString description;
    // errorOf runs the call and returns its error number, which is 0 when nothing failed; the
    // description receives the error text.
    const qint32 number = errorOf(
        [&] {
            Links::writeLink(env.linkFolder(), QStringLiteral("Home"), url,
                             refuse ? Links::Existing::Refuse : Links::Existing::Trash);
        },
        &description);
    QCOMPARE(description, message);
    QCOMPARE(number, message.isEmpty() ? 0 : qint32(Error::FileAlreadyExists));
    QCOMPARE(env.links(), QStringList{"Home"});
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), after);
    const auto trash = env.trash();
    // When the old link was trashed, its bytes must equal "before" and its trash record must be
    // well formed.
    QCOMPARE(trash.size(), oldInTrash ? 1 : 0);
    if (oldInTrash) {
        QCOMPARE(trash.first().bytes, before);
        QVERIFY(trash.first().wellFormed);
        QCOMPARE(trash.first().path, env.linkFolder() + QStringLiteral("Home"));
    }
}

namespace {

// The QVERIFY and QCOMPARE here return from this helper only; the calling test still runs, with
// the failure recorded.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Each row names a way the trash cannot take a link, and the text the error gives for it. <data>
// stands for the data folder.
void TestLinks::aTrashThatCannotTakeTheLink_data()
{
    QTest::addColumn<QString>("trash");
    // The reason the message gives: <data> for the data folder.
    QTest::addColumn<QString>("reason");

    QTest::newRow("a file where Trash would be") << "a file"
                                                 << "<data>/Trash: Not a directory";
    QTest::newRow("another user's Trash") << "another user's"
                                          << "<data>/Trash belongs to another user";
    QTest::newRow("a full disk") << "full"
                                 << "No space left on device";
    QTest::newRow("another file system") << "elsewhere"
                                         << "the trash is on another file system";
}

// Where the trash cannot take a link, nothing is deleted for good unless the caller (the user)
// says so: a delete or a replace changes nothing and says why; then it may go for good.
void TestLinks::aTrashThatCannotTakeTheLink()
{
    QFETCH(QString, trash);
    QFETCH(QString, reason);
    TestEnvironment env;
    env.provision();
    QString folder = env.linkFolder();
    QString data = env.dataHome();
    // A small mounted disk is needed only for the full and elsewhere rows, and those rows are
    // skipped where none can be mounted.
    std::optional<TinyDisk> disk;
    if (trash == QLatin1String("full") || trash == QLatin1String("elsewhere")) {
        disk.emplace();
        if (!disk->mounted())
            QSKIP(qPrintable(disk->whyNot()));
        // The link folder moves onto the small disk, so the trash under the data folder is on
        // another file system.
        folder = disk->path() + QStringLiteral("/links/");
        QVERIFY(QDir().mkpath(folder));
    }
    if (trash == QLatin1String("full")) {
        // For a full disk, XDG_DATA_HOME and its Trash also move onto that disk, so the trash
        // shares the link's file system but has no room.
        data = disk->path() + QStringLiteral("/data");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Trash/files")));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Trash/info")));
    } else if (trash == QLatin1String("a file")) {
        env.putFile(QStringLiteral("data/Trash"), "not a folder");
    } else if (trash == QLatin1String("another user's")) {
        // Changing a folder's owner needs root, so this row is skipped without it.
        if (::geteuid() != 0)
            QSKIP("needs root, to give the trash to another user");
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Trash")));
        // Gives the Trash folder to a user ID other than root's, so the trash belongs to another
        // user.
        QVERIFY(::chown(QFile::encodeName(data + QStringLiteral("/Trash")).constData(), 65534, 65534) == 0);
    }
    const QByteArray old = "\"http://old/\"\r\n";
    writeBytes(folder + QStringLiteral("Home"), old);
    // The disk is filled only after the old link is written, so the link exists and no trash
    // record can be added.
    if (trash == QLatin1String("full"))
        disk->fill();
    reason.replace(QLatin1String("<data>"), data);
    const QString message = QStringLiteral("Cannot move \"Home\" to the trash (%1)").arg(reason);

    QString description;
    // deleteLink fails with NotTrashed and leaves the link exactly as it was.
    QCOMPARE(errorOf([&] { Links::deleteLink(folder, QStringLiteral("Home")); }, &description),
             qint32(Error::NotTrashed));
    QCOMPARE(description, message);
    QCOMPARE(TestEnvironment::entries(folder), QStringList{"Home"});
    QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("Home")), old);

    // A replace keeps nothing of the new link either (on a full disk it cannot write it).
    const qint32 replaced =
        errorOf([&] { Links::writeLink(folder, QStringLiteral("Home"), QStringLiteral("http://new/")); }, &description);
    // On a full disk the replace fails earlier, with PathFileAccess, because it cannot write the
    // new file. In every other row it fails at the trash with NotTrashed.
    QCOMPARE(replaced, qint32(trash == QLatin1String("full") ? Error::PathFileAccess : Error::NotTrashed));
    if (replaced == Error::NotTrashed)
        QCOMPARE(description, message);
    QCOMPARE(TestEnvironment::entries(folder), QStringList{"Home"});
    QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("Home")), old);

    // Told so, it goes for good.
    if (trash != QLatin1String("full")) {
        Links::writeLink(folder, QStringLiteral("Home"), QStringLiteral("http://new/"), Links::Existing::Replace);
        QCOMPARE(TestEnvironment::readAll(folder + QStringLiteral("Home")), QByteArray("\"http://new/\"\r\n"));
    }
    // deleteLinkForGood removes the link without the trash, in every row.
    Links::deleteLinkForGood(folder, QStringLiteral("Home"));
    QCOMPARE(TestEnvironment::entries(folder), QStringList());
    // The plain file standing where Trash would be is left untouched.
    if (trash == QLatin1String("a file"))
        QCOMPARE(TestEnvironment::readAll(data + QStringLiteral("/Trash")), QByteArray("not a folder"));
}

void TestLinks::aLinkedTrashIsFollowed_data()
{
    QTest::addColumn<QString>("linked"); // which of the trash's folders is a symbolic link
    QTest::newRow("Trash") << "Trash";
    QTest::newRow("Trash/files") << "Trash/files";
    QTest::newRow("Trash/info") << "Trash/info";
}

// A dotfile manager links the trash (or a folder in it) to a folder of the user's elsewhere:
// the link goes there.
void TestLinks::aLinkedTrashIsFollowed()
{
    QFETCH(QString, linked);
    TestEnvironment env;
    env.provision();
    const QString elsewhere = env.root() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(env.dataHome() + QStringLiteral("/Trash")));
    const QString at = env.dataHome() + u'/' + linked;
    // Removes the folder the environment may have made, or accepts that it is absent, so a
    // symbolic link to "elsewhere" can take its place.
    QVERIFY(QDir().rmdir(at) || !QFileInfo::exists(at));
    QVERIFY(QFile::link(elsewhere, at));
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://old/"));
    Links::writeLink(env.linkFolder(), QStringLiteral("Other"), QStringLiteral("http://other/"));

    // Both ways into the trash: a replace keeps the old link there, a delete moves it there.
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://new/"));
    Links::deleteLink(env.linkFolder(), QStringLiteral("Other"));

    QCOMPARE(env.links(), QStringList{"Home"});
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://new/\"\r\n"));
    // The symbolic link itself is still there: the trash was written through it, not turned into a
    // real folder.
    QVERIFY(QFileInfo(at).isSymLink());
    const auto trashed = env.trash();
    QCOMPARE(trashed.keys(), (QStringList{"Home", "Other"}));
    QCOMPARE(trashed.value(QStringLiteral("Home")).bytes, QByteArray("\"http://old/\"\r\n"));
    QVERIFY(trashed.value(QStringLiteral("Other")).wellFormed);
    // What lands in "elsewhere" depends on which folder was linked: the whole Trash holds files
    // and info, files holds the trashed links, and info holds their .trashinfo records.
    const QStringList there = TestEnvironment::entries(elsewhere);
    if (linked == QLatin1String("Trash"))
        QCOMPARE(there, (QStringList{"files", "info"}));
    else if (linked == QLatin1String("Trash/files"))
        QCOMPARE(there, (QStringList{"Home", "Other"}));
    else
        QCOMPARE(there, (QStringList{"Home.trashinfo", "Other.trashinfo"}));
}

// Each row gives the calls at which the replace is killed, the first of them that it makes, one
// row for each step of the replace.
void TestLinks::aReplaceKilledAtAnyStepLeavesATitle_data()
{
    QTest::addColumn<QList<long>>("calls"); // the process is killed at the first of these
    QTest::newRow("syncing the new file") << QList<long>{SYS_fsync, SYS_fdatasync};
    QTest::newRow("keeping the old one in the trash") << linkCalls();
    QTest::newRow("renaming the new one over the title") << renameCalls();
}

// Killed at any step of a replace, the title names the old link or the new one (here the old
// one, as no step before the last rename may change it), and the next write of the title
// leaves nothing of the killed one behind.
void TestLinks::aReplaceKilledAtAnyStepLeavesATitle()
{
    QFETCH(QList<long>, calls);
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://old/"));

    QVERIFY(killedAt(
        calls, [&] { Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://new/")); }));

    // Whatever the kill left behind is not listed, and Home still holds the old URL.
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList{"Home"});
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));
    // The next write must succeed and leave only Home in the folder. env.links() counts hidden
    // leftovers too, unlike listLinks.
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://again/"));
    QCOMPARE(env.links(), QStringList{"Home"});
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://again/\"\r\n"));
    // The old link is in the trash, once or (kept by the killed replace too) twice.
    const auto trash = env.trash();
    QVERIFY(!trash.isEmpty());
    for (const TestEnvironment::Trashed& entry : trash)
        QCOMPARE(entry.bytes, QByteArray("\"http://old/\"\r\n"));
}

void TestLinks::replaceFailsWhole()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");
    const QString info = env.dataHome() + QStringLiteral("/Trash/info");
    QVERIFY(QDir().mkpath(info));
    QVERIFY(QDir().mkpath(env.dataHome() + QStringLiteral("/Trash/files")));
    // The trash is there but cannot take the old link: nothing changes.
    QVERIFY(QFile::setPermissions(info, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Gives back write permission at the end, even on a failed check, so the temporary folders can
    // be removed.
    const auto back = qScopeGuard(
        [&] { QFile::setPermissions(info, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    // Root ignores folder permissions unless its capabilities are dropped, so the test skips where
    // the read-only folder would not stop the write.
    const PermissionsHold hold;
    if (!hold.holds())
        QSKIP("root whose capabilities cannot be dropped: a read-only folder does not hold");
    const QStringList before = env.tree();

    QString description;
    QCOMPARE(errorOf([&] { Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://new/")); },
                     &description),
             qint32(Error::NotTrashed));
    QCOMPARE(description, QStringLiteral("Cannot move \"Home\" to the trash (Permission denied)"));
    // The whole tree is unchanged, so the failed replace left no temporary file behind either.
    QCOMPARE(env.tree(), before);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));
}

// Each title must come back as the exact original path after a delete and a restore through the
// trash record.
void TestLinks::trashRecordDecodesToThePath_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("plain") << "Home";
    // Not decoded twice: "%41" stays "%41", not "A".
    QTest::newRow("percent") << "100%41 sure";
    QTest::newRow("escaped separator") << "a%2Fb";
    QTest::newRow("URL characters") << "Q&A: #1? a=b+c; [x] 'y' \"z\"";
    QTest::newRow("not ASCII") << "Caf\u00e9 \u4e2d\u6587 \U0001F600";
    // The record's name ("….trashinfo") would be too long for the file system.
    QTest::newRow("255 bytes") << QString(127, u'\u00e9') + u'a';
}

void TestLinks::trashRecordDecodesToThePath()
{
    QFETCH(QString, title);
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/b"));
    // The deletion date has whole seconds, so both ends of the window get a second of slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Links::deleteLink(env.linkFolder(), title);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QCOMPARE(env.links(), QStringList());
    const auto trash = env.trash();
    QCOMPARE(trash.size(), 1);
    const TestEnvironment::Trashed& entry = trash.first();
    QVERIFY(entry.wellFormed);
    QCOMPARE(entry.path, env.linkFolder() + title);
    QCOMPARE(entry.bytes, QByteArray("\"http://a/b\"\r\n"));
    // Local time, without a zone.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                 .match(entry.deletionDate)
                 .hasMatch(),
             qPrintable(entry.deletionDate));
    const QDateTime deleted = QDateTime::fromString(entry.deletionDate, Qt::ISODate);
    // The lower bound is cut to whole seconds as well, so a deletion in the same second as
    // "before" still passes.
    QVERIFY2(deleted >= before.addMSecs(-before.time().msec()) && deleted <= after, qPrintable(entry.deletionDate));
    // Restoring through the record puts the link back under its title, which proves the recorded
    // path decodes to the original one.
    QVERIFY(env.restoreFromTrash(trash.firstKey()));
    QCOMPARE(env.links(), QStringList{title});
}

void TestLinks::trashNamesNeverCollide()
{
    TestEnvironment env;
    env.provision();
    QStringList urls;
    // The same title is written and deleted three times with different URLs, so three trashed
    // files share the title Home.
    for (int i = 0; i < 3; ++i) {
        urls << QStringLiteral("http://%1/").arg(i);
        Links::writeLink(env.linkFolder(), QStringLiteral("Home"), urls.last());
        Links::deleteLink(env.linkFolder(), QStringLiteral("Home"));
    }
    const auto trash = env.trash();
    QCOMPARE(trash.size(), 3);
    QStringList found;
    for (const TestEnvironment::Trashed& entry : trash) {
        QVERIFY(entry.wellFormed);
        QCOMPARE(entry.path, env.linkFolder() + QStringLiteral("Home"));
        // Takes the URL between the first pair of double quotes in the trashed bytes.
        found << QString::fromUtf8(entry.bytes).section(QLatin1Char('"'), 1, 1);
    }
    found.sort();
    QCOMPARE(found, urls);
    // The trash's folders are the user's alone.
    for (const char* folder : {"", "/files", "/info"}) {
        const QFileInfo info(env.dataHome() + QStringLiteral("/Trash") + QLatin1String(folder));
        // 0x0077 covers the group and other permission bits of QFileDevice, so none may be set on
        // Trash, Trash/files or Trash/info.
        QCOMPARE(info.permissions() & 0x0077, QFileDevice::Permissions());
    }
}

// Rows give a URL, its exact stored bytes, and what readLinkUrl returns. Characters the quoted
// form cannot hold come back percent-encoded, not as first given.
void TestLinks::urlRoundTrip_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("plain") << "http://a/b" << QByteArray("\"http://a/b\"\r\n") << "http://a/b";
    QTest::newRow("comma") << "http://a/b,c" << QByteArray("\"http://a/b,c\"\r\n") << "http://a/b,c";
    QTest::newRow("empty") << "" << QByteArray("\"\"\r\n") << "";
    // A double quote would end the field, so it is stored as %22 and read back encoded.
    QTest::newRow("double quote") << "http://a/\"b\"" << QByteArray("\"http://a/%22b%22\"\r\n") << "http://a/%22b%22";
    QTest::newRow("line ends") << "http://a/\r\nb" << QByteArray("\"http://a/%0D%0Ab\"\r\n") << "http://a/%0D%0Ab";
    // Blanks inside the quotes are kept on both write and read.
    QTest::newRow("blanks kept") << " http://a/b " << QByteArray("\" http://a/b \"\r\n") << " http://a/b ";
    QTest::newRow("utf-8") << "http://a/caf\u00e9" << QByteArray("\"http://a/caf\xc3\xa9\"\r\n")
                           << "http://a/caf\u00e9";
}

void TestLinks::urlRoundTrip()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    TestEnvironment env;
    env.provision();
    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), url);
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), bytes);
    QCOMPARE(env.links(), QStringList{"Home"}); // nothing else left behind
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Home")), readBack);
}

// Files written by hand rather than by writeLink, and the URL each one reads as.
void TestLinks::handMadeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("url");

    QTest::newRow("unquoted") << QByteArray("http://a/b") << "http://a/b";
    // An unquoted field ends at the comma, so "x,y" reads as "x".
    QTest::newRow("unquoted with comma") << QByteArray("x,y") << "x";
    // In a quoted field the next quote ends the URL, and the rest of the line is ignored.
    QTest::newRow("quote inside") << QByteArray("\"http://a/\"b\"\r\n") << "http://a/";
    QTest::newRow("LF only") << QByteArray("\"http://a/b\"\n") << "http://a/b";
    // Empty lines and leading blanks before the field are skipped.
    QTest::newRow("leading empty lines") << QByteArray("\n\r\n  \"http://a/b\"") << "http://a/b";
    // Without a closing quote, the field runs to the end of the file, its CRLF included.
    QTest::newRow("no closing quote") << QByteArray("\"http://a/b\r\n") << "http://a/b\r\n";
    // E9 alone is not valid UTF-8, and it reads as the windows-1252 é.
    QTest::newRow("windows-1252") << QByteArray("\"http://a/Caf\xe9\"\r\n") << "http://a/Caf\u00e9";
    QTest::newRow("utf-8") << QByteArray("\"http://a/Caf\xc3\xa9\"\r\n") << "http://a/Caf\u00e9";
}

void TestLinks::handMadeFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, url);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Home"), bytes);
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Home")), url);
}

void TestLinks::emptyLinkFile()
{
    TestEnvironment env;
    env.provision();
    // An empty file has no field, so the read fails with InputPastEnd, naming the file's path.
    env.putLinkFile(QStringLiteral("Empty"), QByteArray());
    QString description;
    QCOMPARE(errorOf([&] { Links::readLinkUrl(env.linkFolder(), QStringLiteral("Empty")); }, &description),
             qint32(Error::InputPastEnd));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Empty")), qPrintable(description));
}

void TestLinks::missingLink()
{
    TestEnvironment env;
    env.provision();
    QString description;
    // Both a read and a delete of an absent title fail with FileNotFound, naming the path.
    QCOMPARE(errorOf([&] { Links::readLinkUrl(env.linkFolder(), QStringLiteral("Gone")); }, &description),
             qint32(Error::FileNotFound));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Gone")), qPrintable(description));
    QCOMPARE(errorOf([&] { Links::deleteLink(env.linkFolder(), QStringLiteral("Gone")); }, &description),
             qint32(Error::FileNotFound));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Gone")), qPrintable(description));
}

void TestLinks::deleteLink_data()
{
    QTest::addColumn<QString>("kind"); // "file", "symbolic link" or "dangling symbolic link"
    QTest::addColumn<bool>("trashed");

    QTest::newRow("file") << "file" << true;
    // The link itself goes to the trash; the file it points to stays where it is.
    QTest::newRow("symbolic link") << "symbolic link" << true;
    QTest::newRow("dangling symbolic link") << "dangling symbolic link" << true;
}

// Home is made as a plain link file, as a symbolic link to a file outside the folder, or as a
// symbolic link to nothing. Other is a second link, so only Home may disappear.
void TestLinks::deleteLink()
{
    QFETCH(QString, kind);
    QFETCH(bool, trashed);
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    const QString outside = env.root() + QStringLiteral("/outside");
    const QString path = folder + QStringLiteral("Home");
    if (kind == QStringLiteral("file")) {
        Links::writeLink(folder, QStringLiteral("Home"), QStringLiteral("http://a/b"));
    } else {
        if (kind == QStringLiteral("symbolic link"))
            env.putFile(QStringLiteral("outside"), "\"http://a/b\"\r\n");
        QVERIFY(QFile::link(outside, path));
    }
    Links::writeLink(folder, QStringLiteral("Other"), QStringLiteral("http://c/d"));

    Links::deleteLink(folder, QStringLiteral("Home"));

    QCOMPARE(env.links(), QStringList{"Other"});
    const QString trash = env.dataHome() + QStringLiteral("/Trash/");
    const QFileInfo inTrash(trash + QStringLiteral("files/Home"));
    // QFileInfo::exists follows the link and is false for a dangling one, so isSymLink is checked
    // too.
    QCOMPARE(inTrash.exists() || inTrash.isSymLink(), trashed);
    if (!trashed)
        return;
    // A symbolic link is trashed as the link itself, not as a copy of its target.
    QCOMPARE(inTrash.isSymLink(), kind != QStringLiteral("file"));
    if (kind != QStringLiteral("dangling symbolic link"))
        QCOMPARE(TestEnvironment::readAll(inTrash.filePath()), QByteArray("\"http://a/b\"\r\n"));
    // What a file manager reads to put it back where it was.
    QCOMPARE(env.trash().value(QStringLiteral("Home")).path, path);
    if (kind != QStringLiteral("file"))
        QCOMPARE(inTrash.symLinkTarget(), outside);
    // The file the link pointed to stays in place with its bytes.
    if (kind == QStringLiteral("symbolic link"))
        QCOMPARE(TestEnvironment::readAll(outside), QByteArray("\"http://a/b\"\r\n"));
}

// Each row gives a title checkTitle must refuse and the form the message shows it in. Empty and
// dot titles are quoted, controls are shown escaped, and long titles are reported as "too long".
void TestLinks::refusedTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("dot") << "."
                         << "\".\"";
    QTest::newRow("dot dot") << ".."
                             << "\"..\"";
    QTest::newRow("separator") << "a/b"
                               << "a/b";
    QTest::newRow("parent step") << "../x"
                                 << "../x";
    QTest::newRow("absolute") << "/etc/x"
                              << "/etc/x";
    QTest::newRow("hidden") << ".hidden"
                            << ".hidden";
    QTest::newRow("tab") << "a\tb"
                         << "a\\tb";
    QTest::newRow("line feed") << "a\nb"
                               << "a\\nb";
    QTest::newRow("carriage return") << "a\rb"
                                     << "a\\rb";
    // The NUL must be added through QChar(0), since a string literal would end there.
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "a\\x00b";
    QTest::newRow("delete") << "a\x7f"
                            << "a\\x7f";
    QTest::newRow("C1 control") << "a\u0085"
                                << "a\\x85";
    // Invisible, and able to make a title look like another one.
    QTest::newRow("right-to-left override") << "evil\u202Etxt.exe"
                                            << "evil\\u202etxt.exe";
    QTest::newRow("left-to-right embedding") << "a\u202Ab"
                                             << "a\\u202ab";
    QTest::newRow("first strong isolate") << "a\u2068b"
                                          << "a\\u2068b";
    QTest::newRow("pop directional isolate") << "a\u2069b"
                                             << "a\\u2069b";
    QTest::newRow("line separator") << "a\u2028b"
                                    << "a\\u2028b";
    QTest::newRow("paragraph separator") << "a\u2029b"
                                         << "a\\u2029b";
    // 256 ASCII bytes, and 128 é at two bytes each, both go one byte past 255.
    QTest::newRow("256 bytes") << QString(256, u'a') << "too long";
    QTest::newRow("256 bytes of accents") << QString(128, u'\u00e9') << "too long";
}

void TestLinks::refusedTitles()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TestEnvironment env;
    env.provision();
    QString description;
    QCOMPARE(errorOf([&] { Links::checkTitle(title); }, &description), qint32(Error::BadFileName));
    QVERIFY2(description.contains(shown), qPrintable(description));
    // writeLink refuses the same titles, before writing anything.
    QCOMPARE(errorOf([&] { Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/b")); }),
             qint32(Error::BadFileName));
    QCOMPARE(env.links(), QStringList());
    // The folder that holds the link folder keeps its one entry, so a refused title wrote nothing
    // beside it either.
    QCOMPARE(TestEnvironment::entries(env.winDir() + QStringLiteral("/System")), QStringList{"Hopmark"});
}

void TestLinks::acceptedTitles_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("blank inside") << "My home page";
    QTest::newRow("accents") << "Caf\u00e9 & cr\u00e8me";
    // Backslashes, double quotes, question marks and dots inside or at the end are all taken as
    // they are.
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dots inside and after") << "a..b.";
    QTest::newRow("double quotes") << "\"quoted\"";
    QTest::newRow("question mark") << "What?";
    QTest::newRow("right-to-left script") << "\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627";
}

void TestLinks::acceptedTitles()
{
    QFETCH(QString, title);
    TestEnvironment env;
    env.provision();
    // checkTitle must not throw, and the title must survive write, list, read and delete
    // unchanged.
    Links::checkTitle(title);
    Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/b"));
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList{title});
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), title), QStringLiteral("http://a/b"));
    Links::deleteLink(env.linkFolder(), title);
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList());
}

void TestLinks::namesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("parent step") << "../Victim";
    QTest::newRow("separator") << "a/b";
}

// Names that would resolve to the folder itself or above it. Both read and delete must fail with
// BadFileName, whether or not a file stands at that place.
void TestLinks::namesOutsideTheFolder()
{
    QFETCH(QString, name);
    TestEnvironment env;
    env.provision();
    // A file next to the link folder, which a name with a parent step would reach.
    const QString victim = env.winDir() + QStringLiteral("/System/Victim");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\"http://a/b\"\r\n");
    file.close();

    QCOMPARE(errorOf([&] { Links::readLinkUrl(env.linkFolder(), name); }), qint32(Error::BadFileName));
    QCOMPARE(errorOf([&] { Links::deleteLink(env.linkFolder(), name); }), qint32(Error::BadFileName));
    QVERIFY(QFile::exists(victim));
    // An empty or dot name would name the link folder itself, which must still be a folder.
    QVERIFY(QFileInfo(env.linkFolder()).isDir());
}

void TestLinks::listLinks()
{
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    for (const char* name : {"b", "A", "a", "C", "Zebra", "apple", "_under", "10", "9", ".hidden", "..dots"})
        env.putLinkFile(QString::fromLatin1(name), "\"http://a/b\"\r\n");
    // A name that is not UTF-8 (Latin-1 "caf\xe9") could be no title.
    const int latin1 = ::open((QFile::encodeName(folder) + "caf\xe9").constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(latin1 >= 0);
    ::close(latin1);
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(folder + QStringLiteral("b"), folder + QStringLiteral("to b")));
    QVERIFY(QFile::link(folder + QStringLiteral("nothing"), folder + QStringLiteral("broken")));
    QVERIFY(QFile::link(folder + QStringLiteral("folder"), folder + QStringLiteral("to folder")));
    QCOMPARE(mkfifo(QFile::encodeName(folder + QStringLiteral("pipe")).constData(), 0600), 0);
    QVERIFY(QFile::link(folder + QStringLiteral("pipe"), folder + QStringLiteral("to pipe")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("to zero")));

    // A symbolic link to a file is a file to the list; folders, pipes, devices and broken
    // links are not, whether they stand in the folder or a symbolic link points to them.
    const QStringList listed = Links::listLinks(folder);
    ::unlink((QFile::encodeName(folder) + "caf\xe9").constData()); // the temporary folder's removal cannot name it
    // Hidden names, the non-UTF-8 name, the folder, the pipe, the broken link and the links to a
    // folder, a pipe and a device are all left out. Only "to b" stays, as a link to a file. The
    // order is case-folded code points with ties broken by the exact text: "10" before "9", "_"
    // before letters, and "A" before "a".
    QCOMPARE(listed, (QStringList{"10", "9", "_under", "A", "a", "apple", "b", "C", "to b", "Zebra"}));
}

void TestLinks::sortTitles_data()
{
    QTest::addColumn<QStringList>("titles");
    // Punctuation around the letters, mixed case, digits and the empty title.
    QTest::newRow("ASCII") << QStringList{"b", "A", "a", "_", "[", "`", "{", "Zebra", "ZEBRA", "zebr", "10", "9", ""};
    // Letters whose case folding is not ASCII's, or that fold onto ASCII letters (the Kelvin
    // sign onto k, the long s onto s), letters outside the Basic Multilingual Plane (Deseret
    // capital and small long I), and titles that share a long beginning.
    const QString letters = QStringLiteral("aAbkKsS_1\u00DF\u00E9\u00C9\u017F\u212A\u03A3\u03C3\u03C2"
                                           "\u0130\u0131iI\U00010400\U00010428");
    QStringList all;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        // Letters outside the Basic Multilingual Plane take two UTF-16 code units, so the pair is
        // taken together, and each entry of "all" is one code point.
        const qsizetype width = letters.at(i).isHighSurrogate() ? 2 : 1;
        all.append(letters.mid(i, width));
        i += width - 1;
    }
    QStringList pairs;
    for (const QString& first : all)
        for (const QString& second : all)
            pairs << first + second << QStringLiteral("link number ") + first + second;
    QTest::newRow("every pair of awkward letters") << all + pairs;
    // The same letters where the sort's folded beginnings end a word or end altogether.
    QStringList edges;
    // Runs of q of these lengths, alone, followed by one letter, or followed by a pair. This
    // places the awkward letters at the ends of the sort's folded beginnings, as the comment above
    // says.
    for (const int length : {7, 8, 15, 16, 22, 23, 24, 30}) {
        const QString start(length, QLatin1Char('q'));
        edges << start;
        for (const QString& first : all)
            for (const QString& second : all)
                edges << start + first + second << start + first;
    }
    QTest::newRow("awkward letters at the folding's edges") << edges;
}

// The order is QString::compare's case-insensitive one, ties broken by the exact text.
void TestLinks::sortTitles()
{
    QFETCH(QStringList, titles);
    QStringList expected = titles;
    // The expected order comes from QString::compare, case-insensitive, with ties broken by
    // operator<, that is by UTF-16 code units.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    // Whatever order the names come from the folder in.
    std::reverse(titles.begin(), titles.end());
    // With QLocale::c(), sortTitles must give exactly this code-point order.
    Links::sortTitles(titles, QLocale::c());
    QCOMPARE(titles, expected);
}

void TestLinks::languageOrder_data()
{
    QTest::addColumn<QString>("locale");
    // Each row gives the titles in their expected order for the locale, and the test sorts them
    // from reversed.
    QTest::addColumn<QStringList>("expected");

    const QStringList accented{"\u00C4rzte", "\u00C9clair", "\u00DCber", "Zebra"};
    QTest::newRow("German letters") << "de_DE" << accented;
    QTest::newRow("French letters") << "fr_FR" << QStringList{"\u00C9clair", "\u00E9cole", "Eden", "z\u00E8bre"};
    QTest::newRow("accents in English") << "en_US" << accented;
    const QStringList pages{"page 1", "page 2", "Page 9", "page 10", "page 11", "page 100"};
    // Digits compare by value, so page 2 comes before page 10 and page 9 before page 10, in both
    // English and German.
    QTest::newRow("numbers by value, English") << "en_US" << pages;
    QTest::newRow("numbers by value, German") << "de_DE" << pages;
    // Case decides nothing; titles that differ only in it stand in the order of their text.
    QTest::newRow("case") << "en_GB" << QStringList{"A", "a", "apple", "B", "b", "Banana", "cherry"};
    // Languages whose letters of ASCII sort otherwise: Czech "ch" comes after "h", Danish
    // "aa" after "z".
    QTest::newRow("Czech") << "cs_CZ" << QStringList{"cz", "h", "ch", "i"};
    QTest::newRow("Danish") << "da_DK" << QStringList{"ab", "z", "aa"};
    // The C locale keeps code points, case folded.
    QTest::newRow("C") << "C" << QStringList{"page 1", "page 10", "page 100",   "page 11",     "page 2",
                                             "Page 9", "Zebra",   "\u00C4rzte", "\u00C9clair", "\u00DCber"};
}

void TestLinks::languageOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    QStringList titles = expected;
    std::reverse(titles.begin(), titles.end());
    Links::sortTitles(titles, QLocale(locale));
    QCOMPARE(titles, expected);
}

void TestLinks::languageOrderIsQCollators_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"de_DE", "fr_FR", "en_US", "sv_SE", "tr_TR", "ja_JP"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

// QCollator, in numeric mode and case-insensitive, is the order's oracle.
void TestLinks::languageOrderIsQCollators()
{
    QFETCH(QString, locale);
    QStringList titles;
    const QStringList words{"a",          "A",       "\u00E4", "\u00C5ngstr\u00F6m",
                            "o",          "\u00F6l", "z",      "Zz",
                            "\u0131",     "I",       "\u0130", "i",
                            "2",          "10",      "010",    "x 2 y",
                            "x 10 y",     "-",       "_",      "\u65E5\u672C",
                            "\U0001F600", "\u00DF",  "ss",     "stra\u00DFe"};
    // Every pair of words is added joined and with a blank between, which gives 24 × 24 × 2 = 1152
    // titles.
    for (const QString& first : words)
        for (const QString& second : words)
            titles << first + second << first + QLatin1Char(' ') + second;
    QCollator collator{QLocale(locale)};
    collator.setNumericMode(true);
    // The collator is set numeric and case-insensitive, and ties are broken by the exact text,
    // which is the order sortTitles must match.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList expected = titles;
    std::sort(expected.begin(), expected.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    Links::sortTitles(titles, QLocale(locale));
    QCOMPARE(titles, expected);
}

namespace {

/// Titles of printable ASCII that find the order's edges: every character alone and after
/// "a", numbers with leading zeros, of many digits and as long as the order takes them, and
/// random titles, mostly of digits, spaces and letters.
QStringList asciiTitles()
{
    QStringList titles{"", "0", "00", "000", "a0", "a00", "a01", "a1", "a001b", "a1b", "a 1", "a1 ", "x9", "x10", "x-",
                       "ch", "h", "i", "aa", "z", "ll", "dz", "ij", "y", QString(30, QLatin1Char('9')),
                       QLatin1Char('1') + QString(29, QLatin1Char('0')), QString(200, QLatin1Char('7')),
                       QString(24, QLatin1Char('q')) + QStringLiteral("12"), QString(23, QLatin1Char('q')) + QStringLiteral("A")};
    // Longer than any file name, alike far into their keys (where the exact text would order
    // them otherwise: by case, "_" after capitals).
    for (const char* end : {"1", "a", "B", "_", "-"}) {
        // Each ending gives three titles of over 300 characters that agree far into their keys:
        // all q, all Q, and "0a" repeated.
        titles << QString(300, QLatin1Char('q')) + QLatin1String(end) << QString(300, QLatin1Char('Q')) + QLatin1String(end)
               << QStringLiteral("0a").repeated(150) + QLatin1String(end);
    }
    // Every printable ASCII character from blank (0x20) to tilde (0x7E): alone, after "a", and
    // before "0".
    for (char16_t c = 0x20; c < 0x7F; ++c)
        titles << QString(QChar(c)) << QStringLiteral("a") + QChar(c) << QChar(c) + QStringLiteral("0");
    // Digits and blanks appear several times in the alphabet, so the random titles are mostly of
    // digits, blanks and letters.
    const QString alphabet = QStringLiteral("0000011111999  aAbBzZ_-.,()$~") + QStringLiteral("!\"#%&'*+/:;<=>?@[\\]^`{|}");
    // The fixed seed gives the same random titles on every run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (int i = 0; i < 3000; ++i) {
        QString title;
        // Lengths run from 0 to 31, empty titles included.
        for (int length = random.bounded(32); length > 0; --length)
            title += alphabet.at(random.bounded(alphabet.size()));
        titles << title;
    }
    return titles;
}

} // namespace

// For every language it covers, of every locale Qt knows, the quick order of ASCII titles is
// ICU's.
void TestLinks::asciiOrderIsICUs()
{
    const QStringList titles = asciiTitles();
    QSet<QString> seen;
    int covered = 0;
    // Every locale Qt knows. Those that AsciiOrder does not cover, or whose BCP 47 name was
    // already checked, are skipped.
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (!AsciiOrder::covers(locale) || seen.contains(locale.bcp47Name()))
            continue;
        seen.insert(locale.bcp47Name());
        ++covered;
        // Collation::order gives the indexes of the titles in ICU's order, or nothing on failure,
        // which fails the test for that locale.
        const std::optional<std::vector<uint32_t>> order = Collation::order(titles, locale);
        QVERIFY2(order, qPrintable(locale.name()));
        QStringList expected;
        for (const uint32_t at : *order)
            expected << titles.at(at);
        QStringList sorted = titles;
        std::reverse(sorted.begin(), sorted.end());
        // AsciiOrder::sort takes no locale, so one sort of the reversed titles must match ICU for
        // every covered locale. It returns true only when it handled the whole list.
        QVERIFY(AsciiOrder::sort(sorted));
        // Compares item by item, so a failure names the locale, the position and both titles.
        for (qsizetype i = 0; i < sorted.size(); ++i)
            QVERIFY2(sorted.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("%1, at %2: \"%3\", ICU has \"%4\"")
                                    .arg(locale.name())
                                    .arg(i)
                                    .arg(sorted.at(i), expected.at(i))));
    }
    // More than 100 covered locales are required, so the loop cannot pass with nearly nothing
    // checked.
    QVERIFY(covered > 100);
    // Czech and Danish order ASCII letters in their own way (see languageOrder), and these names,
    // C included, must not be covered.
    for (const char* name : {"cs_CZ", "da_DK", "sr_Latn_RS", "hu_HU", "C"})
        QVERIFY2(!AsciiOrder::covers(QLocale(QLatin1String(name))), name);
}

void TestLinks::asciiOrderRefuses_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("a letter outside ASCII") << QStringLiteral("caf\u00E9");
    QTest::newRow("a control character") << QStringLiteral("a\tb");
    QTest::newRow("delete") << QStringLiteral("a\u007F");
    QTest::newRow("a number of 201 digits") << QString(201, QLatin1Char('5'));
}

// Titles the quick order does not know are left to ICU, untouched.
void TestLinks::asciiOrderRefuses()
{
    QFETCH(QString, title);
    const QStringList before{"b", title, "a"};
    QStringList titles = before;
    // On a title it cannot order, AsciiOrder::sort returns false and leaves the list exactly as
    // given.
    QVERIFY(!AsciiOrder::sort(titles));
    QCOMPARE(titles, before);
    // sortTitles must still order such a list, by the other path; all it must show here is "a"
    // before "b".
    Links::sortTitles(titles, QLocale(QStringLiteral("en_US")));
    QCOMPARE(titles.size(), 3);
    QCOMPARE(titles.indexOf(QStringLiteral("a")) < titles.indexOf(QStringLiteral("b")), true);
}

// Each row sets LC_ALL, LC_COLLATE and LANG, where an empty value means unset, and gives the
// locale name expected. LC_ALL beats LC_COLLATE, which beats LANG. The encoding and the @modifier
// are dropped, C.UTF-8 and POSIX give C, and nothing set gives C.
void TestLinks::collationFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("collate");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("expected");

    QTest::newRow("LANG") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8") << "de_DE";
    QTest::newRow("LC_COLLATE beats LANG")
        << QByteArray() << QByteArray("fr_FR.UTF-8") << QByteArray("de_DE.UTF-8") << "fr_FR";
    QTest::newRow("LC_ALL beats both") << QByteArray("sv_SE.UTF-8") << QByteArray("fr_FR.UTF-8")
                                       << QByteArray("de_DE.UTF-8") << "sv_SE";
    QTest::newRow("with a modifier") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8@euro") << "de_DE";
    QTest::newRow("C") << QByteArray() << QByteArray() << QByteArray("C") << "C";
    QTest::newRow("C.UTF-8") << QByteArray() << QByteArray("C.UTF-8") << QByteArray("de_DE.UTF-8") << "C";
    QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray() << QByteArray("de_DE.UTF-8") << "C";
    QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray() << "C";
}

void TestLinks::collationFromEnvironment()
{
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, collate);
    QFETCH(QByteArray, lang);
    QFETCH(QString, expected);
    const char* const names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
    const QByteArray values[] = {all, collate, lang};
    QByteArray saved[3];
    bool wasSet[3];
    // Saves whether each variable was set and its value, then sets or unsets it for the row.
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        wasSet[i] = qEnvironmentVariableIsSet(names[i]);
        if (values[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i]);
    }
    // The guard puts the variables back even when the QCOMPARE below fails and returns early.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < 3; ++i) {
            if (wasSet[i])
                qputenv(names[i], saved[i]);
            else
                qunsetenv(names[i]);
        }
    });
    QCOMPARE(Collation::fromEnvironment().name(), expected);
}

void TestLinks::listMissingFolder()
{
    // provision() is not called, so the link folder does not exist. Listing it and writing into it
    // both fail with PathNotFound.
    TestEnvironment env;
    const QString folder = env.linkFolder();
    QString description;
    QCOMPARE(errorOf([&] { Links::listLinks(folder); }, &description), qint32(Error::PathNotFound));
    QVERIFY2(description.contains(folder), qPrintable(description));
    QCOMPARE(errorOf([&] { Links::writeLink(folder, QStringLiteral("Home"), QStringLiteral("http://a/b")); }),
             qint32(Error::PathNotFound));
}

void TestLinks::specialFilesAreNotRead_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a pipe") << "to pipe";
    QTest::newRow("link to an endless device") << "to zero";
    QTest::newRow("link to a folder") << "to folder";
}

// A pipe, a link to a pipe, a link to /dev/zero and a link to a folder must all fail with
// PathFileAccess, with the path in the message. Reading a pipe could block, and /dev/zero never
// ends.
void TestLinks::specialFilesAreNotRead()
{
    QFETCH(QString, title);
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    QCOMPARE(mkfifo(QFile::encodeName(folder + QStringLiteral("pipe")).constData(), 0600), 0);
    QVERIFY(QFile::link(folder + QStringLiteral("pipe"), folder + QStringLiteral("to pipe")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("to zero")));
    QVERIFY(QFile::link(env.root(), folder + QStringLiteral("to folder")));
    QString description;
    QCOMPARE(errorOf([&] { Links::readLinkUrl(folder, title); }, &description), qint32(Error::PathFileAccess));
    QVERIFY2(description.contains(folder + title), qPrintable(description));
}

void TestLinks::symbolicLinkIsReplaced_data()
{
    QTest::addColumn<bool>("dangling");

    QTest::newRow("link to a file in the home folder") << false;
    QTest::newRow("dangling link") << true;
}

void TestLinks::symbolicLinkIsReplaced()
{
    QFETCH(bool, dangling);
    TestEnvironment env;
    env.provision();
    const QString outside = env.root() + QStringLiteral("/Notes.txt");
    if (!dangling)
        env.putFile(QStringLiteral("Notes.txt"), "my notes\n");
    QVERIFY(QFile::link(outside, env.linkFolder() + QStringLiteral("Notes")));
    // Takes a snapshot of the whole tree before the write, so only the trash may differ
    // afterwards.
    const QStringList before = env.tree();

    Links::writeLink(env.linkFolder(), QStringLiteral("Notes"), QStringLiteral("http://a/b"));
    // The name in the folder is now the link's own file; what it pointed to is untouched.
    QVERIFY(!QFileInfo(env.linkFolder() + QStringLiteral("Notes")).isSymLink());
    QCOMPARE(env.linkFileBytes(QStringLiteral("Notes")), QByteArray("\"http://a/b\"\r\n"));
    // The file outside the folder keeps its bytes, and for the dangling case it is still absent.
    QCOMPARE(TestEnvironment::readAll(outside), dangling ? QByteArray() : QByteArray("my notes\n"));
    QCOMPARE(QFileInfo::exists(outside), !dangling);
    // The symbolic link it replaced went to the trash itself.
    QCOMPARE(QFileInfo(env.dataHome() + QStringLiteral("/Trash/files/Notes")).symLinkTarget(), outside);
    QStringList after = env.tree();
    // The trash grows by the replaced symbolic link and its record, so only the entries outside
    // the data Trash are compared.
    after.removeIf([](const QString& name) { return name.startsWith(QLatin1String("data/Trash")); });
    QCOMPARE(after, before);
}

// Titles at or just under the 255-byte limit.
void TestLinks::longTitles_data()
{
    QTest::addColumn<QString>("title");

    // Names near the file system's limit of 255 bytes, which a temporary name built from
    // the title would pass.
    QTest::newRow("249 bytes") << QString(249, u'a');
    QTest::newRow("255 bytes") << QString(255, u'a');
    // 127 × 2 + 1 = 255 bytes.
    QTest::newRow("255 bytes with accents") << QString(127, u'\u00e9') + u'a';
}

void TestLinks::longTitles()
{
    QFETCH(QString, title);
    TestEnvironment env;
    env.provision();
    // The second write replaces the first, so that path, with its trash and any name built from
    // the title, runs for a title of full length.
    Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/a-much-longer-url"));
    Links::writeLink(env.linkFolder(), title, QStringLiteral("http://a/b"));
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList{title});
    QCOMPARE(Links::readLinkUrl(env.linkFolder(), title), QStringLiteral("http://a/b"));
    QCOMPARE(env.links(), QStringList{title});
}

// The limit counts the bytes of the stored field, not the characters.
void TestLinks::urlTooLongAsStored_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fits");

    const qsizetype limit = Records::Reader::maxFieldBytes;
    QTest::newRow("at the limit") << QString(limit, u'a') << true;
    QTest::newRow("one byte over") << QString(limit + 1, u'a') << false;
    // Under the limit in characters, over it in the file.
    QTest::newRow("accented letters") << QString(limit / 2 + 1, u'\u00e9') << false;
    // Each LF is stored as %0A, three bytes, so (limit / 3 + 1) of them pass the limit once
    // encoded.
    QTest::newRow("line ends") << QString(limit / 3 + 1, u'\n') << false;
}

void TestLinks::urlTooLongAsStored()
{
    QFETCH(QString, url);
    QFETCH(bool, fits);
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Home"), "\"old\"\r\n");
    QString description;
    const qint32 number =
        errorOf([&] { Links::writeLink(env.linkFolder(), QStringLiteral("Home"), url); }, &description);
    // A URL that fits must read back unchanged.
    if (fits) {
        QCOMPARE(number, 0);
        QCOMPARE(Links::readLinkUrl(env.linkFolder(), QStringLiteral("Home")), url);
        return;
    }
    // Refused at the write, never stored to be refused by every read.
    QCOMPARE(number, qint32(Error::FieldTooLong));
    QVERIFY2(description.contains(env.linkFolder() + QStringLiteral("Home")), qPrintable(description));
    // On refusal the old file keeps its bytes, and no other file is left in the folder.
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"old\"\r\n"));
    QCOMPARE(env.links(), QStringList{"Home"});
}

void TestLinks::killedWriteLeavesNoLink()
{
    TestEnvironment env;
    env.provision();
    env.putLinkFile(QStringLiteral("Home"), "\"http://old/\"\r\n");
    // The write runs in a forked child, so its kill does not end the test.
    const pid_t child = fork();
    if (child == 0) {
        // The file size limit with its signal's default action kills the writer in the
        // middle of its write, as a crash or a kill would.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://new/"));
        // Reached only if the write was not killed; the parent's WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);

    // The old link is intact, and listLinks still shows Home alone.
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://old/\"\r\n"));
    QCOMPARE(Links::listLinks(env.linkFolder()), QStringList{"Home"});
    QCOMPARE(env.links().size(), 2); // the killed write's hidden leftover

    Links::writeLink(env.linkFolder(), QStringLiteral("Home"), QStringLiteral("http://new/"));
    QCOMPARE(env.linkFileBytes(QStringLiteral("Home")), QByteArray("\"http://new/\"\r\n"));
    QCOMPARE(env.links(), QStringList{"Home"}); // and the next write removed it
}

// The folder is made write-only, without read or search permission. Listing, reading and deleting
// must each fail with PermissionDenied, naming the folder.
void TestLinks::unreadableFolder()
{
    // As root, permissions may not stop access, so the test is skipped there.
    const PermissionsHold permissions;
    if (!permissions.holds())
        QSKIP("permissions do not hold here");
    TestEnvironment env;
    env.provision();
    const QString folder = env.linkFolder();
    env.putLinkFile(QStringLiteral("Home"), "\"http://a/b\"\r\n");
    QVERIFY(QFile::setPermissions(folder, QFileDevice::WriteOwner));
    const auto calls = std::initializer_list<std::function<void()>>{
        [&] { Links::listLinks(folder); },
        [&] { Links::readLinkUrl(folder, QStringLiteral("Home")); },
        [&] { Links::deleteLink(folder, QStringLiteral("Home")); },
    };
    for (const auto& call : calls) {
        QString description;
        QCOMPARE(errorOf(call, &description), qint32(Error::PermissionDenied));
        QVERIFY2(description.contains(folder), qPrintable(description));
    }
    // Gives the folder its permissions back, so the final check can list it and the environment
    // can remove it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The refused delete left Home in place.
    QCOMPARE(env.links(), QStringList{"Home"});
}

QTEST_GUILESS_MAIN(TestLinks)
#include "tst_links.moc"
