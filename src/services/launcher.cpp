// SPDX-License-Identifier: MIT
#include "launcher.h"

#include "error.h"
#include "launcher_common.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

Launcher::Starter g_starter;

} // namespace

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

void Launcher::start(const QString& program, const QStringList& arguments)
{
    if (g_starter) {
        g_starter(program, arguments);
        return;
    }
    startProgram(program, arguments);
}

void Launcher::openUrl(const QString& browser, const QString& url)
{
    if (browser.isEmpty())
        throw Error(Error::ValueNotFound, QStringLiteral("No browser program is chosen: the Browser value is "
                                                         "empty. Choose one with Browser... in the list's menu."));
    // The browser would take it for one of its options.
    if (url.startsWith(QLatin1Char('-')))
        throw Error::standard(Error::InvalidArgument,
                              QStringLiteral("the browser would take this link for an option: ") + url);
    start(browser, {url});
}

void Launcher::setStarter(Starter starter)
{
    g_starter = std::move(starter);
}
