// SPDX-License-Identifier: MIT
#include "error.h"
#include "errorof.h"
#include "noaccess.h"
#include "settings.h"
#include "testenv.h"
#include "tinydisk.h"
#include "writelimit.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Writes a key's file by hand, as a user with an editor would.
void putKeyFile(const QString& keyPath, const QByteArray& contents)
{
    // The key path decides which file holds the key.
    const QString file = SettingsKey::fileFor(keyPath);
    // The key's folders may not exist yet in a fresh environment.
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    // Truncate, so no earlier contents remain past the new end.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed and flushed when out goes out of scope.
    out.write(contents);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void keyFiles();
    void missingKey_data();
    void missingKey();
    void missingValue();
    void valuesLiveInGeneral();
    void floatRoundTrip_data();
    void floatRoundTrip();
    void manyFloatsRoundTrip();
    void numberTexts_data();
    void numberTexts();
    void notANumber_data();
    void notANumber();
    void windowPosition();
    void browser();
    void browserIfAny();
    void nothingCached();
    void linkFolderPath_data();
    void linkFolderPath();
    void linkFolderReadsWinDir();
    void failedWrite_data();
    void failedWrite();
    void qsettingsOnAFailedWrite_data();
    void qsettingsOnAFailedWrite();
    void qsettingsDropsTheUsersLines();
    void positionInOneRewrite();
    void heldPositionIsNotRewritten_data();
    void heldPositionIsNotRewritten();
    void readsWhatQSettingsWrites_data();
    void readsWhatQSettingsWrites();
    void writesWhatQSettingsReads_data();
    void writesWhatQSettingsReads();
    void createMakesTheKey();
    void unreadableKey();
    void readsAsQSettingsReads_data();
    void readsAsQSettingsReads();
    void readsNumbersQSettingsWrites_data();
    void readsNumbersQSettingsWrites();
    void storedPositionReadsBack_data();
    void storedPositionReadsBack();
    void valueShownEscaped();
    void specialFileIsNamed_data();
    void specialFileIsNamed();
};

// Each key is kept as a .conf file below the environment's config home, the parts of the key path
// becoming folders.
void TestSettings::keyFiles()
{
    TestEnvironment env;
    QCOMPARE(SettingsKey::fileFor(Keys::Settings), env.configHome() + QStringLiteral("/Ormond Software/Hopmark.conf"));
    QCOMPARE(SettingsKey::fileFor(Keys::WindowsSetup),
             env.configHome() + QStringLiteral("/Microsoft/Windows/CurrentVersion/Setup.conf"));
}

// The environment is fresh and nothing is provisioned, so every row, even the known keys, must
// report KeyNotFound.
void TestSettings::missingKey_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("settings key") << Keys::Settings;
    QTest::newRow("windows setup key") << Keys::WindowsSetup;
    QTest::newRow("other root") << QStringLiteral("\\HKEY_CURRENT_USER\\SOFTWARE\\Ormond Software\\Hopmark");
    QTest::newRow("root only") << QStringLiteral("\\HKEY_LOCAL_MACHINE\\SOFTWARE\\");
    // A path with a parent step must still report KeyNotFound, not some other error.
    QTest::newRow("parent step") << QStringLiteral("\\HKEY_LOCAL_MACHINE\\SOFTWARE\\..\\x");
}

void TestSettings::missingKey()
{
    QFETCH(QString, path);
    TestEnvironment env;
    QString description;
    QCOMPARE(errorOf([&] { SettingsKey::open(path); }, &description), qint32(Error::KeyNotFound));
    QVERIFY2(description.contains(path), qPrintable(description));
}

void TestSettings::missingValue()
{
    TestEnvironment env;
    putKeyFile(Keys::Settings, "[General]\nPositionX=1200\n");
    const SettingsKey key = SettingsKey::open(Keys::Settings);
    // contains answers per value name without reading the value.
    QVERIFY(key.contains(QStringLiteral("PositionX")));
    QVERIFY(!key.contains(QStringLiteral("Browser")));
    QString description;
    // Reading a missing value fails with ValueNotFound, and the description names both the value
    // and the key path.
    QCOMPARE(errorOf([&] { key.read(QStringLiteral("Browser")); }, &description), qint32(Error::ValueNotFound));
    QVERIFY2(description.contains(QLatin1String("Browser")) && description.contains(Keys::Settings),
             qPrintable(description));
    // Stored::browser goes through the same read and fails the same way.
    QCOMPARE(errorOf([] { Stored::browser(); }), qint32(Error::ValueNotFound));
}

// provision writes the values as name=value lines under a leading [General] header.
void TestSettings::valuesLiveInGeneral()
{
    TestEnvironment env;
    env.provision(1200, 300, QStringLiteral("/usr/bin/xdg-open"));
    const QByteArray text = TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings));
    QVERIFY2(text.startsWith("[General]\n"), text.constData());
    QVERIFY2(text.contains("\nPositionX=1200\n"), text.constData());
    QVERIFY2(text.contains("\nPositionY=300\n"), text.constData());
    QVERIFY2(text.contains("\nBrowser=/usr/bin/xdg-open\n"), text.constData());
}

