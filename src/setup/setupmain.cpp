// SPDX-License-Identifier: MIT
#include "setup.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hopmark-setup"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Setup::run(out, err);
}
