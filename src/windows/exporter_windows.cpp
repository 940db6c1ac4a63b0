// SPDX-License-Identifier: MIT
// The parts of the export window that differ on Windows.
#include "exporter.h"

QString Exporter::initialBookPath()
{
    return QStringLiteral("C:\\hopmark1.hmb");
}

FileDialogSettings Exporter::browserDialog()
{
    return {QStringLiteral("Choose Browser"), QStringLiteral("Executable (*.exe)"), QStringLiteral("c:\\program files"),
            QStringLiteral("exe")};
}

QString Exporter::bookDialogFolder()
{
    return QStringLiteral("C:\\Windows");
}

QString Exporter::bookDialogSuffix()
{
    return QStringLiteral("hmb");
}
