// SPDX-License-Identifier: MIT
#include "mainhost.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const auto status = Startup::parseCommandLine(argc, argv))
        return *status;
    Startup::choosePlatform();
    QApplication app(argc, argv);
    Startup::setUpApplication();

    MainHost main;
    Forms::setMain(&main);
    main.show();
    // The start-up sequence failed and has said why.
    if (!main.isLoaded())
        return 1;
    return app.exec();
}
