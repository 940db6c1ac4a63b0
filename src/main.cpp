// SPDX-License-Identifier: MIT
#include "earlylist.h"
#include "program.h"
#include "singleinstance.h"
#include "startup.h"
#include "startupstamps.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    StartupStamps::begin();
    StartupStamps::stamp("main");
    if (const auto status = Startup::parseCommandLine(argc, argv))
        return *status;
    // The fonts' configuration and the folder are read on threads of their own while Qt starts
    // on this one.
    const std::jthread fonts = Startup::loadFontConfiguration();
    EarlyList earlyList;
    Startup::choosePlatform();
    QApplication app(argc, argv);
    StartupStamps::stamp("application");
    Startup::setUpApplication();
    StartupStamps::stamp("set-up");

    // One copy per user and display: a later start brings the running copy's window forward.
    SingleInstance instance;
    if (instance.handOver())
        return 0;
    StartupStamps::stamp("single copy");

    Program program(&earlyList);
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::exit);
    QObject::connect(&instance, &SingleInstance::showRequested, &program, &Program::bringToFront);
    program.showMain();
    // The start-up sequence failed and has said why.
    if (!program.loadedMain())
        return 1;
    return app.exec();
}
