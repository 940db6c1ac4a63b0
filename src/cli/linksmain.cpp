// SPDX-License-Identifier: MIT
#include "linkscli.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    // QCoreApplication::arguments() needs this object built first, and the name and version are
    // set before run() so that anything it prints can use them.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("hopmark-links"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HOPMARK_VERSION));
    // Both streams write through stdio, and each QTextStream flushes when it goes out of scope
    // after run() returns.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return LinksCli::run(QCoreApplication::arguments(), out, err);
}
