// SPDX-License-Identifier: MIT
#include "error.h"
#include "errorof.h"
#include "noaccess.h"
#include "records.h"
#include "testenv.h"
#include "tinydisk.h"
#include "writelimit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// An endless stream of one byte, counting what is read from it.
class EndlessDevice : public QIODevice {
public:
    // The device opens itself read-only and unbuffered, so no read-ahead buffer sits between the
    // reader and readData, and served counts exactly the bytes that reads asked for.
    explicit EndlessDevice(QByteArray head, char fill) : m_head(std::move(head)), m_fill(fill)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Being sequential, the device offers no size and no seeking, so a reader cannot learn where
    // the input ends and must stop by its own byte limits.
    bool isSequential() const override { return true; }
    // Total bytes handed out so far; it also indexes m_head while the head lasts.
    qint64 served = 0;

protected:
    // Always fills the whole request and returns size, so the stream never ends and never fails.
    // The first bytes come from m_head and every byte after is m_fill: with head "\"a\"" and fill
    // 'x', a read of 5 gives "\"a\"xx".
    qint64 readData(char* data, qint64 size) override
    {
        for (qint64 i = 0; i < size; ++i, ++served)
            data[i] = served < m_head.size() ? m_head[served] : m_fill;
        return size;
    }
    // Writes always fail with -1; the device is only ever opened for reading.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Bytes served first, before the fill starts.
    QByteArray m_head;
    // The byte served forever once the head is used up.
    char m_fill;
};

/// Reads fields until the end of the input; the number of the error that ended it.
QStringList readAllFields(const QByteArray& bytes, qint32& endError)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The name given here is the one that error descriptions carry.
    Records::Reader reader(buffer, QStringLiteral("input"));
    QStringList fields;
    // Reset first: if all reads succeed, no error ends the loop and endError stays 0, which the
    // reader rows then report as a mismatch.
    endError = 0;
    try {
        // Twenty reads is more than any reader row holds (the largest has ten fields), so every
        // row runs into its end and throws.
        for (int i = 0; i < 20; ++i)
            fields.append(reader.readField());
    } catch (const Error& error) {
        // Only the number is kept; the fields read before the error are still returned.
        endError = error.number();
    }
    return fields;
}

/// `name` below the environment's root; an empty name stays an empty path.
QString pathBelow(const TestEnvironment& env, const QString& name)
{
    // An empty name gives an empty path rather than the root plus "/", so the empty-name rows test
    // a truly empty path.
    return name.isEmpty() ? QString() : env.root() + QLatin1Char('/') + name;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void reader_data();
    void reader();
    void decode_data();
    void decode();
    void readsOnlyTheFieldsItNeeds();
    void endlessFieldIsTooLong_data();
    void endlessFieldIsTooLong();
    void endlessInputIsBounded_data();
    void endlessInputIsBounded();
    void hugeSparseFileIsBounded();
    void writeFileReplaces();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void failedWriteIntoReadOnlyFolder();
    void writeFileErrors_data();
    void writeFileErrors();
    void readFileErrors_data();
    void readFileErrors();
};

// These rows show that format quotes every field, joins fields with commas, ends the line with CR
// LF and writes UTF-8; a comma inside a field needs no escape because the field is quoted.
void TestRecords::format_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("link") << QStringList{"http://a/b"} << QByteArray("\"http://a/b\"\r\n");
    // Empty fields in a ten-field row still get their pair of quotes.
    QTest::newRow("book") << QStringList{"Home", "http://a/b", "", "", "", "", "", "", "", ""}
                          << QByteArray("\"Home\",\"http://a/b\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("empty field") << QStringList{""} << QByteArray("\"\"\r\n");
    QTest::newRow("comma kept") << QStringList{"http://a/b,c"} << QByteArray("\"http://a/b,c\"\r\n");
    // The one accented character becomes two UTF-8 bytes.
    QTest::newRow("utf-8") << QStringList{QStringLiteral("Caf\u00e9")} << QByteArray("\"Caf\xc3\xa9\"\r\n");
}

void TestRecords::format()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Records::format(fields), bytes);
}