void TestSettings::floatRoundTrip_data()
{
    QTest::addColumn<float>("value");

    QTest::newRow("1200") << 1200.0f;
    QTest::newRow("zero") << 0.0f;
    QTest::newRow("negative") << -15.0f;
    QTest::newRow("fraction") << 1200.1f;
    // One third is not exact in binary, so a text form with too few digits would change its bits.
    QTest::newRow("third") << 1.0f / 3.0f;
    QTest::newRow("tiny") << 1e-7f;
    // The largest finite float must not round up past the float range on the way back.
    QTest::newRow("largest") << 3.4028235e38f;
    // 16777218 is 2^24 + 2, where floats lie 2 apart, so it is exact only if no precision is lost
    // in the text.
    QTest::newRow("past 2^24") << 16777218.0f;
}

void TestSettings::floatRoundTrip()
{
    QFETCH(float, value);
    TestEnvironment env;
    env.provision();
    SettingsKey::open(Keys::Settings).write(QStringLiteral("PositionX"), value);
    const float read =
        toSingle(SettingsKey::open(Keys::Settings).read(QStringLiteral("PositionX")), QStringLiteral("PositionX"));
    // Bits are compared with memcmp because QCOMPARE compares floats fuzzily and would hide an
    // off-by-one-bit value.
    QCOMPARE(std::memcmp(&read, &value, sizeof value), 0);
}

void TestSettings::manyFloatsRoundTrip()
{
    TestEnvironment env;
    env.provision();
    SettingsKey key = SettingsKey::open(Keys::Settings);
    // A fixed seed gives the same 300 values on every run.
    QRandomGenerator random(20240229);
    for (int i = 0; i < 300; ++i) {
        quint32 bits = random.generate();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinities are skipped: toSingle refuses them, as the notANumber rows show.
        if (!std::isfinite(value))
            continue;
        key.write(QStringLiteral("PositionY"), value);
        const float read = toSingle(key.read(QStringLiteral("PositionY")), QStringLiteral("PositionY"));
        // On failure the message shows the value with 17 significant digits.
        QVERIFY2(std::memcmp(&read, &value, sizeof value) == 0, qPrintable(QString::number(double(value), 'g', 17)));
    }
}

void TestSettings::numberTexts_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<float>("value");

    QTest::newRow("1200") << QByteArray("1200") << 1200.0f;
    // Blanks around the number and quotes around it are accepted.
    QTest::newRow("blanks") << QByteArray(" 1200 ") << 1200.0f;
    QTest::newRow("quoted text") << QByteArray("\"300\"") << 300.0f;
    QTest::newRow("decimal") << QByteArray("12.5") << 12.5f;
    QTest::newRow("negative") << QByteArray("-15") << -15.0f;
    // An exponent is read: 1.2e3 gives 1200.
    QTest::newRow("exponent") << QByteArray("1.2e3") << 1200.0f;
}

void TestSettings::numberTexts()
{
    QFETCH(QByteArray, stored);
    QFETCH(float, value);
    TestEnvironment env;
    // The same text is stored for both values, so both must read as the same float.
    putKeyFile(Keys::Settings, "[General]\nPositionX=" + stored + "\nPositionY=" + stored + "\n");
    const WindowPosition position = Stored::windowPosition();
    QCOMPARE(position.left, value);
    QCOMPARE(position.top, value);
}

void TestSettings::notANumber_data()
{
    QTest::addColumn<QVariant>("data");

    QTest::newRow("word") << QVariant(QStringLiteral("left"));
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("trailing letters") << QVariant(QStringLiteral("12px"));
    QTest::newRow("comma decimal") << QVariant(QStringLiteral("12,5"));
    QTest::newRow("not a number") << QVariant(QStringLiteral("nan"));
    QTest::newRow("infinite") << QVariant(QStringLiteral("inf"));
    // 1e39 lies beyond the largest float, about 3.4e38, so it is a mismatch and not an infinity.
    QTest::newRow("beyond float") << QVariant(QStringLiteral("1e39"));
    // A QVariant with no value at all is a mismatch too.
    QTest::newRow("invalid") << QVariant();
}

void TestSettings::notANumber()
{
    QFETCH(QVariant, data);
    QString description;
    // toSingle needs no file: it works on the QVariant alone and uses the name only in the
    // description.
    QCOMPARE(errorOf([&] { toSingle(data, QStringLiteral("PositionX")); }, &description), qint32(Error::TypeMismatch));
    QVERIFY2(description.contains(QLatin1String("PositionX")), qPrintable(description));
}

