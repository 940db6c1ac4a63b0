// SPDX-License-Identifier: MIT
// The list refresh, timed inside a running main window (as after Delete, Import or a new link),
// beside its floor: reading and sorting the folder's names alone, and a bare window of the same
// size and flags unloaded and shown again (its native window destroyed and made afresh). Uses
// the store that XDG_CONFIG_HOME and XDG_DATA_HOME name. Prints three medians in milliseconds:
// "read bare refresh".
#include "links.h"
#include "main_window.h"
#include "program.h"
#include "settings.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 7;

/// Lets the event loop run until the window is on the screen and painted.
void waitUntilShown(QWidget* window)
{
    while (!(window->windowHandle() && window->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

/// Deletes what deleteLater() left, as the event loop does once control is back in it: no
/// loop runs here, and without this every unloaded main window would stay, its URL reader
/// still running beside the next refresh.
void deleteLeftWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Startup::setUpApplication();
    Program program;
    program.showMain();
    if (!program.loadedMain())
        return 1;
    waitUntilShown(program.loadedMain());

    const auto bareWindow = [&program] {
        auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        window->setFixedSize(program.loadedMain()->size());
        window->move(program.loadedMain()->pos());
        window->show();
        waitUntilShown(window);
        return window;
    };
    QWidget* bare = bareWindow();
    // As the refresh unloads the main window: hidden, and destroyed back in the event loop.
    const double bareCycle = medianMs([&] {
        bare->hide();
        bare->deleteLater();
        bare = bareWindow();
        deleteLeftWindows();
    });
    delete bare;

    const QString folder = linkFolderPath();
    const double read = medianMs([&] { Links::listLinks(folder); });
    const double refresh = medianMs([&] {
        program.refreshList();
        waitUntilShown(program.loadedMain());
        deleteLeftWindows();
    });
    std::printf("%.3f %.3f %.3f\n", read, bareCycle, refresh);
    return 0;
}