void TestRecords::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fields");

    // Every row reads to the end; the end always is Error::InputPastEnd.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Blanks, tabs and all three line-end forms on their own yield no field at all.
    QTest::newRow("blanks and line ends only") << QByteArray("  \r\n \n\r\t") << QStringList{};
    QTest::newRow("quoted link") << QByteArray("\"http://a/b\"\r\n") << QStringList{"http://a/b"};
    // An unquoted field may run to the end of the input without a line end.
    QTest::newRow("unquoted") << QByteArray("http://a/b") << QStringList{"http://a/b"};
    QTest::newRow("unquoted comma") << QByteArray("x,y") << QStringList{"x", "y"};
    // Blanks and tabs around an unquoted field are trimmed, but blanks inside it are kept.
    QTest::newRow("unquoted blanks trimmed") << QByteArray("  a b  ,\tc\t\r\n") << QStringList{"a b", "c"};
    QTest::newRow("quoted blanks kept") << QByteArray("  \" a \" ,\"b\"") << QStringList{" a ", "b"};
    QTest::newRow("quoted comma") << QByteArray("\"http://a/b,c\"\r\n") << QStringList{"http://a/b,c"};
    // Quotes are not doubled as escapes: the second quote closes the field, and the text after it
    // is skipped up to the next comma or line end.
    QTest::newRow("quote ends the field") << QByteArray("\"http://a/\"b\"\r\n") << QStringList{"http://a/"};
    QTest::newRow("text after the quote skipped") << QByteArray("\"a\"junk,\"b\"") << QStringList{"a", "b"};
    QTest::newRow("LF line ends") << QByteArray("\"a\"\n\"b\"\nc\n") << QStringList{"a", "b", "c"};
    QTest::newRow("CR line ends") << QByteArray("\"a\"\r\"b\"\rc\r") << QStringList{"a", "b", "c"};
    QTest::newRow("CR LF after unquoted") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n\"a\"\r\n\n\n\r\rb\r\n\r\n") << QStringList{"a", "b"};
    // With no closing quote, the field runs to the end of the input.
    QTest::newRow("no closing quote") << QByteArray("\"abc") << QStringList{"abc"};
    // An unclosed quote keeps commas and line ends inside the field.
    QTest::newRow("no closing quote runs on") << QByteArray("\"a,b\r\nc") << QStringList{"a,b\r\nc"};
    // The length 12 is given because the literal holds NUL bytes, which would otherwise end the
    // array at the first one; the reader drops every NUL, inside quotes and out.
    QTest::newRow("NUL bytes dropped") << QByteArray("\"a\0b\"\0\r\n\0x\0", 12) << QStringList{"ab", "x"};
    QTest::newRow("empty quoted fields") << QByteArray("\"\",\"\"\r\n") << QStringList{"", ""};
    QTest::newRow("empty unquoted field") << QByteArray(",x") << QStringList{"", "x"};
    // A comma just before a line end yields an empty field, even with a blank between them.
    QTest::newRow("comma before line end") << QByteArray("x, \r\ny") << QStringList{"x", "", "y"};
    QTest::newRow("comma at the end") << QByteArray("x,") << QStringList{"x", ""};
    QTest::newRow("quoted, comma before line end") << QByteArray("\"a\",\n\"b\"") << QStringList{"a", "", "b"};
    // A UTF-8 byte order mark at the start is skipped, not read into the first field.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF\"a\"") << QStringList{"a"};
    QTest::newRow("book on several lines")
        << QByteArray("\"T1\",\"U1\"\r\n\"T2\",\"U2\"\n\"T3\",\"U3\",\"T4\"\r\"U4\",\"T5\",\"U5\"\r\n")
        << QStringList{"T1", "U1", "T2", "U2", "T3", "U3", "T4", "U4", "T5", "U5"};
    // Bytes that are not valid UTF-8 decode as windows-1252, as the decode rows below show.
    QTest::newRow("windows-1252") << QByteArray("\"Caf\xe9\",\x93q\x94") << QStringList{"Caf\u00e9", "\u201cq\u201d"};
}

void TestRecords::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fields);
    qint32 endError = 0;
    QCOMPARE(readAllFields(bytes, endError), fields);
    // The end of every row must be InputPastEnd, not some other error.
    QCOMPARE(endError, qint32(Error::InputPastEnd));
}

