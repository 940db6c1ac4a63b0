// SPDX-License-Identifier: MIT
#include "error.h"
#include "settings.h"
#include "setup.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

namespace {

// The status starts at -1, so a run that never set it matches neither 0 nor 1.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs Setup::run once with both streams captured into strings, and returns its status and text.
Outcome runSetup()
{
    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    outcome.status = Setup::run(out, err);
    return outcome;
}

/// Points PATH at a folder of our own, with or without an xdg-open in it.
class FakePath {
public:
    // PATH is replaced by the test's own bin folder alone, so only the fake xdg-open can be found.
    // Without one, `opener` stays empty.
    FakePath(const TestEnvironment& env, bool withOpener) : m_old(qgetenv("PATH"))
    {
        const QString bin = env.root() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        if (withOpener) {
            opener = bin + QStringLiteral("/xdg-open");
            QFile file(opener);
            // The script is just an interpreter line. The owner's execute bit set below is what
            // makes it count as a program.
            file.open(QIODevice::WriteOnly);
            file.write("#!/bin/sh\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(bin));
    }
    // The saved PATH is put back, so later cases see the machine's PATH again.
    ~FakePath() { qputenv("PATH", m_old); }
    QString opener;

private:
    QByteArray m_old;
};

QString text(const QString& keyPath, const QString& name)
{
    // Reads one value of the key at `keyPath` as text.
    return SettingsKey::open(keyPath).read(name).toString();
}

} // namespace

class TestSetup : public QObject {
    Q_OBJECT

private slots:
    void firstRunCreatesEverything();
    void secondRunChangesNothing();
    void createsOnlyWhatIsMissing();
    void noOpenerNoBrowser();
    void unwritableConfigFolder();
    void linkFolderCannotBeMade();
    void somethingElseInThePlace_data();
    void somethingElseInThePlace();
};

void TestSetup::firstRunCreatesEverything()
{
    TestEnvironment env;
    const FakePath path(env, true);
    const Outcome outcome = runSetup();
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QString());

    // On a first run both coordinates get the default of 1200.
    const WindowPosition position = readWindowPosition();
    QCOMPARE(position.left, 1200.0f);
    QCOMPARE(position.top, 1200.0f);
    // Browser holds the full path of the xdg-open found on PATH.
    QCOMPARE(readBrowser(), path.opener);
    QCOMPARE(text(Keys::WindowsSetup, QStringLiteral("WinDir")), env.dataHome() + QStringLiteral("/Hopmark"));
    // The link folder is derived from WinDir, which defaults to the data home's Hopmark folder.
    QCOMPARE(linkFolderPath(), env.linkFolder());
    QVERIFY(QFileInfo(env.linkFolder()).isDir());

    const QString settingsFile = SettingsKey::fileFor(Keys::Settings);
    const QString setupFile = SettingsKey::fileFor(Keys::WindowsSetup);
    // Order matters: the settings key and its values come first, then the Windows setup key, then
    // the link folder.
    QCOMPARE(outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{
                 QStringLiteral("Created the settings key ") + settingsFile,
                 QStringLiteral("Set PositionX = 1200 in ") + settingsFile,
                 QStringLiteral("Set PositionY = 1200 in ") + settingsFile,
                 QStringLiteral("Set Browser = ") + path.opener + QStringLiteral(" in ") + settingsFile,
                 QStringLiteral("Created the Windows setup key ") + setupFile,
                 QStringLiteral("Set WinDir = ") + env.winDir() + QStringLiteral(" in ") + setupFile,
                 QStringLiteral("Created the link folder ") + env.linkFolder(),
             }));
}

void TestSetup::secondRunChangesNothing()
{
    TestEnvironment env;
    const FakePath path(env, true);
    QCOMPARE(runSetup().status, 0);
    // The user moves the window and chooses another browser.
    writeWindowPosition({45, 300});
    writeBrowser(QStringLiteral("/opt/browser/run"));
    // Both files are snapshotted byte for byte, to prove the second run rewrites neither.
    const QByteArray settings = TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings));
    const QByteArray windowsSetup = TestEnvironment::readAll(SettingsKey::fileFor(Keys::WindowsSetup));

    const Outcome outcome = runSetup();
    QCOMPARE(outcome.status, 0);
    // An already complete setup prints exactly this one line.
    QCOMPARE(outcome.out, QStringLiteral("Hopmark is set up: nothing to do.\n"));
    QCOMPARE(outcome.err, QString());
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)), settings);
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::WindowsSetup)), windowsSetup);
    QCOMPARE(readWindowPosition().top, 45.0f);
    QCOMPARE(readWindowPosition().left, 300.0f);
    QCOMPARE(readBrowser(), QStringLiteral("/opt/browser/run"));
}

