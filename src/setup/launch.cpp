// SPDX-License-Identifier: MIT
#include "launch.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

namespace Launch {

QString findProgram(const QString& folder)
{
    // Checked first, so the hopmark in this folder wins even when another one comes earlier on the
    // PATH.
    const QFileInfo beside(folder + QStringLiteral("/hopmark"));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("hopmark"));
}

void execProgram(const QString& program)
{
    const QByteArray path = QFile::encodeName(program);
    // The started hopmark gets only its own name as argv[0] and no arguments; execv asks for
    // non-const strings but does not change them.
    char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
    ::execv(path.constData(), argv);
}

} // namespace Launch