// Valid UTF-8 decodes as UTF-8; otherwise each byte is read as windows-1252, and bytes that
// windows-1252 leaves unassigned map to the code point of the same value.
void TestRecords::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("http://a/b") << QStringLiteral("http://a/b");
    QTest::newRow("utf-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9");
    QTest::newRow("utf-8 beyond the BMP") << QByteArray("\xf0\x9f\x94\x96") << QStringLiteral("\U0001F516");
    QTest::newRow("latin-1 range") << QByteArray("Caf\xe9") << QStringLiteral("Caf\u00e9");
    QTest::newRow("euro and quotes") << QByteArray("\x80 \x84\x93\x94") << QStringLiteral("\u20ac \u201e\u201c\u201d");
    QTest::newRow("unassigned bytes") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                      << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
    // A cut or overlong sequence is not valid UTF-8, so the bytes fall back one per character:
    // "a\xc3" gives 'a' and U+00C3.
    QTest::newRow("cut utf-8 sequence") << QByteArray("a\xc3") << QStringLiteral("a\u00c3");
    QTest::newRow("overlong utf-8") << QByteArray("\xc0\xaf") << QStringLiteral("\u00c0\u00af");
}

void TestRecords::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Records::decode(bytes), text);
}

// Resizing extends the file with NUL bytes. The reader must return the first field after pulling
// at most 64 KiB, so it reads in bounded chunks and not the whole 50 MB file.
void TestRecords::readsOnlyTheFieldsItNeeds()
{
    TestEnvironment env;
    // A 50 MB file whose first field is short; the rest is a hole of NUL bytes.
    const QString path = env.putFile(QStringLiteral("huge"), "\"http://a/b\"\r\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(50 * 1024 * 1024));
    // Back to the start, so the reader sees the first field.
    QVERIFY(file.seek(0));

    Records::Reader reader(file, path);
    QCOMPARE(reader.readField(), QStringLiteral("http://a/b"));
    // The file position bounds how much the reader pulled; on failure the message shows the actual
    // position.
    QVERIFY2(file.pos() <= 64 * 1024, qPrintable(QString::number(file.pos())));
}

void TestRecords::endlessFieldIsTooLong_data()
{
    QTest::addColumn<QByteArray>("head");

    // After the first field, an unquoted field of 'x' bytes follows that never meets a comma or a
    // line end.
    QTest::newRow("unquoted without line end") << QByteArray("\"first\",");
    // The second field opens a quote that never closes.
    QTest::newRow("quote never closed") << QByteArray("\"first\",\"");
}

void TestRecords::endlessFieldIsTooLong()
{
    QFETCH(QByteArray, head);
    EndlessDevice device(head, 'x');
    Records::Reader reader(device, QStringLiteral("endless"));
    // The first field still reads normally; only the endless second one meets the limit.
    QCOMPARE(reader.readField(), QStringLiteral("first"));
    try {
        reader.readField();
        QFAIL("an endless field was read");
    } catch (const Error& error) {
        QCOMPARE(error.number(), qint32(Error::FieldTooLong));
        // The description names the device by the name the reader was given.
        QVERIFY(error.description().contains(QLatin1String("endless")));
    }
    // The reader gives up soon after a field passes maxFieldBytes, well before twice that much
    // input has been served.
    QVERIFY(device.served < 2 * Records::Reader::maxFieldBytes);
}

void TestRecords::endlessInputIsBounded_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("fill");

    // Each fill yields no field at all (blanks, line ends, NUL bytes, or text skipped after a
    // closing quote), so no single field grows and only a limit on total bytes can stop the
    // reader.
    QTest::newRow("blanks") << QByteArray() << ' ';
    QTest::newRow("line ends") << QByteArray("\"a\"") << '\n';
    QTest::newRow("NUL bytes") << QByteArray("\"a\",") << '\0';
    // Text after a closing quote is skipped until a comma or line end, and neither ever comes.
    QTest::newRow("text after a closing quote") << QByteArray("\"a\"") << 'x';
}

void TestRecords::endlessInputIsBounded()
{
    QFETCH(QByteArray, head);
    QFETCH(char, fill);
    EndlessDevice device(head, fill);
    Records::Reader reader(device, QStringLiteral("endless"));
    QString description;
    // errorOf runs the lambda and returns the number of the Error it threw, storing its
    // description.
    const qint32 number = errorOf(
        [&] {
            // Ten reads are enough: in the "line ends" row the first read returns "a", and the
            // search for the next field never ends.
            for (int i = 0; i < 10; ++i)
                reader.readField();
        },
        &description);
    // Even with no long field, running out of the total budget is reported as FieldTooLong.
    QCOMPARE(number, qint32(Error::FieldTooLong));
    QVERIFY2(description.contains(QLatin1String("endless")), qPrintable(description));
    // The reader may overshoot maxTotalBytes by at most one 64 KiB chunk.
    QVERIFY(device.served <= Records::Reader::maxTotalBytes + 64 * 1024);
}

