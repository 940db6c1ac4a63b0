// SPDX-License-Identifier: MIT
// Prints how long the main window takes to appear with its list filled, and how much memory
// it adds, with 10,000 and 100,000 links; also how long a list refresh takes. Not a test: it
// only prints figures. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
// Each size is measured in a fresh process (this program runs itself with the count as its
// argument), so that nothing loaded by the first measurement helps the second.
#include "benchsupport.h"
#include "main_window.h"
#include "program.h"
#include "settings.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

/// A store of our own below `root`, with `count` link files.
bool provision(const QString& root, int count)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    const QString winDir = root + QStringLiteral("/data/Hopmark");
    SettingsKey settings = SettingsKey::create(Keys::Settings);
    settings.write(QStringLiteral("PositionX"), 1200.f);
    settings.write(QStringLiteral("PositionY"), 300.f);
    settings.write(QStringLiteral("Browser"), QStringLiteral("/bin/true"));
    SettingsKey::create(Keys::WindowsSetup).write(QStringLiteral("WinDir"), winDir);
    const QString folder = linkFolderPath(winDir);
    if (!QDir().mkpath(folder))
        return false;
    return makeLinks(folder, count);
}

/// Lets the event loop run until the window is on the screen and painted.
void waitUntilShown(QWidget* window)
{
    while (!(window->windowHandle() && window->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

int measure(int argc, char* argv[], int count)
{
    QTemporaryDir root;
    if (!root.isValid() || !provision(root.path(), count)) {
        std::fprintf(stderr, "cannot make a store of %d links\n", count);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Startup::setUpApplication();
    Program program;

    const long before = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    program.showMain();
    if (!program.loadedMain())
        return 1;
    waitUntilShown(program.loadedMain());
    const qint64 shown = timer.elapsed();
    const long after = statusKiB("VmRSS");
    const long peak = statusKiB("VmHWM");
    const int listed = program.loadedMain()->findChild<QListView*>(QStringLiteral("Hopmarks"))->model()->rowCount();

    timer.restart();
    program.refreshList();
    waitUntilShown(program.loadedMain());
    const qint64 refreshed = timer.elapsed();

    std::printf("%7d links: window shown with %d titles in %lld ms, list refresh %lld ms; "
                "memory +%ld KiB (peak +%ld KiB)\n",
                count, listed, static_cast<long long>(shown), static_cast<long long>(refreshed), after - before,
                peak - before);
    return listed == count ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1)
        return measure(argc, argv, std::atoi(argv[1]));
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const char* count : {"10000", "100000"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(count)});
        run.waitForFinished(-1);
        status |= run.exitCode();
    }
    return status;
}