void TestSettings::windowPosition()
{
    TestEnvironment env;
    // provision stores 1200 as PositionX and 300 as PositionY.
    env.provision(1200, 300);
    WindowPosition position = Stored::windowPosition();
    QCOMPARE(position.left, 1200.0f);
    QCOMPARE(position.top, 300.0f);

    // The braced order is top, then left: 45.5 reads back as top and -30 as left.
    Stored::setWindowPosition({45.5f, -30.0f});
    position = Stored::windowPosition();
    QCOMPARE(position.top, 45.5f);
    QCOMPARE(position.left, -30.0f);

    // With only PositionX stored, reading the position fails, because it needs both values.
    putKeyFile(Keys::Settings, "[General]\nPositionX=1200\n");
    QCOMPARE(errorOf([] { Stored::windowPosition(); }), qint32(Error::ValueNotFound));
}

void TestSettings::browser()
{
    TestEnvironment env;
    env.provision();
    // Backslashes, a blank with a comma, a leading @ (which QSettings uses to mark typed values)
    // and an accented character must all read back as written.
    for (const QString& program : {QStringLiteral("C:\\b\\browser.exe"), QStringLiteral("/opt/my browser, 2/run"),
                                   QStringLiteral("@home"), QStringLiteral("/usr/bin/caf\u00e9")}) {
        Stored::setBrowser(program);
        QCOMPARE(Stored::browser(), program);
    }
}

void TestSettings::browserIfAny()
{
    TestEnvironment env;
    // No Browser value yet, as before a first choice: none, where readBrowser() fails.
    putKeyFile(Keys::Settings, "[General]\nPositionX=1\nPositionY=2\n");
    QCOMPARE(readBrowserIfAny(SettingsKey::open(Keys::Settings)), QString());
    QCOMPARE(errorOf([] { readBrowser(SettingsKey::open(Keys::Settings)); }), qint32(Error::ValueNotFound));
    putKeyFile(Keys::Settings, "[General]\nBrowser=/usr/bin/x\n");
    QCOMPARE(readBrowserIfAny(SettingsKey::open(Keys::Settings)), QStringLiteral("/usr/bin/x"));
}

void TestSettings::nothingCached()
{
    TestEnvironment env;
    env.provision(1200, 300, QStringLiteral("/usr/bin/first"));
    // Each Stored call reads the file anew, so the changes made by hand below are seen at once.
    QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/first"));
    putKeyFile(Keys::Settings, "[General]\nPositionX=1\nPositionY=2\nBrowser=/usr/bin/second-browser\n");
    QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/second-browser"));
    QCOMPARE(Stored::windowPosition().top, 2.0f);

    // With the file gone, the key itself is missing.
    QFile::remove(SettingsKey::fileFor(Keys::Settings));
    QCOMPARE(errorOf([] { Stored::browser(); }), qint32(Error::KeyNotFound));
}

// The folder is WinDir plus a fixed subfolder path, joined by plain concatenation: the rows show a
// trailing separator doubled, backslashes kept and dot steps not resolved.
void TestSettings::linkFolderPath_data()
{
    QTest::addColumn<QString>("winDir");
    QTest::addColumn<QString>("folder");

    QTest::newRow("plain") << "/home/ann/.local/share/Hopmark"
                           << "/home/ann/.local/share/Hopmark/System/Hopmark/";
    QTest::newRow("trailing separator doubles") << "/home/ann/Hopmark/"
                                                << "/home/ann/Hopmark//System/Hopmark/";
    QTest::newRow("windows") << "C:\\WINDOWS"
                             << "C:\\WINDOWS/System/Hopmark/";
    QTest::newRow("not normalised") << "a/./b/.."
                                    << "a/./b/../System/Hopmark/";
}

void TestSettings::linkFolderPath()
{
    QFETCH(QString, winDir);
    QFETCH(QString, folder);
    QCOMPARE(::linkFolderPath(winDir), folder);
}

void TestSettings::linkFolderReadsWinDir()
{
    TestEnvironment env;
    // Before provision the setup key does not exist.
    QCOMPARE(errorOf([] { ::linkFolderPath(); }), qint32(Error::KeyNotFound));
    env.provision();
    // provision writes a WinDir that gives the environment's link folder.
    QCOMPARE(::linkFolderPath(), env.linkFolder());
    putKeyFile(Keys::WindowsSetup, "[General]\nWinDir=/elsewhere/\n");
    // WinDir is read on each call: "/elsewhere/" plus the fixed subfolder path doubles the slash.
    QCOMPARE(::linkFolderPath(), QStringLiteral("/elsewhere//System/Hopmark/"));
    putKeyFile(Keys::WindowsSetup, "[General]\n");
    // The key exists but holds no WinDir value.
    QCOMPARE(errorOf([] { ::linkFolderPath(); }), qint32(Error::ValueNotFound));
}

