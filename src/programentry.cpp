// SPDX-License-Identifier: MIT
#include "displaycheck.h"
#include "program.h"
#include "programloader.h"
#include "singlecopy.h"
#include "singleinstance.h"
#include "startup.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int hopmark_run_program(int argc, char* argv[], SingleCopy::Start* start)
{
    if (!start->hasAsked()) {
        if (const auto status = Startup::parseCommandLine(argc, argv))
            return *status;
        if (const std::string missing = DisplayCheck::missing(argc, argv); !missing.empty()) {
            std::fprintf(stderr, "%s\n", missing.c_str());
            return 1;
        }
        if (start->handOver())
            return 0;
    }
    Startup::choosePlatform();
    QApplication app(argc, argv);
    Startup::setUpApplication();

    // No copy answered: this one answers later starts.
    SingleInstance instance(QFile::decodeName(QByteArray::fromStdString(start->socket())));
    instance.listen();
    start->releaseLock();

    Program program;
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::exit);
    QObject::connect(&instance, &SingleInstance::showRequested, &program, &Program::bringToFront);
    program.showMain();
    // The start-up sequence failed and has said why.
    if (!program.loadedMain())
        return 1;
    return app.exec();
}
