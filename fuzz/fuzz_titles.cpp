// SPDX-License-Identifier: MIT
// Feeds any bytes to the reader of the titles kept between starts: it must end every input,
// and give only titles that the link folder could have listed.
#include "titlecache.h"

#include <QDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The key of the seeds in fuzz/corpus/titles.
    static const TitleCache::Key key{QStringLiteral("/home/u/links/"), QByteArrayLiteral("1 2 3 4"),
                                     QStringLiteral("en-US ICU 72.1 order 1")};
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QStringList> titles = TitleCache::parse(bytes, key);
    if (!titles)
        return 0;
    // Each title takes two bytes at least (its NUL), after the header.
    if (titles->size() > qsizetype(size) / 2)
        std::abort();
    for (const QString& title : *titles) {
        if (title.isEmpty() || title.startsWith(QLatin1Char('.')) || title.contains(QLatin1Char('/')) ||
            title.contains(QDir::separator()) || title.contains(QChar(0)))
            std::abort();
    }
    return 0;
}
