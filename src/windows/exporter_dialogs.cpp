// SPDX-License-Identifier: MIT
// Where the export window's file dialogs start, and the book path it starts with.
#include "exporter.h"

#include <QDir>

QString Exporter::initialBookPath()
{
    return QDir::homePath() + QStringLiteral("/hopmark1.hmb");
}

FileDialogSettings Exporter::browserDialog()
{
    // Programs here have no ".exe": the browser is any executable file, most likely in /usr/bin.
    return {QStringLiteral("Choose Browser"), QStringLiteral("Executable (*)"), QStringLiteral("/usr/bin"), QString(),
            true};
}

QString Exporter::bookDialogFolder()
{
    return QDir::homePath();
}

QString Exporter::bookDialogSuffix()
{
    // No default suffix: Qt's own dialog would append it to a typed name without looking
    // whether that name exists, and a book may have been saved without an extension.
    return QString();
}
