// SPDX-License-Identifier: MIT
// Reads any bytes as a settings file, with our reader and with QSettings, which must agree on
// every value the program uses; then stores a window position and a browser into the file
// with our writer, and both must read back what was stored and agree on the rest.
#include "error.h"
#include "inifile.h"
#include "settings.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

const QString positionX = QStringLiteral("PositionX");
const QString positionY = QStringLiteral("PositionY");
const QString browser = QStringLiteral("Browser");
const QStringList names{positionX, positionY, browser, QStringLiteral("WinDir")};

/// What the program makes of one value: whether it is there, its text, and its number or
/// the number of the error that reading it as a number gives.
struct Reading {
    bool present = false;
    QString text;
    float number = 0;
    qint32 error = 0;

    bool operator==(const Reading& other) const
    {
        return present == other.present && text == other.text && error == other.error &&
               (error != 0 || number == other.number);
    }
};

Reading readingOf(bool present, const QVariant& data, const QString& name)
{
    Reading reading;
    reading.present = present;
    if (!present)
        return reading;
    reading.text =
        data.typeId() == QMetaType::QStringList ? data.toStringList().join(QStringLiteral(", ")) : data.toString();
    try {
        reading.number = toSingle(data, name);
    } catch (const Error& error) {
        reading.error = error.number();
    }
    return reading;
}

using Readings = QList<Reading>;

Readings ours(const QByteArray& text)
{
    const QMap<QString, QVariant> values = IniFile::generalValues(text);
    Readings readings;
    for (const QString& name : names)
        readings.append(readingOf(values.contains(name), values.value(name), name));
    return readings;
}

Readings qsettings(const QByteArray& text)
{
    static QTemporaryDir folder;
    static int count = 0;
    // A new name each time: QSettings keeps a file it read and may not read it again when its
    // size and time have not changed.
    const QString file = folder.filePath(QString::number(++count) + QStringLiteral(".conf"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            std::abort();
    }
    Readings readings;
    {
        const QSettings settings(file, QSettings::IniFormat);
        for (const QString& name : names)
            readings.append(readingOf(settings.contains(name), settings.value(name), name));
    }
    QFile::remove(file);
    return readings;
}

void expectSame(const Readings& mine, const Readings& theirs, const char* when)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (mine[i] == theirs[i])
            continue;
        std::fprintf(stderr, "%s: %s differs: ours present %d \"%s\" error %d, QSettings present %d \"%s\" error %d\n",
                     when, qPrintable(names[i]), mine[i].present, qPrintable(mine[i].text), mine[i].error,
                     theirs[i].present, qPrintable(theirs[i].text), theirs[i].error);
        std::abort();
    }
}

/// A float from the input's first bytes, or a usual position when they make none.
float positionFrom(const uint8_t* data, size_t size, size_t at)
{
    float value = 1200;
    if (size >= at + sizeof value)
        std::memcpy(&value, data + at, sizeof value);
    return std::isfinite(value) ? value : 1200;
}

QString floatText(float value)
{
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return QString::fromLatin1(text, result.ptr - text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt warns of every value in its data stream form that it cannot read: noise here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const Readings before = ours(text);
    expectSame(before, qsettings(text), "read");

    // The browser read from the file goes back in: any text must come back as it went.
    const float left = positionFrom(data, size, 0);
    const float top = positionFrom(data, size, 4);
    const QString program = before[2].present ? before[2].text : QStringLiteral("/opt/a b, \"c\";\x1b[31m@x");
    const QByteArray written =
        IniFile::withValues(text, {{positionY, floatText(top)}, {positionX, floatText(left)}, {browser, program}});
    const Readings after = ours(written);
    expectSame(after, qsettings(written), "after a write");
    if (after[0].number != left || after[1].number != top || after[2].text != program || !(after[3] == before[3])) {
        std::fprintf(stderr, "the write did not read back\n");
        std::abort();
    }
    return 0;
}