void TestSetup::createsOnlyWhatIsMissing()
{
    TestEnvironment env;
    const FakePath path(env, true);
    // Browser and WinDir are set beforehand. Only the window position and the link folder are
    // missing.
    SettingsKey::create(Keys::Settings).write(QStringLiteral("Browser"), QStringLiteral("/opt/mine"));
    const QString winDir = env.root() + QStringLiteral("/windows");
    SettingsKey::create(Keys::WindowsSetup).write(QStringLiteral("WinDir"), winDir);

    const Outcome outcome = runSetup();
    QCOMPARE(outcome.status, 0);
    const QString settingsFile = SettingsKey::fileFor(Keys::Settings);
    // No "Created" lines appear for the keys, since both exist. The link folder follows the WinDir
    // given above, not the default.
    QCOMPARE(outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{
                 QStringLiteral("Set PositionX = 1200 in ") + settingsFile,
                 QStringLiteral("Set PositionY = 1200 in ") + settingsFile,
                 QStringLiteral("Created the link folder ") + linkFolderPath(winDir),
             }));
    QCOMPARE(readBrowser(), QStringLiteral("/opt/mine"));
    QCOMPARE(readWindowPosition().left, 1200.0f);
    QVERIFY(QFileInfo(linkFolderPath(winDir)).isDir());
    // The default link folder is never made once WinDir points elsewhere.
    QVERIFY(!QFileInfo::exists(env.linkFolder()));
}

void TestSetup::noOpenerNoBrowser()
{
    TestEnvironment env;
    const FakePath path(env, false);
    const Outcome outcome = runSetup();
    QCOMPARE(outcome.status, 0);
    // Without an opener, Browser is left unset and the run still succeeds, printing a note on out.
    QVERIFY(!SettingsKey::open(Keys::Settings).contains(QStringLiteral("Browser")));
    QVERIFY2(outcome.out.contains(QLatin1String("xdg-open is not installed")), qPrintable(outcome.out));
    QVERIFY(QFileInfo(env.linkFolder()).isDir());
}

void TestSetup::unwritableConfigFolder()
{
    TestEnvironment env;
    // A file where the settings key's folder belongs: no one, not even root, can write there.
    env.putFile(QStringLiteral("config/Ormond Software"), "in the way");
    const Outcome outcome = runSetup();
    // Failure gives status 1, with nothing on out and the settings file named on err.
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QString());
    QVERIFY2(outcome.err.contains(SettingsKey::fileFor(Keys::Settings)), qPrintable(outcome.err));
    // Setup stops at the first failure: neither the Windows setup key nor the link folder is
    // created.
    QVERIFY(!QFileInfo::exists(SettingsKey::fileFor(Keys::WindowsSetup)));
    QVERIFY(!QFileInfo::exists(env.linkFolder()));
}

void TestSetup::linkFolderCannotBeMade()
{
    TestEnvironment env;
    // A file in the place of the default Hopmark data folder, so the link folder below it cannot
    // be made.
    env.putFile(QStringLiteral("data/Hopmark"), "in the way");
    const Outcome outcome = runSetup();
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(env.linkFolder()), qPrintable(outcome.err));
}

void TestSetup::somethingElseInThePlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("FIFO as the settings file")
        << QStringLiteral("fifo") << QStringLiteral("{settings} exists but is not a regular file");
    QTest::newRow("settings file a symbolic link to a device")
        << QStringLiteral("device") << QStringLiteral("{settings} exists but is not a regular file");
    QTest::newRow("file as the link folder")
        << QStringLiteral("file") << QStringLiteral("{folder} exists but is not a folder");
}

void TestSetup::somethingElseInThePlace()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TestEnvironment env;
    const QString settings = SettingsKey::fileFor(Keys::Settings);
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QString linkFolder = env.linkFolder();
    // The last character is cut off. The shortened path is both where the file goes and the path
    // the message must name.
    linkFolder.chop(1);
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // A symbolic link to a device counts as not a regular file, just like a FIFO does.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), settings));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(linkFolder).path()));
        // putFile takes a path relative to the root. A root of "/r" and a path of "/r/data/x" give
        // "data/x".
        env.putFile(linkFolder.mid(env.root().size() + 1), "in the way");
    }
    const Outcome outcome = runSetup();
    QCOMPARE(outcome.status, 1);
    // Err must begin with the program's prefix and the error text for the path, ending in a
    // newline. replace changes `message` in place.
    QVERIFY2(outcome.err.startsWith(
                 QStringLiteral("hopmark-setup: Path/File access error: ") +
                 message.replace(QLatin1String("{settings}"), settings).replace(QLatin1String("{folder}"), linkFolder) +
                 u'\n'),
             qPrintable(outcome.err));
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
