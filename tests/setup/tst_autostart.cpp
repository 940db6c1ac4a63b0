// SPDX-License-Identifier: MIT
// Starting at login: the entry hopmark-setup writes into the autostart folder and removes.
#include "autostart.h"
#include "error.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

namespace {

// The entry's path below the config home. The tests also build it as "config/" followed by this
// name below the test root, and those paths only meet Autostart's own when the config home is that
// "config" folder.
const QString entryName = QStringLiteral("autostart/io.github.hopmark.hopmark.desktop");

// The whole file, byte for byte, that enable must write. `exec` comes already quoted, as execWord
// makes it, and " --launch" stays outside the quotes: "/usr/bin/hopmark-setup" gives
// Exec="/usr/bin/hopmark-setup" --launch.
QString expectedEntry(const QString& exec)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Hopmark\n"
                          "Comment=Open your web links from a tiny list\n"
                          "Exec=%1 --launch\n"
                          "Icon=io.github.hopmark.hopmark\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

/// Puts a file below the test's root, with the folders it needs.
QString put(const TestEnvironment& env, const QString& name, const QByteArray& bytes)
{
    // The parent folder of root/name is made first, so a name such as "config/autostart/…" can be
    // placed before any folder of it exists.
    QDir().mkpath(QFileInfo(env.root() + QLatin1Char('/') + name).path());
    // The full path comes back, so callers can read the file again or compare with it.
    return env.putFile(name, bytes);
}

} // namespace

// Each case builds its own TestEnvironment, so no entry or folder carries over from one case to
// the next.
class TestAutostart : public QObject {
    Q_OBJECT

private slots:
    void execWord_data();
    void execWord();
    void enableWritesTheEntry();
    void enableReplacesAnOlderEntry();
    void enableFailureNamesTheFile_data();
    void enableFailureNamesTheFile();
    void enableReplacesASymbolicLink_data();
    void enableReplacesASymbolicLink();
    void disableRemovesTheEntry();
    void disableWithoutAnEntry();
};

void TestAutostart::execWord_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("word");
    // Each character that a desktop entry's Exec line treats specially, as the line spells it.
    QTest::newRow("plain") << QStringLiteral("/usr/bin/hopmark-setup") << QStringLiteral("\"/usr/bin/hopmark-setup\"");
    // A blank needs only the surrounding quotes, with no backslash.
    QTest::newRow("blank") << QStringLiteral("/opt/my apps/x") << QStringLiteral("\"/opt/my apps/x\"");
    // Read past the C++ escapes: /a"b must come out as "/a\\"b". One backslash quotes the
    // character inside the Exec word, and the entry's string escaping doubles it. A backtick and a
    // dollar get the same two.
    QTest::newRow("double quote") << QStringLiteral("/a\"b") << QStringLiteral("\"/a\\\\\"b\"");
    QTest::newRow("backtick") << QStringLiteral("/a`b") << QStringLiteral("\"/a\\\\`b\"");
    QTest::newRow("dollar") << QStringLiteral("/a$b") << QStringLiteral("\"/a\\\\$b\"");
    // A lone backslash becomes four: escaped once for the Exec word, then doubled again by the
    // entry's string escaping.
    QTest::newRow("backslash") << QStringLiteral("/a\\b") << QStringLiteral("\"/a\\\\\\\\b\"");
    // A percent sign is doubled rather than backslashed, because Exec reads a single % as the
    // start of a field code.
    QTest::newRow("percent") << QStringLiteral("/100%/x") << QStringLiteral("\"/100%%/x\"");
}

void TestAutostart::execWord()
{
    QFETCH(QString, path);
    QFETCH(QString, word);
    QCOMPARE(Autostart::execWord(path), word);
}

void TestAutostart::enableWritesTheEntry()
{
    TestEnvironment env;
    QString out;
    QTextStream stream(&out);
    // The path holds a blank, so the Exec line is only right if the word comes out quoted.
    Autostart::enable(QStringLiteral("/opt/hop mark/hopmark-setup"), stream);

    const QString path = env.configHome() + QLatin1Char('/') + entryName;
    // entryPath must name the very file enable wrote, because disable and the messages use it.
    QCOMPARE(Autostart::entryPath(), path);
    QCOMPARE(QString::fromUtf8(TestEnvironment::readAll(path)),
             expectedEntry(QStringLiteral("\"/opt/hop mark/hopmark-setup\"")));
    // The message gives the full path and ends with exactly one newline.
    QCOMPARE(out, QStringLiteral("Hopmark starts at login: ") + path + QLatin1Char('\n'));
    // Only the entry itself is in the folder: nothing else, such as a half-written copy, is left
    // beside it.
    QCOMPARE(TestEnvironment::entries(env.configHome() + QStringLiteral("/autostart")),
             QStringList{QStringLiteral("io.github.hopmark.hopmark.desktop")});
}

void TestAutostart::enableReplacesAnOlderEntry()
{
    TestEnvironment env;
    // An older entry with another Exec line sits in the entry's place before enable runs.
    const QString path = put(env, QStringLiteral("config/") + entryName, "[Desktop Entry]\nExec=/old/place\n");
    QString out;
    QTextStream stream(&out);
    Autostart::enable(QStringLiteral("/usr/bin/hopmark-setup"), stream);
    // The file is replaced as a whole, not merged: the old Exec line is gone.
    QCOMPARE(QString::fromUtf8(TestEnvironment::readAll(path)),
             expectedEntry(QStringLiteral("\"/usr/bin/hopmark-setup\"")));
}