void TestSettings::failedWrite_data()
{
    QTest::addColumn<bool>("fullDisk"); // else the file size limit stops the write
    QTest::addColumn<qint64>("room");   // bytes left on the disk, or that the size limit lets through
    QTest::addColumn<QString>("reason");

    // The new file needs two pages of the disk: with one page free, its first part is written.
    QTest::newRow("full disk, to the last byte") << true << qint64(0) << "No space left on device";
    QTest::newRow("full disk, a few bytes left") << true << qint64(16) << "No space left on device";
    QTest::newRow("full disk, a page and a few bytes left")
        << true << qint64(4096 + 16) << "No space left on device";
    QTest::newRow("size limit, nothing") << false << qint64(0) << "File too large";
    // A negative room counts back from the new file's size: the limit is newSize - 16, so all but
    // the last 16 bytes get written.
    QTest::newRow("size limit, a few bytes short") << false << qint64(-16) << "File too large";
}

namespace {

/// A browser path long enough that its settings file fills more than one page of a disk.
const QString LongBrowser = QStringLiteral("/opt/") + QString(6000, u'b');

/// The size of the settings file once it holds LongBrowser.
qint64 sizeWithLongBrowser(const QByteArray& before)
{
    // The provisioned browser "/usr/bin/first" (14 bytes) is replaced by the 6005 ASCII characters
    // of LongBrowser, so the file grows by 5991 bytes.
    return before.size() - QByteArray("/usr/bin/first").size() + LongBrowser.size();
}

/// Makes the next write of the settings file fail: `room` as failedWrite_data() gives it.
std::unique_ptr<WriteLimit> failNextWrite(const TinyDisk& disk, bool fullDisk, qint64 room, qint64 newSize)
{
    // On a full disk, room is the number of bytes fill leaves free, and no limit object is needed.
    if (fullDisk) {
        disk.fill(room);
        return nullptr;
    }
    // A non-negative room is the limit itself; a negative one is counted back from newSize.
    return std::make_unique<WriteLimit>(rlim_t(room < 0 ? newSize + room : room));
}

} // namespace

// A settings write that fails, on a disk full to the last byte or nearly so, or stopped by the
// file size limit at its start or near its end: the old file stays whole and the error says
// which file and why.
void TestSettings::failedWrite()
{
    QFETCH(bool, fullDisk);
    QFETCH(qint64, room);
    QFETCH(QString, reason);
    TestEnvironment env;
    TinyDisk disk;
    if (fullDisk) {
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path())); // the environment restores it
    }
    env.provision(1200, 300, QStringLiteral("/usr/bin/first"));
    const QString file = SettingsKey::fileFor(Keys::Settings);
    const QByteArray before = TestEnvironment::readAll(file);
    QString description;
    {
        // The key is opened and its file read before the failure is set up, so only the write
        // meets it.
        SettingsKey key = SettingsKey::open(Keys::Settings);
        const auto limit = failNextWrite(disk, fullDisk, room, sizeWithLongBrowser(before));
        QCOMPARE(errorOf([&] { key.write(QStringLiteral("Browser"), LongBrowser); }, &description),
                 qint32(Error::PathFileAccess));
        // With no room at all, a position write through Stored fails the same way.
        if (room == 0)
            QCOMPARE(errorOf([] { Stored::setWindowPosition({1, 2}); }), qint32(Error::PathFileAccess));
    }
    QVERIFY2(description.contains(file) && description.contains(reason), qPrintable(description));
    QCOMPARE(TestEnvironment::readAll(file), before);
    // Reading back through Stored still gives the old browser.
    QCOMPARE(Stored::browser(), QStringLiteral("/usr/bin/first"));
    // Only the settings file stays in its folder: the failed write left no temporary file behind.
    QCOMPARE(TestEnvironment::entries(QFileInfo(file).path()), QStringList{"Hopmark.conf"});
}

void TestSettings::qsettingsOnAFailedWrite_data()
{
    // The same rows as failedWrite, so both writers meet the same failures.
    failedWrite_data();
}

