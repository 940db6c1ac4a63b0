// SPDX-License-Identifier: MIT
#include "links.h"

#include "error.h"
#include "records.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QDir::separator();
}

/// The title as a message can show it: control characters spelled out.
QString printable(const QString& title)
{
    QString text;
    for (const QChar c : title) {
        if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

Error refused(const QString& title, const QString& reason)
{
    return Error(Error::BadFileName,
                 QStringLiteral("Bad file name \"%1\": a title cannot %2").arg(printable(title), reason));
}

/// The path of an existing link's file. Reading and deleting take names from the list, but
/// a name must still never reach outside the folder nor name the folder itself.
QString linkPath(const QString& folder, const QString& title)
{
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String("..") ||
        std::any_of(title.begin(), title.end(), isSeparator))
        throw Error::standard(
            Error::BadFileName,
            QStringLiteral("\"%1\" is not a link of %2").arg(printable(title), QDir::toNativeSeparators(folder)));
    return folder + title;
}

/// The error for a file that is not there: its folder missing, or the file itself.
Error missing(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return Error::forFile(Error::PathNotFound, name);
    return Error::forFile(Error::FileNotFound, name);
}

} // namespace

namespace Links {

void checkTitle(const QString& title)
{
    if (title.isEmpty())
        throw refused(title, QStringLiteral("be empty"));
    if (title == QLatin1String(".") || title == QLatin1String(".."))
        throw refused(title, QStringLiteral("be \".\" or \"..\""));
    if (std::any_of(title.begin(), title.end(), isSeparator))
        throw refused(title, QStringLiteral("hold a path separator"));
    if (title.contains(QChar(0)))
        throw refused(title, QStringLiteral("hold a NUL character"));
    if (std::any_of(title.begin(), title.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        throw refused(title, QStringLiteral("hold a control character"));
    if (title.startsWith(QLatin1Char('.')))
        throw refused(title, QStringLiteral("start with a dot (the list would not show it)"));
}

QString storableUrl(const QString& url)
{
    QString stored;
    stored.reserve(url.size());
    for (const QChar c : url) {
        if (c == QLatin1Char('"'))
            stored += QStringLiteral("%22");
        else if (c == QLatin1Char('\r'))
            stored += QStringLiteral("%0D");
        else if (c == QLatin1Char('\n'))
            stored += QStringLiteral("%0A");
        else
            stored += c;
    }
    return stored;
}

void writeLink(const QString& folder, const QString& title, const QString& url)
{
    checkTitle(title);
    Records::writeFile(folder + title, Records::format({storableUrl(url)}));
}

QString readLinkUrl(const QString& folder, const QString& title)
{
    return Records::readFile(linkPath(folder, title), 1).constFirst();
}

void deleteLink(const QString& folder, const QString& title)
{
    const QString path = linkPath(folder, title);
    QFile file(path);
    if (file.remove())
        return;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        throw missing(path);
    const QString name = QDir::toNativeSeparators(path);
    if (file.error() == QFileDevice::PermissionsError || !QFileInfo(info.absolutePath()).isWritable())
        throw Error::forFile(Error::PermissionDenied, name);
    throw Error::forFile(Error::PathFileAccess, name);
}

QStringList listLinks(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw Error::forFile(Error::PathNotFound, QDir::toNativeSeparators(folder));
    QStringList names;
    // Without QDir::Hidden and QDir::System: no dot files, no devices, sockets, pipes or
    // broken symbolic links. The type comes from the directory entry where it is known.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace Links
