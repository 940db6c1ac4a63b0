// SPDX-License-Identifier: MIT
#include "program.h"
#include "singleinstance.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const auto status = Startup::parseCommandLine(argc, argv))
        return *status;
    Startup::choosePlatform();
    QApplication app(argc, argv);
    Startup::setUpApplication();

    // One copy per user and display: a later start brings the running copy's window forward.
    SingleInstance instance;
    if (instance.handOver())
        return 0;

    Program program;
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::exit);
    QObject::connect(&instance, &SingleInstance::showRequested, &program, &Program::bringToFront);
    program.showMain();
    // The start-up sequence failed and has said why.
    if (!program.loadedMain())
        return 1;
    return app.exec();
}