// What QSettings does where failedWrite() holds our writer. With no room at all it leaves the
// old file whole and reports AccessError (without the cause, which ours names). But where
// part of the new file fits, on a disk with a page left or under a size limit a few bytes too
// small, it reports success for a write that failed and leaves the settings file empty or cut
// short: the settings are lost. So the settings are written by our own writer.
void TestSettings::qsettingsOnAFailedWrite()
{
    QFETCH(bool, fullDisk);
    QFETCH(qint64, room);
    TestEnvironment env;
    TinyDisk disk;
    if (fullDisk) {
        if (!disk.mounted())
            QSKIP(qPrintable(disk.whyNot()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    }
    env.provision(1200, 300, QStringLiteral("/usr/bin/first"));
    const QString file = SettingsKey::fileFor(Keys::Settings);
    const QByteArray before = TestEnvironment::readAll(file);
    QSettings::Status status = QSettings::NoError;
    {
        QSettings store(file, QSettings::IniFormat);
        // The store reads the file before the failure is set up.
        QCOMPARE(store.value(QStringLiteral("Browser")).toString(), QStringLiteral("/usr/bin/first"));
        const auto limit = failNextWrite(disk, fullDisk, room, sizeWithLongBrowser(before));
        store.setValue(QStringLiteral("Browser"), LongBrowser);
        // sync forces the write now, while the limit or full disk is in place.
        store.sync();
        status = store.status();
    }
    const QByteArray after = TestEnvironment::readAll(file);
    // The fault our writer exists for: when part of the new file could be written, QSettings
    // (Qt 6.4) reports no error and leaves the file empty, or cut short, the settings lost.
    QEXPECT_FAIL("full disk, a page and a few bytes left", "QSettings reports success and leaves an empty file",
                 Abort);
    QEXPECT_FAIL("size limit, a few bytes short", "QSettings reports success and leaves the file cut short", Abort);
    QVERIFY2(status == QSettings::AccessError && after == before,
             qPrintable(QStringLiteral("status %1, %2 of %3 bytes").arg(status).arg(after.size()).arg(before.size())));
    QCOMPARE(TestEnvironment::entries(QFileInfo(file).path()), QStringList{"Hopmark.conf"});
}

// Also, QSettings writes the file anew from the values it read, so a write drops the user's
// comments, which ours keeps.
void TestSettings::qsettingsDropsTheUsersLines()
{
    TestEnvironment env;
    env.provision();
    const QByteArray text("; my browser, chosen by hand\n[General]\nBrowser=/usr/bin/x\n");
    putKeyFile(Keys::Settings, text);
    {
        QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
        store.setValue(QStringLiteral("PositionX"), QStringLiteral("2"));
    }
    QVERIFY(!TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)).contains("; my browser"));

    putKeyFile(Keys::Settings, text);
    SettingsKey key = SettingsKey::open(Keys::Settings);
    // Our writer keeps the comment and appends the new value at the end of [General]; 2.0f is
    // written as "2".
    key.write(QStringLiteral("PositionX"), 2.0f);
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)), text + "PositionX=2\n");
}

void TestSettings::positionInOneRewrite()
{
    TestEnvironment env;
    env.provision();
    // The values' order and every other line stay as they are.
    putKeyFile(
        Keys::Settings,
        "; mine\n[General]\nBrowser=/usr/bin/x\nPositionY=1\nOther=\"a, b\"\nPositionX=2\n\n[Group]\nPositionX=9\n");
    // Both values are replaced where they stand, while the PositionX in [Group] is left alone. The
    // top goes to PositionY and the left to PositionX, and -30 is written without a decimal part.
    Stored::setWindowPosition({45.5f, -30.0f});
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)),
             QByteArray("; mine\n[General]\nBrowser=/usr/bin/x\nPositionY=45.5\nOther=\"a, b\"\nPositionX=-30\n\n"
                        "[Group]\nPositionX=9\n"));
    QCOMPARE(Stored::windowPosition().left, -30.0f);

    putKeyFile(Keys::Settings, "[General]\nBrowser=/usr/bin/x\n");
    // Missing values are appended after the existing lines, PositionY first: {1, 2} gives
    // PositionY=1 and PositionX=2.
    Stored::setWindowPosition({1, 2});
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)),
             QByteArray("[General]\nBrowser=/usr/bin/x\nPositionY=1\nPositionX=2\n"));
}

void TestSettings::heldPositionIsNotRewritten_data()
{
    // The column tells whether the write goes through a key opened here or through one that Stored
    // opens for itself.
    QTest::addColumn<bool>("openKey"); // else through the key opened by the write itself

    QTest::newRow("open key") << true;
    QTest::newRow("own key") << false;
}

void TestSettings::heldPositionIsNotRewritten()
{
    QFETCH(bool, openKey);
    TestEnvironment env;
    env.provision();
    const QByteArray text("; mine\n[General]\nPositionY=45.5\nPositionX=-30\nBrowser=/usr/bin/x\n");
    putKeyFile(Keys::Settings, text);
    // Writes the position either through a key opened here or through Stored, as the row chooses.
    const auto write = [openKey](WindowPosition position) {
        if (openKey) {
            SettingsKey key = SettingsKey::open(Keys::Settings);
            writeWindowPosition(key, position);
        } else {
            Stored::setWindowPosition(position);
        }
    };
    {
        // No file can be written: the position the store holds already succeeds all the same.
        const WriteLimit limit(0);
        // This position is already stored, so nothing is written and the call succeeds even under
        // a zero limit.
        QCOMPARE(errorOf([&] { write({45.5f, -30.0f}); }), 0);
        // A left of -31 differs from the stored value, so a write is needed and the limit stops
        // it.
        QCOMPARE(errorOf([&] { write({45.5f, -31.0f}); }), qint32(Error::PathFileAccess));
    }
    // Neither call changed the file.
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)), text);

    // Once the limit is lifted, only PositionY changes; the comment and the order of the lines
    // stay.
    write({46.0f, -30.0f});
    QCOMPARE(TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings)),
             QByteArray("; mine\n[General]\nPositionY=46\nPositionX=-30\nBrowser=/usr/bin/x\n"));
}

