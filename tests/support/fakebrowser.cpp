// SPDX-License-Identifier: MIT
#include "fakebrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FakeBrowser::FakeBrowser(const QString& path, int exitStatus, int seconds) : m_path(path)
{
    // The script comes from the path the build sets in HOPMARK_FAKE_BROWSER; without it no test
    // can make a fake browser, so failing to read it ends the run.
    QFile source(QStringLiteral(HOPMARK_FAKE_BROWSER));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("cannot read the fake browser %s", HOPMARK_FAKE_BROWSER);
    QByteArray script = source.readAll();
    // This copy's own defaults, after the first line; the environment still goes first.
    const QByteArray defaults = "FAKE_BROWSER_STATUS=${FAKE_BROWSER_STATUS:-" + QByteArray::number(exitStatus) +
                                "}\nFAKE_BROWSER_SECONDS=${FAKE_BROWSER_SECONDS:-" + QByteArray::number(seconds) +
                                "}\n";
    // The defaults go after the first line, the interpreter line. If the script had no newline,
    // indexOf gives -1, so they would go at the very start. The shell form ${VAR:-default} lets a
    // non-empty environment value win: with exitStatus 3 the line reads
    // FAKE_BROWSER_STATUS=${FAKE_BROWSER_STATUS:-3}.
    script.insert(script.indexOf('\n') + 1, defaults);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile copy(path);
    // A failed open, a short write or failed permissions all end the run. The permissions leave
    // read, write and run for the owner only.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(script) != script.size() ||
        !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("cannot put the fake browser at %s", qPrintable(path));
}

bool FakeBrowser::started() const
{
    // The record lives beside the copy at its path plus ".argv".
    return QFile::exists(record());
}

FakeBrowser::Start FakeBrowser::lastStart() const
{
    return readRecord(record());
}

FakeBrowser::Start FakeBrowser::readRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A record holds, in order, the program, the argument count, that many arguments, then the
    // pid, session and input, each ended by a NUL.
    QList<QByteArray> fields = file.readAll().split('\0');
    // Every field ends in a NUL: the last piece is empty.
    fields.removeLast();
    // Five is the smallest whole record: a start with no arguments has the program, "0", then pid,
    // session and input.
    if (fields.size() < 5)
        return {};
    Start start;
    start.program = QFile::decodeName(fields.takeFirst());
    // A count that is not a number reads as 0. The loop also stops when the fields run out.
    const int count = fields.takeFirst().toInt();
    for (int i = 0; i < count && !fields.isEmpty(); ++i)
        start.arguments.append(QString::fromLocal8Bit(fields.takeFirst()));
    // The last three fields are read only when exactly three are left; otherwise they stay empty,
    // while the program and arguments are kept.
    if (fields.size() == 3) {
        start.pid = QString::fromLatin1(fields.at(0));
        start.session = QString::fromLatin1(fields.at(1));
        start.input = QFile::decodeName(fields.at(2));
    }
    return start;
}

void FakeBrowser::forget() const
{
    QFile::remove(record());
}
