// SPDX-License-Identifier: MIT
#include "benchsupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

bool makeLinks(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        // Odd i gives "L" and even i "l"; the number is i·7919 modulo count, so with count 10 link
        // 1 is titled "Link number 9" and files are not written in title order.
        const QString title = QStringLiteral("%1ink number %2").arg(i % 2 ? 'L' : 'l').arg((i * 7919) % count);
        const QByteArray contents = "\"http://example.com/" + QByteArray::number(i) + "\"\r\n";
        QFile file(folder + title);
        if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
            return false;
    }
    return true;
}

std::vector<char*> pointers(const QByteArrayList& list)
{
    std::vector<char*> result;
    for (const QByteArray& item : list)
        result.push_back(const_cast<char*>(item.constData()));
    // The terminating null that exec and posix_spawn use to find the end of the array.
    result.push_back(nullptr);
    return result;
}
