// SPDX-License-Identifier: MIT
#include "autostart.h"

#include "error.h"
#include "fileerror.h"
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace Autostart {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           QStringLiteral(HOPMARK_DESKTOP_ID ".desktop");
}

QString execWord(const QString& path)
{
    // Inside double quotes these four keep a backslash; the whole value is then escaped once
    // more as a desktop entry string, and a percent sign would be a field code.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString entryText(const QString& program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Hopmark\n"
                          "Comment=Open your web links from a tiny list\n"
                          "Exec=%1 --launch\n"
                          "Icon=" HOPMARK_DESKTOP_ID "\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execWord(program));
}

void enable(const QString& program, QTextStream& out)
{
    const QString path = entryPath();
    const QString folder = QFileInfo(path).path();
    const QFileInfo folderInfo(folder);
    if ((folderInfo.exists() || folderInfo.isSymLink()) && !folderInfo.isDir())
        throw notFolder(folder);
    if (!QDir().mkpath(folder))
        throw Error::forFile(Error::PathNotFound, QDir::toNativeSeparators(folder));
    const QFileInfo entry(path);
    // A symbolic link at the entry's name gives way to the entry: what it points to, which
    // may be anyone's file, is never written.
    if (entry.exists() && !entry.isSymLink() && !entry.isFile())
        throw notRegularFile(path);
    Files::writeWhole(path, entryText(program).toUtf8(), Files::AtLink::Replace);
    out << "Hopmark starts at login: " << Error::quoted(QDir::toNativeSeparators(path)) << Qt::endl;
}

void disable(QTextStream& out)
{
    const QString path = entryPath();
    const QString shown = Error::quoted(QDir::toNativeSeparators(path));
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink()) {
        out << "Hopmark does not start at login: there is no " << shown << Qt::endl;
        return;
    }
    if (!entry.isSymLink() && !entry.isFile())
        throw notRegularFile(path);
    Files::remove(path);
    out << "Hopmark no longer starts at login: removed " << shown << Qt::endl;
}

} // namespace Autostart