namespace {

void addTexts()
{
    // One column of texts, shared by both QSettings directions below.
    QTest::addColumn<QString>("text");

    QTest::newRow("path") << "/usr/bin/xdg-open";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks and a comma") << "/opt/my browser, 2/run";
    QTest::newRow("leading blank") << " /x ";
    QTest::newRow("at sign") << "@home";
    // Quotes and backslashes need escaping in the file and must survive it.
    QTest::newRow("quote and backslash") << "C:\\b\\\"x\".exe";
    // Semicolon and equals sign are the comment and key separator of the file format.
    QTest::newRow("semicolon and equals") << "/a;b=c";
    QTest::newRow("accents") << "/usr/bin/caf\u00e9";
    QTest::newRow("beyond the BMP") << "/usr/bin/\U0001F516";
    // The literal is split so that "1d" is not read as more hex digits of \x01.
    QTest::newRow("control characters") << "a\tb\nc\x01"
                                           "1d\x7f";
    // A number-like text must come back as text, not as a number.
    QTest::newRow("number") << "1200";
}

} // namespace

void TestSettings::readsWhatQSettingsWrites_data()
{
    addTexts();
}

void TestSettings::readsWhatQSettingsWrites()
{
    QFETCH(QString, text);
    TestEnvironment env;
    env.provision();
    {
        // QSettings writes the value in its own escaped form when the store goes out of scope.
        QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
        store.setValue(QStringLiteral("Browser"), text);
    }
    // Our reader must undo QSettings' escaping exactly.
    QCOMPARE(Stored::browser(), text);
}

void TestSettings::writesWhatQSettingsReads_data()
{
    addTexts();
}

void TestSettings::writesWhatQSettingsReads()
{
    QFETCH(QString, text);
    TestEnvironment env;
    env.provision();
    // Our writer escapes the text, then QSettings and our reader must both read it back unchanged.
    Stored::setBrowser(text);
    const QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
    QCOMPARE(store.value(QStringLiteral("Browser")).toString(), text);
    QCOMPARE(Stored::browser(), text);
}

void TestSettings::createMakesTheKey()
{
    TestEnvironment env;
    // create makes the key's file even though it holds no value yet.
    SettingsKey key = SettingsKey::create(Keys::Settings);
    QVERIFY(QFile::exists(SettingsKey::fileFor(Keys::Settings)));
    QVERIFY(!key.contains(QStringLiteral("Browser")));
    // After create, opening the key succeeds.
    SettingsKey::open(Keys::Settings);

    // A folder where the key's file should be is no key, and not a missing one either.
    QVERIFY(QDir().mkpath(SettingsKey::fileFor(Keys::WindowsSetup)));
    // Opening and creating both report PathFileAccess for a folder in the file's place.
    QCOMPARE(errorOf([] { SettingsKey::open(Keys::WindowsSetup); }), qint32(Error::PathFileAccess));
    QCOMPARE(errorOf([] { SettingsKey::create(Keys::WindowsSetup); }), qint32(Error::PathFileAccess));
}

void TestSettings::unreadableKey()
{
    const PermissionsHold permissions;
    if (!permissions.holds())
        QSKIP("permissions do not hold here");
    TestEnvironment env;
    putKeyFile(Keys::Settings, "[General]\nBrowser=/usr/bin/x\n");
    const QString file = SettingsKey::fileFor(Keys::Settings);
    // An empty permission set lets no one read the file, so the read fails with PermissionDenied
    // naming it.
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    QString description;
    QCOMPARE(errorOf([] { Stored::browser(); }, &description), qint32(Error::PermissionDenied));
    QVERIFY2(description.contains(file), qPrintable(description));
}

namespace {

/// The window position as QSettings reads it from the settings file.
WindowPosition qsettingsPosition()
{
    // QSettings reads the file and toSingle converts each value, in the order top (PositionY),
    // then left (PositionX).
    const QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
    return {toSingle(store.value(QStringLiteral("PositionY")), QStringLiteral("PositionY")),
            toSingle(store.value(QStringLiteral("PositionX")), QStringLiteral("PositionX"))};
}

} // namespace

