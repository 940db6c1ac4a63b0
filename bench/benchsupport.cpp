// SPDX-License-Identifier: MIT
#include "benchsupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

long statusKiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    const size_t length = std::strlen(field);
    char line[256];
    long value = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

bool makeLinks(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("%1ink number %2").arg(i % 2 ? 'L' : 'l').arg((i * 7919) % count);
        const QByteArray contents = "\"http://example.com/" + QByteArray::number(i) + "\"\r\n";
        QFile file(folder + title);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return false;
    }
    return true;
}
