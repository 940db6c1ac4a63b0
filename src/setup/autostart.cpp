// SPDX-License-Identifier: MIT
#include "autostart.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    const QString native = QDir::toNativeSeparators(path);
    if (!QDir().mkpath(QFileInfo(path).path()))
        throw Error::forFile(Error::PathNotFound, QDir::toNativeSeparators(QFileInfo(path).path()));
    QSaveFile file(path);
    const QByteArray bytes = entryText(program).toUtf8();
    // A failed write is also caught by commit(), which then leaves the old entry in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error::forFile(Error::PathFileAccess, native);
    out << "Hopmark starts at login: " << native << Qt::endl;
}

void disable(QTextStream& out)
{
    const QString path = entryPath();
    const QString native = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        out << "Hopmark does not start at login: there is no " << native << Qt::endl;
        return;
    }
    if (!QFile::remove(path))
        throw Error::forFile(Error::PermissionDenied, native);
    out << "Hopmark no longer starts at login: removed " << native << Qt::endl;
}

} // namespace Autostart
