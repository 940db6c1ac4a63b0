// SPDX-License-Identifier: MIT
#include "program.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const auto status = Startup::parseCommandLine(argc, argv))
        return *status;
    Startup::choosePlatform();
    QApplication app(argc, argv);
    Startup::setUpApplication();

    Program program;
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::exit);
    program.showMain();
    // The start-up sequence failed and has said why.
    if (!program.loadedMain())
        return 1;
    return app.exec();
}