void TestAutostart::enableFailureNamesTheFile_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<QString>("kind");
    // The word the error uses for what belongs in the place: "folder" or "regular file".
    QTest::addColumn<QString>("what");
    // Files in the way that no one, not even root, can write through, each named as what it is.
    QTest::newRow("a file where the folder belongs")
        << QStringLiteral("config/autostart") << QStringLiteral("file") << QStringLiteral("folder");
    QTest::newRow("a FIFO where the folder belongs")
        << QStringLiteral("config/autostart") << QStringLiteral("fifo") << QStringLiteral("folder");
    // A folder with a file inside it, so the entry's place cannot simply be removed as an empty
    // folder.
    QTest::newRow("a folder where the entry belongs")
        << QStringLiteral("config/") + entryName << QStringLiteral("folder") << QStringLiteral("regular file");
    QTest::newRow("a FIFO where the entry belongs")
        << QStringLiteral("config/") + entryName << QStringLiteral("fifo") << QStringLiteral("regular file");
}

void TestAutostart::enableFailureNamesTheFile()
{
    QFETCH(QString, inTheWay);
    QFETCH(QString, kind);
    QFETCH(QString, what);
    TestEnvironment env;
    const QString path = env.root() + QLatin1Char('/') + inTheWay;
    // "file" puts plain bytes in the place, and "folder" puts a file named x below it. Anything
    // else makes a FIFO with mkfifo, after making its parent folders.
    if (kind == QLatin1String("file"))
        put(env, inTheWay, "in the way");
    else if (kind == QLatin1String("folder"))
        put(env, inTheWay + QStringLiteral("/x"), "in the way");
    else
        QVERIFY(QDir().mkpath(QFileInfo(path).path()) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    // A snapshot of every path below the root, to prove that a failed enable changes nothing.
    const QStringList before = env.tree();
    QString out;
    QTextStream stream(&out);
    try {
        Autostart::enable(QStringLiteral("/usr/bin/hopmark-setup"), stream);
        // Reaching this line means enable returned instead of throwing.
        QFAIL("no error");
    } catch (const Error& error) {
        QCOMPARE(error.number(), qint32(Error::PathFileAccess));
        // The description names the full path under the root and what should have been there.
        QCOMPARE(error.description(),
                 QStringLiteral("Path/File access error: %1 exists but is not a %2").arg(path, what));
    }
    // Nothing is printed when enable fails.
    QCOMPARE(out, QString());
    QCOMPARE(env.tree(), before);
    // When the entry's own place is taken by a folder or a FIFO, disable must refuse with the same
    // error rather than remove it, and must also leave the tree unchanged.
    if (inTheWay.endsWith(entryName)) {
        try {
            Autostart::disable(stream);
            QFAIL("no error");
        } catch (const Error& error) {
            QCOMPARE(error.number(), qint32(Error::PathFileAccess));
        }
        QCOMPARE(env.tree(), before);
    }
}

void TestAutostart::enableReplacesASymbolicLink_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("to a file elsewhere") << QStringLiteral("elsewhere");
    QTest::newRow("to nothing") << QStringLiteral("nothing");
    // Relative targets lie below the test root. /dev/null is used as it is.
    QTest::newRow("to a device") << QStringLiteral("/dev/null");
}

void TestAutostart::enableReplacesASymbolicLink()
{
    QFETCH(QString, target);
    TestEnvironment env;
    const QString elsewhere = put(env, QStringLiteral("elsewhere"), "someone's file\n");
    const QString path = env.configHome() + QLatin1Char('/') + entryName;
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // A symbolic link stands in the entry's place, pointing at a file, at nothing, or at a device.
    QVERIFY(QFile::link(target.startsWith(u'/') ? target : env.root() + QLatin1Char('/') + target, path));
    QString out;
    QTextStream stream(&out);
    Autostart::enable(QStringLiteral("/usr/bin/hopmark-setup"), stream);
    // The link itself was replaced by a regular file, not written through.
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(QString::fromUtf8(TestEnvironment::readAll(path)),
             expectedEntry(QStringLiteral("\"/usr/bin/hopmark-setup\"")));
    // The file the link pointed at keeps its bytes, and the missing target was not created.
    QCOMPARE(TestEnvironment::readAll(elsewhere), QByteArray("someone's file\n"));
    QVERIFY(!QFileInfo::exists(env.root() + QStringLiteral("/nothing")));
}

void TestAutostart::disableRemovesTheEntry()
{
    TestEnvironment env;
    QString out;
    QTextStream stream(&out);
    Autostart::enable(QStringLiteral("/usr/bin/hopmark-setup"), stream);
    // Enable's message is dropped, so only disable's text is compared.
    out.clear();
    Autostart::disable(stream);
    QVERIFY(!QFileInfo::exists(Autostart::entryPath()));
    QCOMPARE(out, QStringLiteral("Hopmark no longer starts at login: removed ") + Autostart::entryPath() +
                      QLatin1Char('\n'));
}

void TestAutostart::disableWithoutAnEntry()
{
    TestEnvironment env;
    QString out;
    QTextStream stream(&out);
    // With no entry, disable only reports this; it throws nothing.
    Autostart::disable(stream);
    QCOMPARE(out, QStringLiteral("Hopmark does not start at login: there is no ") + Autostart::entryPath() +
                      QLatin1Char('\n'));
    // Disable creates no autostart folder just to find it empty.
    QVERIFY(!QFileInfo::exists(env.configHome() + QStringLiteral("/autostart")));
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