void TestRecords::hugeSparseFileIsBounded()
{
    TestEnvironment env;
    // 2 GB of NUL bytes that take no room on the disk: once read without end.
    const QString path = env.putFile(QStringLiteral("huge"), QByteArray());
    // The qint64 keeps the shift from overflowing an int: 2 << 30 is 2147483648 bytes.
    QVERIFY(QFile::resize(path, qint64(2) << 30));
    QString description;
    // readFile must stop on its byte limit with FieldTooLong naming the path, and must not read
    // all 2 GB.
    QCOMPARE(errorOf([&] { Records::readFile(path, 10); }, &description), qint32(Error::FieldTooLong));
    QVERIFY2(description.contains(path), qPrintable(description));
}

void TestRecords::writeFileReplaces()
{
    TestEnvironment env;
    const QString path = env.root() + QStringLiteral("/file");
    // The old contents are longer than the new, so a write that did not truncate would leave a
    // tail behind.
    Records::writeFile(path, "old contents, longer than the new\r\n", Files::AtLink::Follow);
    Records::writeFile(path, "new\r\n", Files::AtLink::Follow);
    QCOMPARE(TestEnvironment::readAll(path), QByteArray("new\r\n"));
    // Only the environment's own config and data entries and the file itself remain: no temporary
    // or backup file is left beside it.
    QCOMPARE(TestEnvironment::entries(env.root()), (QStringList{"config", "data", "file"}));
}

void TestRecords::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("fullDisk"); // else the file size limit holds the write
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("newBytes");
    QTest::addColumn<QString>("reason");

    // Small writes matter: a writer that buffers them sees the failure only at the end.
    QTest::newRow("size limit 0") << false << 0 << 5 << "File too large";
    // A 16-byte limit lets part of the 100 new bytes through before the write fails.
    QTest::newRow("size limit, small file") << false << 16 << 100 << "File too large";
    QTest::newRow("size limit, large file") << false << 1024 << 64 * 1024 << "File too large";
    QTest::newRow("full disk, small file") << true << 0 << 100 << "No space left on device";
    QTest::newRow("full disk, large file") << true << 0 << 64 * 1024 << "No space left on device";
}

void TestRecords::failedWriteKeepsOldFile()
{
    QFETCH(bool, fullDisk);
    QFETCH(int, limit);
    QFETCH(int, newBytes);
    QFETCH(QString, reason);
    TestEnvironment env;
    TinyDisk disk;
    // Only the full-disk rows need the small disk; the size-limit rows run anyway.
    if (fullDisk && !disk.mounted())
        QSKIP(qPrintable(disk.whyNot()));
    const QString folder = fullDisk ? disk.path() : env.root();
    const QString path = folder + QStringLiteral("/file");
    const QByteArray old("\"old\"\r\n");
    // The old file is written while there is still room and no limit.
    Records::writeFile(path, old, Files::AtLink::Follow);
    // Entries are taken before filling, so the filler the disk adds is expected separately below.
    const QStringList before = TestEnvironment::entries(folder);
    if (fullDisk)
        disk.fill();
    QString description;
    {
        // The limit lives only in this block, so it is lifted before the checks below read the
        // files back.
        std::unique_ptr<WriteLimit> writeLimit;
        if (!fullDisk)
            writeLimit = std::make_unique<WriteLimit>(limit);
        QCOMPARE(
            errorOf([&] { Records::writeFile(path, QByteArray(newBytes, 'x'), Files::AtLink::Follow); }, &description),
            qint32(Error::PathFileAccess));
    }
    QVERIFY2(description.contains(path) && description.contains(reason), qPrintable(description));
    // The failed write must leave the old contents whole.
    QCOMPARE(TestEnvironment::readAll(path), old);
    QStringList expected = before;
    if (fullDisk)
        expected.append(QStringLiteral(".filler"));
    expected.sort();
    QCOMPARE(TestEnvironment::entries(folder), expected); // no temporary file left
}

