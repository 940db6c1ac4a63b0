// SPDX-License-Identifier: MIT
// Starting a program on Windows, through QProcess.
#include "launcher.h"

#include "error.h"
#include "launcher_common.h"

#include <QProcess>

void Launcher::startProgram(const QString& program, const QStringList& arguments, QObject* context, Verdict verdict)
{
    if (!programExists(program))
        throw Error::forFile(Error::FileNotFound, program);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        const QString reason = process.errorString();
        throw Error::standard(Error::ProgramNotStarted,
                              reason.isEmpty() ? program : program + QStringLiteral(" (") + reason + u')');
    }
    // A detached program cannot be waited for here.
    giveNothing(context, verdict);
}
