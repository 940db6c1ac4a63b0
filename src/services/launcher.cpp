// SPDX-License-Identifier: MIT
#include "launcher.h"

#include "browsercommand.h"
#include "error.h"
#include "launcher_common.h"
#include "links.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

void Launcher::giveNothing(QObject* context, const Verdict& verdict)
{
    QObject* receiver = context ? context : QCoreApplication::instance();
    if (verdict && receiver)
        QTimer::singleShot(0, receiver, [verdict] { verdict(std::nullopt); });
}

bool Launcher::programExists(const QString& program)
{
    if (program.isEmpty())
        return false;
    // A bare name is looked up on the PATH, as exec does; anything with a separator is a path.
    if (!program.contains(QLatin1Char('/')))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo info(program);
    return info.exists() && !info.isDir();
}

void Launcher::openUrl(const QString& browser, const QString& url, QObject* context, Verdict verdict)
{
    if (browser.isEmpty())
        throw Error(Error::ValueNotFound,
                    QStringLiteral("No browser program is chosen: the Browser value is empty. ") + missingBrowserHint);
    const BrowserCommand command = BrowserCommand::fromValue(browser);
    Links::checkOpenable(url);
    startProgram(command.program, command.argumentsFor(url), context, std::move(verdict));
}