void TestRecords::failedWriteIntoReadOnlyFolder()
{
    const PermissionsHold permissions;
    // If permission bits do not stop this process, the folder below could still be written, so the
    // test skips.
    if (!permissions.holds())
        QSKIP("permissions do not hold here");
    TestEnvironment env;
    const QString folder = env.root() + QStringLiteral("/ro");
    const QString path = folder + QStringLiteral("/file");
    QVERIFY(QDir().mkpath(folder));
    Records::writeFile(path, "old", Files::AtLink::Follow);
    // Read and search only: the file itself stays writable, yet the write must fail with
    // PermissionDenied because it needs a new entry in the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    try {
        Records::writeFile(path, "new", Files::AtLink::Follow);
        QFAIL("the write did not fail");
    } catch (const Error& error) {
        QCOMPARE(error.number(), qint32(Error::PermissionDenied));
        QVERIFY(error.description().contains(path));
    }
    // Restores write permission to the folder before the checks.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(TestEnvironment::readAll(path), QByteArray("old"));
    QCOMPARE(TestEnvironment::entries(folder), QStringList{"file"});
}

void TestRecords::writeFileErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("number");

    // Each row must fail with its own error number, name the path, and create nothing.
    QTest::newRow("missing folder") << QStringLiteral("missing/file") << qint32(Error::PathNotFound);
    QTest::newRow("a folder") << QStringLiteral("data") << qint32(Error::PathFileAccess);
    // An empty path is refused as a bad file name before any file access.
    QTest::newRow("empty name") << QString() << qint32(Error::BadFileName);
}

void TestRecords::writeFileErrors()
{
    QFETCH(QString, name);
    QFETCH(qint32, number);
    TestEnvironment env;
    const QString path = pathBelow(env, name);
    QString description;
    QCOMPARE(errorOf([&] { Records::writeFile(path, "x", Files::AtLink::Follow); }, &description), number);
    QVERIFY2(description.contains(path), qPrintable(description));
    // A failed write leaves nothing new in the root.
    QCOMPARE(TestEnvironment::entries(env.root()), (QStringList{"config", "data"}));
}

void TestRecords::readFileErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("number");

    QTest::newRow("missing file") << QStringLiteral("missing") << qint32(Error::FileNotFound);
    QTest::newRow("missing folder") << QStringLiteral("missing/file") << qint32(Error::PathNotFound);
    QTest::newRow("a folder") << QStringLiteral("data") << qint32(Error::PathFileAccess);
    QTest::newRow("empty name") << QString() << qint32(Error::BadFileName);
    // The file opens, but reading its first field meets the end at once.
    QTest::newRow("empty file") << QStringLiteral("empty") << qint32(Error::InputPastEnd);
    // Read, these would block or never end.
    QTest::newRow("pipe") << QStringLiteral("pipe") << qint32(Error::PathFileAccess);
    QTest::newRow("link to a pipe") << QStringLiteral("to pipe") << qint32(Error::PathFileAccess);
    // A link to /dev/zero is refused as well: read, it would never end.
    QTest::newRow("link to an endless device") << QStringLiteral("to zero") << qint32(Error::PathFileAccess);
    // The rows that need permissions to hold are skipped below where they do not.
    QTest::newRow("unreadable file") << QStringLiteral("locked") << qint32(Error::PermissionDenied);
    QTest::newRow("file in an unreadable folder") << QStringLiteral("closed/file") << qint32(Error::PermissionDenied);
}

void TestRecords::readFileErrors()
{
    QFETCH(QString, name);
    QFETCH(qint32, number);
    TestEnvironment env;
    // Every row's files are made on every run, whatever row is running.
    env.putFile(QStringLiteral("empty"), QByteArray());
    const QString pipe = env.root() + QStringLiteral("/pipe");
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QFile::link(pipe, env.root() + QStringLiteral("/to pipe")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), env.root() + QStringLiteral("/to zero")));
    const QString locked = env.putFile(QStringLiteral("locked"), "\"http://a/b\"\r\n");
    // An empty permission set lets no one read the file.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
    QVERIFY(QDir(env.root()).mkdir(QStringLiteral("closed")));
    env.putFile(QStringLiteral("closed/file"), "\"http://a/b\"\r\n");
    // Write only: with no read or search permission, the file inside cannot be opened.
    QVERIFY(QFile::setPermissions(env.root() + QStringLiteral("/closed"), QFileDevice::WriteOwner));
    const PermissionsHold permissions;
    // Only the PermissionDenied rows depend on permissions; the other rows still run.
    if (number == Error::PermissionDenied && !permissions.holds())
        QSKIP("permissions do not hold here");
    const QString path = pathBelow(env, name);
    QString description;
    // The row reads a single field.
    QCOMPARE(errorOf([&] { Records::readFile(path, 1); }, &description), number);
    QVERIFY2(description.contains(path), qPrintable(description));
    // Gives the folder its permissions back, so it can be read and removed again.
    QFile::setPermissions(env.root() + QStringLiteral("/closed"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
