// SPDX-License-Identifier: MIT
#include "mainhost.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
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