void TestSettings::readsAsQSettingsReads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("left");
    // Most rows append this line, so only PositionX varies between them.
    const QByteArray y = "PositionY=900\n";

    // Qt 5 stores a float in the data stream form of Qt 4.0: a type number and four bytes.
    QTest::newRow("float as Qt 5 stores it")
        << QByteArray("[General]\nPositionX=@Variant(\\0\\0\\0\\x87\\x45\\xbb\\x80\\0)\n"
                      "PositionY=@Variant(\\0\\0\\0\\x87\\x44\\x61\\0\\0)\n")
        << 900.f << 6000.f;
    QTest::newRow("double in the data stream form")
        << QByteArray("[General]\nPositionX=@Variant(\\0\\0\\0\\x6@\\x97p\\0\\0\\0\\0\\0)\n") + y << 900.f << 1500.f;
    QTest::newRow("int in the data stream form")
        << QByteArray("[General]\nPositionX=@Variant(\\0\\0\\0\\x2\\0\\0\\x4\\xb0)\n") + y << 900.f << 1200.f;
    // A comment after a value is not part of the value.
    QTest::newRow("comment after the value") << QByteArray("[General]\nPositionX=1200 ; left\n") + y << 900.f << 1200.f;
    QTest::newRow("comment lines") << QByteArray("; mine\n[General]\n;PositionX=1\nPositionX=1200\n") + y << 900.f
                                   << 1200.f;
    QTest::newRow("byte array") << QByteArray("[General]\nPositionX=@ByteArray(1200)\n") + y << 900.f << 1200.f;
    // The blank kept inside the quotes is trimmed when the text is turned into a number.
    QTest::newRow("quoted") << QByteArray("[General]\nPositionX=\" 1200\"\n") + y << 900.f << 1200.f;
    // Quoted pieces with escapes and plain pieces join into one value that reads as 1200.
    QTest::newRow("escapes") << QByteArray("[General]\nPositionX=\"\\x31\"2\"\\x30\"0\n") + y << 900.f << 1200.f;
    // A blank-padded header, or one in another case, still names the General group.
    QTest::newRow("spaced header") << QByteArray("[ General ]\nPositionX=1200\n") + y << 900.f << 1200.f;
    QTest::newRow("header in another case") << QByteArray("[general]\nPositionX=1200\n") + y << 900.f << 1200.f;
    // Percent escapes in key names are undone before the names are matched.
    QTest::newRow("percent-escaped key") << QByteArray("[General]\nPosition%58=1200\nPosition%U0059=900\n") << 900.f
                                         << 1200.f;
    // A backslash at the end of a line continues the value on the next line.
    QTest::newRow("continued line") << QByteArray("[General]\nPositionX=12\\\n00\n") + y << 900.f << 1200.f;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[General]\nPositionX=1200\n") + y << 900.f << 1200.f;
    QTest::newRow("CR LF") << QByteArray("[General]\r\nPositionX=1200\r\nPositionY=900\r\n") << 900.f << 1200.f;
    // Values before any group header belong to General, and a PositionX in [Other] does not count.
    QTest::newRow("values before any group") << QByteArray("PositionX=1200\n") + y + "[Other]\nPositionX=5\n"
                                             << 900.f << 1200.f;
    // Across repeated General sections, the last PositionX read wins.
    QTest::newRow("the last line counts")
        << QByteArray("PositionX=1\n") + y + "[General]\nPositionX=2\n[general]\nPositionX=1200\n"
        << 900.f << 1200.f;
    QTest::newRow("[%General] is a group of its own")
        << QByteArray("[General]\nPositionX=1200\n") + y + "[%General]\nPositionX=5\n"
        << 900.f << 1200.f;
    // Leading blanks and blanks around the equals sign are ignored, and the last line needs no
    // line end.
    QTest::newRow("indented") << QByteArray("  [General]\n\tPositionX = 1200\n   PositionY=900") << 900.f << 1200.f;
}

void TestSettings::readsAsQSettingsReads()
{
    QFETCH(QByteArray, text);
    QFETCH(float, top);
    QFETCH(float, left);
    TestEnvironment env;
    putKeyFile(Keys::Settings, text);
    // QSettings and our reader must agree on every row.
    const WindowPosition theirs = qsettingsPosition();
    QCOMPARE(theirs.top, top);
    QCOMPARE(theirs.left, left);
    const WindowPosition ours = Stored::windowPosition();
    QCOMPARE(ours.top, top);
    QCOMPARE(ours.left, left);
}

void TestSettings::readsNumbersQSettingsWrites_data()
{
    QTest::addColumn<QVariant>("number");
    // QSettings stores each type in its own form; ours must read each one as the same float that
    // QVariant::toFloat gives.
    QTest::newRow("float") << QVariant(1234.5f);
    QTest::newRow("double") << QVariant(1234.5);
    QTest::newRow("int") << QVariant(1234);
    QTest::newRow("long long") << QVariant(qlonglong(-1234));
    QTest::newRow("text") << QVariant(QStringLiteral("1234.5"));
    QTest::newRow("bytes") << QVariant(QByteArray("1234.5"));
}

