// SPDX-License-Identifier: MIT
#include "earlylist.h"
#include "program.h"
#include "programloader.h"
#include "singlecopy.h"
#include "singleinstance.h"
#include "startup.h"
#include "startupstamps.h"

#include <QApplication>
#include <QFile>

int hopmark_check_command_line(int argc, char* argv[])
{
    return Startup::parseCommandLine(argc, argv).value_or(-1);
}

int hopmark_run_program(int argc, char* argv[], SingleCopy::Start* start)
{
    StartupStamps::begin();
    StartupStamps::stamp("main");
    StartupStamps::stamp("single copy");
    // No copy answered: the fonts' configuration and the folder are read on threads of their
    // own while Qt starts on this one.
    Startup::FontWarmUp fonts;
    EarlyList earlyList;
    Startup::choosePlatform();
    QApplication app(argc, argv);
    StartupStamps::stamp("application");
    Startup::setUpApplication();
    // Before the first window asks for a font, and long before the application object goes.
    fonts.wait();
    StartupStamps::stamp("set-up");

    // This copy answers later starts.
    SingleInstance instance(QFile::decodeName(QByteArray::fromStdString(start->socket())));
    instance.listen();
    start->releaseLock();

    Program program(&earlyList);
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::exit);
    QObject::connect(&instance, &SingleInstance::showRequested, &program, &Program::bringToFront);
    program.showMain();
    // The start-up sequence failed and has said why.
    if (!program.loadedMain())
        return 1;
    return app.exec();
}