void TestSettings::readsNumbersQSettingsWrites()
{
    QFETCH(QVariant, number);
    TestEnvironment env;
    env.provision();
    {
        QSettings store(SettingsKey::fileFor(Keys::Settings), QSettings::IniFormat);
        store.setValue(QStringLiteral("PositionX"), number);
    }
    QCOMPARE(Stored::windowPosition().left, number.toFloat());
}

void TestSettings::storedPositionReadsBack_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no [General] line") << QByteArray("PositionX=1500\nPositionY=900\nBrowser=/usr/bin/x\n");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[General]\nPositionX=1500\nPositionY=900\n");
    QTest::newRow("byte-order mark, no group") << QByteArray("\xef\xbb\xbfPositionX=1500\nPositionY=900\n");
    QTest::newRow("values before [General]") << QByteArray("PositionX=1500\n[General]\nPositionY=900\n");
    QTest::newRow("spaced header, escaped key") << QByteArray("[ General ]\nPosition%58=1500\nPositionY=900\n");
    QTest::newRow("comment after the value") << QByteArray("[General]\nPositionX=1500 ; left\nPositionY=900\n");
    QTest::newRow("continued line") << QByteArray("[General]\nPositionX=15\\\n00\nPositionY=900\n");
    QTest::newRow("no position yet") << QByteArray("[General]\nBrowser=/usr/bin/x\n[Other]\nPositionX=5\n");
    // This row ends with a value whose quote is never closed.
    QTest::newRow("open quote at the end") << QByteArray("[General]\nBrowser=/usr/bin/x\nWinDir=\"/x\n");
    QTest::newRow("empty") << QByteArray();
}

void TestSettings::storedPositionReadsBack()
{
    QFETCH(QByteArray, text);
    TestEnvironment env;
    // The lines appended to every row must come through the write unchanged.
    putKeyFile(Keys::Settings, text + "\n; kept\n[Other]\nkept=1\n");
    // The top of 111 goes to PositionY and the left of 222 to PositionX.
    Stored::setWindowPosition({111, 222});
    const WindowPosition ours = Stored::windowPosition();
    QCOMPARE(ours.top, 111.f);
    QCOMPARE(ours.left, 222.f);
    const WindowPosition theirs = qsettingsPosition();
    QCOMPARE(theirs.top, 111.f);
    QCOMPARE(theirs.left, 222.f);
    const QByteArray after = TestEnvironment::readAll(SettingsKey::fileFor(Keys::Settings));
    QVERIFY2(after.contains("\n; kept\n[Other]\nkept=1\n"), after.constData());
    // A byte order mark at the start is kept when the file had one.
    QVERIFY2(!text.startsWith("\xef\xbb\xbf") || after.startsWith("\xef\xbb\xbf"), after.constData());
}

void TestSettings::valueShownEscaped()
{
    TestEnvironment env;
    // PositionY holds an escape sequence and a NUL, and PositionX raw non-text bytes; neither is a
    // number.
    putKeyFile(Keys::Settings, "[General]\nPositionY=\\x1b[31mRED\\0\\n\nPositionX=@ByteArray(\\xff\\xfe)\n");
    QString description;
    // PositionY is read first, so its failure is the one reported.
    QCOMPARE(errorOf([] { Stored::windowPosition(); }, &description), qint32(Error::TypeMismatch));
    // Control characters and the NUL appear as escapes in the description, not as raw bytes.
    QCOMPARE(description,
             QStringLiteral("Type mismatch: PositionY holds \"\\x1b[31mRED\\x00\\n\", which is not a number"));
    // Reads PositionX on its own to see how its bytes are shown.
    QCOMPARE(errorOf(
                 [] {
                     toSingle(SettingsKey::open(Keys::Settings).read(QStringLiteral("PositionX")),
                              QStringLiteral("PositionX"));
                 },
                 &description),
             qint32(Error::TypeMismatch));
    QCOMPARE(description, QStringLiteral("Type mismatch: PositionX holds \"\\xff\\xfe\", which is not a number"));
}

void TestSettings::specialFileIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("symbolic link to a device") << QStringLiteral("device");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestSettings::specialFileIsNamed()
{
    QFETCH(QString, kind);
    TestEnvironment env;
    const QString file = SettingsKey::fileFor(Keys::Settings);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    const QByteArray name = QFile::encodeName(file);
    // A FIFO, a link to /dev/zero or a folder is placed where the settings file belongs.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    else
        QVERIFY(QDir().mkpath(file));
    QString description;
    // Reading must refuse each of them without blocking on it, naming the file in this exact
    // description.
    QCOMPARE(errorOf([] { Stored::windowPosition(); }, &description), qint32(Error::PathFileAccess));
    QCOMPARE(description, QStringLiteral("Path/File access error: %1 exists but is not a regular file").arg(file));
    // create must refuse the special file too, without replacing it.
    QCOMPARE(errorOf([] { SettingsKey::create(Keys::Settings); }), qint32(Error::PathFileAccess));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
